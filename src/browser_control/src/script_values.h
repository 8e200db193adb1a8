#pragma once

#include "qel_browser/cef_list_value.h"
#include "qelcef/value.h"

namespace UiLib::detail {

// The page's arguments as the list a function receives.
CefListValueRef to_list(const qelcef::value::list_type& values);
// A script's value as a result record: bool 1, int 2, string 3, double 4, anything else 0.
CefScriptRetValue to_ret_value(const qelcef::value& v);
// A function's result record as the page callback's value (type 0 or an unknown type: null).
qelcef::value from_ret_value(const CefScriptRetValue& ret);

}  // namespace UiLib::detail
