// The page bridge's readers of what a page sends. The input is the query of a page call's address
// (qelinvoke://call/?<query>) as the engine hands the request over: read into the call
// (`read_invoke_call`: its JSON, the arguments converted by kind), the arguments made into the
// list a page function receives, and argument 0, a page function's JSON argument, read by every
// reader the page functions use. Two properties hold: an argument written back in the bridge
// script's form reads as the same value, and a text the answers' writer put into an answer is
// read back by the argument readers as it was.

#include <QJsonArray>
#include <QJsonObject>
#include <QUrl>
#include <cstddef>
#include <cstdint>
#include <string>

#include "browser/page_results.h"
#include "invoke_call.h"
#include "qel_browser/cef_list_value.h"
#include "script_values.h"
#include "value_json.h"

namespace {

using qelcef::value;

// The bridge script's form of a value: {"t": kind, "v": value}.
QJsonValue written_argument(const value& v) {
    QJsonObject object;
    switch (v.type()) {
        case value::kind::boolean:
            object.insert(QStringLiteral("t"), QStringLiteral("b"));
            object.insert(QStringLiteral("v"), v.as_bool());
            break;
        case value::kind::integer:
            object.insert(QStringLiteral("t"), QStringLiteral("i"));
            object.insert(QStringLiteral("v"), v.as_int());
            break;
        case value::kind::real:
            object.insert(QStringLiteral("t"), QStringLiteral("d"));
            object.insert(QStringLiteral("v"), v.as_double());
            break;
        case value::kind::text:
            object.insert(QStringLiteral("t"), QStringLiteral("s"));
            object.insert(QStringLiteral("v"), QString::fromStdWString(v.as_text()));
            break;
        case value::kind::list: {
            QJsonArray items;
            for (const value& item : v.as_list()) items.append(written_argument(item));
            object.insert(QStringLiteral("t"), QStringLiteral("l"));
            object.insert(QStringLiteral("v"), items);
            break;
        }
        case value::kind::null:
            break;
    }
    return object;
}

void check_argument_round_trip(const value& argument) {
    value again;
    if (!qelcef::detail::argument_from_json(written_argument(argument), again) || !(again == argument))
        __builtin_trap();
}

// Every reader the page functions apply to their JSON argument, with the keys they ask for.
void read_page_argument(const std::wstring& json) {
    for (const wchar_t* key : {L"url", L"title", L"type", L"appId", L"current"}) {
        qel::browser::get_json_param_string_value(json, key);
        qel::browser::get_json_param_int_value(json, key);
        qel::browser::get_json_param_bool_value(json, key);
        std::vector<std::wstring> list;
        qel::browser::get_json_param_string_list(json, key, list);
    }
    qel::browser::read_image_request(json);
    const rapidjson::Document document = qel::browser::parse_page_json(json);
    if (!document.HasParseError() && document.IsObject())
        for (const auto& member : document.GetObject()) qel::browser::json_string_text(member.value);
}

// A text written into an answer reads back as it was; so does the code.
void check_answer_round_trip(const std::wstring& text, int code) {
    const std::wstring answer = qel::browser::build_json_data_ret(code, text);
    if (qel::browser::get_json_param_string_value(answer, L"responseData") != text) __builtin_trap();
    if (qel::browser::get_json_param_int_value(answer, L"code") != code) __builtin_trap();
    std::vector<std::wstring> names;
    UiLib::CefScriptRetValue listed;
    qel::browser::build_json_list_ret(code, {text, text}, listed);
    if (!qel::browser::get_json_param_string_list(listed.strValue, L"result", names) || names.size() != 2 ||
        names[0] != text)
        __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray query(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QUrl url(QStringLiteral("qelinvoke://call/"));
    url.setQuery(QString::fromUtf8(query));
    std::wstring token;
    qelcef::detail::invoke_request request;
    const QUrl initiator(QStringLiteral("https://service.example.test/page"));
    if (qelcef::detail::read_invoke_call(url, initiator, token, request)) {
        for (const value& argument : request.arguments) check_argument_round_trip(argument);
        const UiLib::CefListValueRef arguments = UiLib::detail::to_list(request.arguments);
        for (size_t i = 0; i < 3; ++i) {
            qel::browser::argument_text(arguments, i);
            qel::browser::argument_number(arguments, i, -1);
        }
        read_page_argument(qel::browser::argument_text(arguments, 0));
    }
    // The same bytes as a JSON argument straight, and as a text the answers carry.
    const std::wstring text = QString::fromUtf8(query).toStdWString();
    read_page_argument(text);
    check_answer_round_trip(text, size > 0 ? data[0] - 128 : 0);
    return 0;
}
