// Business-event templates: mustache text rendered with a notice's JSON data, then the rendered
// XML reduced to plain text.
#include <charconv>
#include <cstdlib>
#include <kainjow/mustache.hpp>
#include <optional>
#include <rapidjson/document.h>
#include <tinyxml.h>

#include "framework/xml.h"
#include "interface/log_interface.h"
#include "server_template.h"
#include "statebank/common_data_mgr_impl.h"
#include "statebank/common_data_support.h"
#include "winport/outside_json.h"
#include "winport/utf8.h"

namespace statebank {
namespace {

using common_data::hand_out_text;
using common_data::manager_named;
namespace mustache = kainjow::mustache;

// Nesting the conversion follows at most; deeper data is refused like unparsable data. The
// parse itself is iterative, so only the conversion's own recursion needs this bound.
constexpr int kMaxDepth = 64;

constexpr const wchar_t* kParseFailed =
    L"common_data_mgr_impl::ReplaceEventTemplate parse_with_rapidjson failed!";

// Numbers reach the template as their shortest decimal text.
template <class Number>
std::string number_text(Number value) {
    char text[32];
    const auto written = std::to_chars(text, text + sizeof text, value);
    return std::string(text, written.ptr);
}

std::optional<mustache::data> to_node(const rapidjson::Value& value, int depth);

std::optional<mustache::object> to_map(const rapidjson::Value& object, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    mustache::object converted;
    for (auto member = object.MemberBegin(); member != object.MemberEnd(); ++member) {
        auto node = to_node(member->value, depth + 1);
        if (!node) return std::nullopt;
        converted.insert_or_assign(std::string(member->name.GetString(), member->name.GetStringLength()),
                                   std::move(*node));
    }
    return converted;
}

// Texts, booleans, floating-point numbers, numbers that fit 32 bits, objects and arrays; the
// rest (null, larger integers) reads as false. An object that ends an array is marked "islast".
std::optional<mustache::data> to_node(const rapidjson::Value& value, int depth) {
    if (depth > kMaxDepth) return std::nullopt;
    if (value.IsString()) return mustache::data(std::string(value.GetString(), value.GetStringLength()));
    if (value.IsBool()) return mustache::data(value.GetBool());
    if (value.IsDouble()) return mustache::data(number_text(value.GetDouble()));
    if (value.IsInt()) return mustache::data(number_text(value.GetInt()));
    if (value.IsObject()) {
        auto map = to_map(value, depth);
        if (!map) return std::nullopt;
        return mustache::data(*map);
    }
    if (value.IsArray()) {
        mustache::list elements;
        const rapidjson::SizeType count = value.Size();
        for (rapidjson::SizeType i = 0; i < count; ++i) {
            const rapidjson::Value& element = value[i];
            if (element.IsObject()) {
                auto map = to_map(element, depth + 1);
                if (!map) return std::nullopt;
                if (i + 1 == count) map->insert_or_assign("islast", mustache::data(true));
                elements.emplace_back(*map);
                continue;
            }
            auto node = to_node(element, depth + 1);
            if (!node) return std::nullopt;
            elements.push_back(std::move(*node));
        }
        return mustache::data(elements);
    }
    return mustache::data(false);
}

// The JSON data as the template's root map; nothing for data that does not parse, nests too
// deep or is no object at its top.
std::optional<mustache::object> parse_with_rapidjson(const std::string& json) {
    rapidjson::Document document;
    winport::json::parse(document, json.c_str(), json.size());
    if (document.HasParseError() || !document.IsObject()) return std::nullopt;
    return to_map(document, 0);
}

int32_t own_user_id() {
    auto* users = manager_named<qel::glb::iuser_mgr>(L"iuser_mgr");
    if (!users) return 0;
    users->lock();
    const int32_t id = users->user ? static_cast<int32_t>(users->user->user_id) : 0;
    users->unlock();
    return id;
}

bool is_empty(const char* text) {
    return !text || !*text;
}

// The texts of the root's child elements; the signed-in user's own "user" element marked
// "isreplaceyou" reads as "你".
std::string plain_text_of(const TiXmlElement& root) {
    const int32_t own = own_user_id();
    std::string plain;
    for (const TiXmlElement* child = root.FirstChildElement(); child; child = child->NextSiblingElement()) {
        const char* number = child->Attribute("userNumber");
        const bool own_user = child->ValueStr() == "user" && !is_empty(number) &&
                              std::strtol(number, nullptr, 10) == own &&
                              !is_empty(child->Attribute("isreplaceyou"));
        if (own_user) {
            plain += winport::detail::to_utf8(L"你");
            continue;
        }
        if (const char* text = child->GetText()) plain += text;
    }
    return plain;
}

}  // namespace

bool common_data_mgr_impl::render_event_template(const wchar_t* data, const wchar_t* format,
                                                 std::wstring& rendered, std::wstring& plain) {
    rendered.clear();
    plain.clear();
    const auto root = parse_with_rapidjson(winport::detail::to_utf8(common_data::text_or_empty(data)));
    if (!root) {
        QEL_LOG_ERROR(L"%ls", kParseFailed);
        return false;
    }
    // A template that nests too deep or does not parse renders nothing, which no XML reads.
    const std::string text =
        server_template::render(winport::detail::to_utf8(common_data::text_or_empty(format)), mustache::data(*root))
            .value_or(std::string());
    rendered = winport::detail::from_utf8(text);
    // The template comes from the server: a text nested too deep for TinyXML's recursion fails too.
    TiXmlDocument document;
    if (!qel::xml::parse_outside(document, text)) {
        QEL_LOG_ERROR(L"common_data_mgr_impl::ReplaceEventTemplate parse xml data=%d failed!",
                      static_cast<int>(rendered.size()));
        return false;
    }
    const TiXmlElement* xml_root = document.RootElement();
    if (!xml_root) {
        QEL_LOG_ERROR(L"common_data_mgr_impl::ReplaceEventTemplate root is null!");
        return false;
    }
    plain = winport::detail::from_utf8(plain_text_of(*xml_root));
    return true;
}

bool common_data_mgr_impl::ReplaceEventTemplate(const wchar_t* data, const wchar_t* format,
                                                qel::kx::istr** rendered, qel::kx::istr** plain) {
    std::wstring rendered_text;
    std::wstring plain_text;
    const bool done = render_event_template(data, format, rendered_text, plain_text);
    hand_out_text(rendered, rendered_text);
    hand_out_text(plain, plain_text);
    return done;
}

}  // namespace statebank
