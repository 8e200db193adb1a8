#pragma once

#include <cstdint>
#include <memory>
#include <rapidjson/document.h>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace parlo::common {

class JSONObjectBase;

// Field type codes: what JSON value a field accepts.
enum JSONFieldType : int {
    json_unsupported = 0,
    json_bool = 1,
    json_integer = 2,  // any number; the field keeps the low 32 bits of its 64-bit integer form
    json_float = 3,    // a number written in floating form within single precision
    json_string = 4,
    json_records = 5,  // an array of nested records
};

class JSONFieldBase {
public:
    JSONFieldBase(bool isRequired, const char* fieldName, int fieldType);
    virtual ~JSONFieldBase() = default;
    // Stores the converted value `value` points to (a std::string_view for strings); the base
    // ignores it.
    virtual void setValue(const void* value);
    // Appends a fresh nested record and returns it; null for fields that hold no records.
    virtual JSONObjectBase* newElement();

    bool isRequired;
    const char* fieldName;  // a string literal of the declaring record
    int fieldType;
    bool hasValue = false;
};

template <class T>
constexpr int jsonFieldTypeOf() {
    if constexpr (std::is_same_v<T, bool>)
        return json_bool;
    else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, unsigned int>)
        return json_integer;
    else if constexpr (std::is_same_v<T, float>)
        return json_float;
    else if constexpr (std::is_same_v<T, std::string>)
        return json_string;
    else
        return json_unsupported;
}

// A typed field: bool, int, unsigned int, float or std::string.
template <class T>
class JSONField : public JSONFieldBase {
public:
    JSONField(bool isRequired, const char* fieldName)
        : JSONFieldBase(isRequired, fieldName, jsonFieldTypeOf<T>()) {}

    void setValue(const void* converted) override {
        if constexpr (std::is_same_v<T, std::string>)
            value = *static_cast<const std::string_view*>(converted);  // all of it, escaped NULs too
        else if constexpr (std::is_same_v<T, int> || std::is_same_v<T, unsigned int>)
            value = static_cast<T>(static_cast<std::uint32_t>(*static_cast<const std::int64_t*>(converted)));
        else
            value = *static_cast<const T*>(converted);
        hasValue = true;
    }

    T value{};
};

// An array of nested records of type R.
template <class R>
class JSONField<std::vector<R>> : public JSONFieldBase {
    static_assert(std::is_base_of_v<JSONObjectBase, R>, "nested records derive from JSONObjectBase");

public:
    JSONField(bool isRequired, const char* fieldName) : JSONFieldBase(isRequired, fieldName, json_records) {}

    JSONObjectBase* newElement() override {
        hasValue = true;
        return &value.emplace_back();
    }

    std::vector<R> value;
};

// Base of a reflected payload record: its constructor registers one field per expected member.
class JSONObjectBase {
public:
    virtual ~JSONObjectBase() = default;

    // Registers `field` (the name argument is not used: the field carries its own) and returns it.
    template <class Field>
    Field* addField(const char* /*name*/, std::shared_ptr<Field> field) {
        fields.push_back(field);
        return field.get();
    }

    // Fills every field from the JSON object `obj`. False when a required member is missing, a
    // field type is unsupported, a nested record fails or `obj` is not an object; a member of
    // the wrong type is logged and skipped.
    bool reflectionFromJSON(const rapidjson::Value& obj);

    std::vector<std::shared_ptr<JSONFieldBase>> fields;
};

}  // namespace parlo::common
