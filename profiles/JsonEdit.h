#pragma once

#include <json/json.h>

namespace omni::JsonEdit {

// Write access into a document that came from a file and may hold any type
// where a container is expected. jsoncpp throws when an object is indexed as
// an array or the other way round; these helpers first turn a node of the
// wrong type into an empty container of the right one (a wrong-typed record
// counts as missing).

// node[key], node made an object first when it is not one.
Json::Value& Member(Json::Value& node, const char* key);

// node[index], node made an array first when it is not one.
Json::Value& Element(Json::Value& node, Json::ArrayIndex index);

// node[key] made an object (or an array) when it is not one.
Json::Value& Object(Json::Value& node, const char* key);
Json::Value& Array(Json::Value& node, const char* key);

// Numbers are always stored as signed JSON integers, so a value read back
// compares equal to the one written.
inline Json::Value Int(int64_t value) {
    return Json::Value(static_cast<Json::Int64>(value));
}

}  // namespace omni::JsonEdit
