#include "script_values.h"

namespace UiLib::detail {

CefListValueRef to_list(const qelcef::value::list_type& values) {
    CefListValueRef list = CefListValue::Create();
    for (const qelcef::value& v : values) {
        const size_t at = list->GetSize();
        switch (v.type()) {
            case qelcef::value::kind::boolean:
                list->SetBool(at, v.as_bool());
                break;
            case qelcef::value::kind::integer:
                list->SetInt(at, v.as_int());
                break;
            case qelcef::value::kind::real:
                list->SetDouble(at, v.as_double());
                break;
            case qelcef::value::kind::text:
                list->SetString(at, v.as_text());
                break;
            case qelcef::value::kind::list:
                list->SetList(at, to_list(v.as_list()));
                break;
            case qelcef::value::kind::null:
                list->SetNull(at);
                break;
        }
    }
    return list;
}

CefScriptRetValue to_ret_value(const qelcef::value& v) {
    CefScriptRetValue ret;
    switch (v.type()) {
        case qelcef::value::kind::boolean:
            ret.type = 1;
            ret.bValue = v.as_bool();
            break;
        case qelcef::value::kind::integer:
            ret.type = 2;
            ret.iValue = v.as_int();
            break;
        case qelcef::value::kind::text:
            ret.type = 3;
            ret.strValue = v.as_text();
            break;
        case qelcef::value::kind::real:
            ret.type = 4;
            ret.dValue = v.as_double();
            break;
        default:
            break;
    }
    return ret;
}

qelcef::value from_ret_value(const CefScriptRetValue& ret) {
    switch (ret.type) {
        case 1:
            return qelcef::value::of_bool(ret.bValue);
        case 2:
            return qelcef::value::of_int(ret.iValue);
        case 3:
            return qelcef::value::of_text(ret.strValue);
        case 4:
            return qelcef::value::of_double(ret.dValue);
        default:
            return {};
    }
}

}  // namespace UiLib::detail
