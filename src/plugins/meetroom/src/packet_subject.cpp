/*
 * Turns the room subject into JSON text and back, converting between wide strings and the UTF-8
 * that RapidJSON works on. Writing is all or nothing, while reading is lenient: once the text
 * parses, each field stands alone and falls back to its default.
 */
#include "packet_subject.h"

#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "framework/text.h"
#include "interface/log_interface.h"
#include "json_fields.h"
#include "winport/outside_json.h"

namespace qel::meetroom {

namespace {

using kx::utility::utf8_to_wide;
using kx::utility::wide_to_utf8;

// Only a number written with a fraction or an exponent counts as a coordinate.
double real_of(const rapidjson::Value& object, const char* key) {
    // So 116.4 is read as it is, while 116 gives 0.
    const rapidjson::Value* value = json_member(object, key);
    return value && value->IsDouble() ? value->GetDouble() : 0;
}

}  // namespace

bool PacketSubject::Pack(std::wstring& out) const {
    rapidjson::StringBuffer buffer;
    rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
    // Passes the byte length, so a text with an embedded zero is written whole.
    const auto text = [&](const char* key, const std::wstring& value) {
        const std::string bytes = wide_to_utf8(value);
        return writer.Key(key) && writer.String(bytes.data(), static_cast<rapidjson::SizeType>(bytes.size()));
    };
    // The chain stops at the first call that fails; Writer refuses a NaN or an infinity by
    // default. A whole coordinate is written with a fraction, 0 as 0.0, which keeps it a real
    // number for Parse.
    const bool written = writer.StartObject() && writer.Key("provinceId") && writer.Int(provinceId) &&
                         text("serial", serial) && text("rtmpUrl", rtmpUrl) && text("snapUrl", snapUrl) &&
                         text("userId", userId) && writer.Key("lng") && writer.Double(lng) &&
                         writer.Key("lat") && writer.Double(lat) && text("title", title) &&
                         text("address", address) && writer.EndObject();
    if (!written) return false;
    out = utf8_to_wide(std::string(buffer.GetString(), buffer.GetSize()));
    return true;
}

// On failure the fields keep their former values; on success all nine are replaced, so nothing of
// an earlier subject remains.
bool PacketSubject::Parse(const wchar_t* json) {
    if (!json || !*json) {
        QEL_LOG_ERROR(L"PacketSubject::Parse(): fail, json empty");
        return false;
    }
    QEL_LOG_INFO(L"PacketSubject::Parse(): json:%ls", json);
    const std::string bytes = wide_to_utf8(json);
    rapidjson::Document document;
    // Without recursion: a text nested as deep as a packet allows would end the stack.
    winport::json::parse(document, bytes.data(), bytes.size());
    // Tests the syntax only: a valid text that is no object, such as [], passes and leaves every
    // field at its default.
    if (document.HasParseError()) {
        QEL_LOG_ERROR(L"PacketSubject::Parse(): parse fail");
        return false;
    }
    // The fallback equals the field's initial value, so an absent province reads like one never
    // set.
    provinceId = json_int(document, "provinceId", -1);
    serial = json_text(document, "serial");
    rtmpUrl = json_text(document, "rtmpUrl");
    snapUrl = json_text(document, "snapUrl");
    userId = json_text(document, "userId");
    lng = real_of(document, "lng");
    lat = real_of(document, "lat");
    title = json_text(document, "title");
    address = json_text(document, "address");
    return true;
}

}  // namespace qel::meetroom
