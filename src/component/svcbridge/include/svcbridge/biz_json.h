#pragma once

// Readers of business-message JSON (UTF-8 RapidJSON values). Each checks that the value is an
// object holding the named member of the wanted kind and otherwise gives its fallback.

#include <cstdint>
#include <rapidjson/document.h>
#include <string>

namespace qel::pub {

// Parses wide text as a JSON object (UTF-8, without recursion); false for anything else.
bool JsonParseObject(const std::wstring& text, rapidjson::Document& document);

// Moves an object member into `out` (the member becomes null) and answers true; false, nothing
// moved, for a member of another kind.
bool JsonGetObject(rapidjson::Value& value, const char* name, rapidjson::Value& out);
// A string member as wide text; empty otherwise.
std::wstring JsonGetString(const rapidjson::Value& value, const char* name);
// An integer member that fits in 32 signed bits; `fallback` otherwise.
int JsonGetInt(const rapidjson::Value& value, const char* name, int fallback);
int JsonGetIntOrZero(const rapidjson::Value& value, const char* name);
// An integer member that fits in 64 signed bits; 0 otherwise.
std::int64_t JsonGetInt64(const rapidjson::Value& value, const char* name);
// The value written back as compact JSON text (wide).
std::wstring JsonToText(const rapidjson::Value& value);

}  // namespace qel::pub
