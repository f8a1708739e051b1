#pragma once

#include <json/json.h>

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "profiles/JsonEdit.h"
#include "profiles/JsonFile.h"
#include "profiles/ProfileRecords.h"

namespace omni {

// A stored record described once, as data: one row per stored field (JSON
// key, member, how it is stored). Reading and writing both go through the
// table, so a key is spelled in one place only.
//
// Contract:
// - Reading is tolerant as every stored file's reader is: a key
//   that is missing, null or of another type reads as 0, 0 or ""; a number is
//   narrowed to the member's width by keeping its low bits; a flag reads 1 for
//   any non-zero number. Reading anything that is not an object gives the
//   defaults. Fields without a row are left as they were (Read(): as the
//   record's default).
// - Writing stores every row that is not read-only, numbers as signed JSON
//   integers, flags as the member holds them. Write() gives a new object
//   holding exactly those keys; WriteInto() sets them into an object (a value
//   of another type becomes an empty object first) and keeps its other keys.
// - A table is checked when it is built: a row whose kind does not fit its
//   member, or a key used twice, does not compile (tables are constexpr).
enum class FieldKind : uint8_t {
    Number,   // an integer member: the stored number's low bits
    Flag,     // an integer member: 1 for any non-zero number
    Text,     // a std::string member, UTF-8
    KeyCode,  // a KeyCode member: type << 16 | value1 << 8 | value2 (Key is not stored)
};

enum class FieldAccess : uint8_t {
    Stored,    // read and written
    ReadOnly,  // read only; writing leaves the stored value as it is
};

// One row: a JSON key and the member it is stored from, built by FieldOf<member>.
template <typename Record>
struct Field {
    const char* key = nullptr;
    FieldKind kind = FieldKind::Number;
    FieldAccess access = FieldAccess::Stored;
    void (*read)(const Json::Value& value, FieldKind kind, Record& record) = nullptr;
    Json::Value (*write)(const Record& record) = nullptr;
};

namespace field_detail {

template <typename MemberPointer>
struct MemberOf;
template <typename R, typename T>
struct MemberOf<T R::*> {
    using Record = R;
    using Type = T;
};

template <typename T>
constexpr bool IsStoredInteger =
    std::is_same_v<T, uint8_t> || std::is_same_v<T, uint16_t> || std::is_same_v<T, int32_t>;

template <typename T>
constexpr bool Fits(FieldKind kind) {
    switch (kind) {
        case FieldKind::Number:
        case FieldKind::Flag:
            return IsStoredInteger<T>;
        case FieldKind::Text:
            return std::is_same_v<T, std::string>;
        case FieldKind::KeyCode:
            return std::is_same_v<T, KeyCode>;
    }
    return false;
}

template <typename T>
void Read(const Json::Value& value, FieldKind kind, T& field) {
    if constexpr (IsStoredInteger<T>) {
        const int64_t number = JsonRead::Number(value);
        const int64_t stored = kind == FieldKind::Flag ? (number != 0 ? 1 : 0) : number;
        // The low bits, whatever the width (two's complement for int32_t).
        field = static_cast<T>(static_cast<std::make_unsigned_t<T>>(stored));
    } else if constexpr (std::is_same_v<T, std::string>) {
        field = value.isString() ? value.asString() : std::string();
    } else {
        static_assert(std::is_same_v<T, KeyCode>);
        field = KeyCode::FromPacked(field.Key, JsonRead::Number(value));
    }
}

template <typename T>
Json::Value Write(const T& field) {
    if constexpr (IsStoredInteger<T>) {
        return JsonEdit::Int(field);
    } else if constexpr (std::is_same_v<T, std::string>) {
        return Json::Value(field);
    } else {
        static_assert(std::is_same_v<T, KeyCode>);
        return JsonEdit::Int(field.Packed());
    }
}

}  // namespace field_detail

// FieldOf<&Record::Member>("Key", kind, access). A kind that does not fit the
// member's type does not compile in a constexpr table.
template <auto Member>
constexpr auto FieldOf(const char* key, FieldKind kind = FieldKind::Number,
                       FieldAccess access = FieldAccess::Stored) {
    using Traits = field_detail::MemberOf<decltype(Member)>;
    using Record = typename Traits::Record;
    using Type = typename Traits::Type;
    if (!field_detail::Fits<Type>(kind)) throw "field kind does not fit its member";
    return Field<Record>{
        key, kind, access,
        [](const Json::Value& value, FieldKind k, Record& record) {
            field_detail::Read<Type>(value, k, record.*Member);
        },
        [](const Record& record) { return field_detail::Write<Type>(record.*Member); }};
}

template <typename Record, std::size_t N>
class FieldTable {
public:
    using RecordType = Record;

    constexpr explicit FieldTable(const std::array<Field<Record>, N>& rows) : rows_(rows) {
        // Thrown while the table is built at compile time: a compile error.
        for (std::size_t i = 0; i < N; ++i) {
            for (std::size_t j = 0; j < i; ++j) {
                if (std::string_view(rows_[i].key) == rows_[j].key) throw "key used twice";
            }
        }
    }

    constexpr std::span<const Field<Record>> Rows() const { return rows_; }

    Record Read(const Json::Value& object) const {
        Record record{};
        ReadInto(object, record);
        return record;
    }

    void ReadInto(const Json::Value& object, Record& record) const {
        for (const Field<Record>& row : rows_)
            row.read(JsonRead::Member(object, row.key), row.kind, record);
    }

    // Each element of the array read as a record; not an array: none.
    std::vector<Record> ReadEach(const Json::Value& array) const {
        std::vector<Record> records;
        if (!array.isArray()) return records;
        records.reserve(array.size());
        for (const Json::Value& element : array)
            records.push_back(Read(element));
        return records;
    }

    Json::Value Write(const Record& record) const {
        Json::Value object(Json::objectValue);
        WriteInto(record, object);
        return object;
    }

    void WriteInto(const Record& record, Json::Value& object) const {
        if (!object.isObject()) object = Json::Value(Json::objectValue);
        for (const Field<Record>& row : rows_) {
            if (row.access == FieldAccess::Stored) object[row.key] = row.write(record);
        }
    }

private:
    std::array<Field<Record>, N> rows_;
};

// Builds a table from its rows:
// MakeFieldTable<LightInfo>({FieldOf<&LightInfo::Light>("Light"), ...}).
template <typename Record, std::size_t N>
constexpr FieldTable<Record, N> MakeFieldTable(const Field<Record> (&rows)[N]) {
    return FieldTable<Record, N>(std::to_array(rows));
}

}  // namespace omni
