#include "svcbridge/biz_json.h"

#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "framework/text.h"
#include "winport/outside_json.h"

namespace qel::pub {
namespace {

const rapidjson::Value* member(const rapidjson::Value& value, const char* name) {
    if (!value.IsObject() || !name) return nullptr;
    const auto found = value.FindMember(name);
    return found == value.MemberEnd() ? nullptr : &found->value;
}

}  // namespace

bool JsonParseObject(const std::wstring& text, rapidjson::Document& document) {
    const std::string utf8 = kx::utility::wide_to_utf8(text);
    winport::json::parse(document, utf8.c_str(), utf8.size());
    return !document.HasParseError() && document.IsObject();
}

bool JsonGetObject(rapidjson::Value& value, const char* name, rapidjson::Value& out) {
    auto* found = const_cast<rapidjson::Value*>(member(value, name));
    if (!found || !found->IsObject()) return false;
    out = *found;  // RapidJSON assignment moves and leaves the source null
    return true;
}

std::wstring JsonGetString(const rapidjson::Value& value, const char* name) {
    const rapidjson::Value* found = member(value, name);
    if (!found || !found->IsString()) return {};
    return kx::utility::utf8_to_wide(std::string(found->GetString(), found->GetStringLength()));
}

int JsonGetInt(const rapidjson::Value& value, const char* name, int fallback) {
    const rapidjson::Value* found = member(value, name);
    return found && found->IsInt() ? found->GetInt() : fallback;
}

int JsonGetIntOrZero(const rapidjson::Value& value, const char* name) {
    return JsonGetInt(value, name, 0);
}

std::int64_t JsonGetInt64(const rapidjson::Value& value, const char* name) {
    const rapidjson::Value* found = member(value, name);
    return found && found->IsInt64() ? found->GetInt64() : 0;
}

// Without recursion: a value nested as deep as a packet allows would end the stack.
std::wstring JsonToText(const rapidjson::Value& value) {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    winport::json::write(value, writer);
    return kx::utility::utf8_to_wide(std::string(buffer.GetString(), buffer.GetSize()));
}

}  // namespace qel::pub
