/*
 * Gives write access into a parsed document by first replacing a node of the wrong type with an
 * empty container, so jsoncpp's type checks never throw. Object and Array build on Member, so
 * nested calls create each missing level.
 */
#include "profiles/JsonEdit.h"

namespace omni::JsonEdit {

Json::Value& Member(Json::Value& node, const char* key) {
    if (!node.isObject()) node = Json::Value(Json::objectValue);
    return node[key];
}

Json::Value& Element(Json::Value& node, Json::ArrayIndex index) {
    if (!node.isArray()) node = Json::Value(Json::arrayValue);
    // A non-const index past the end grows the array with nulls up to index.
    return node[index];
}

Json::Value& Object(Json::Value& node, const char* key) {
    Json::Value& member = Member(node, key);
    if (!member.isObject()) member = Json::Value(Json::objectValue);
    return member;
}

Json::Value& Array(Json::Value& node, const char* key) {
    Json::Value& member = Member(node, key);
    if (!member.isArray()) member = Json::Value(Json::arrayValue);
    return member;
}

}  // namespace omni::JsonEdit
