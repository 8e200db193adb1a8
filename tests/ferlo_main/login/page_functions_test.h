#pragma once

#include <gtest/gtest.h>
#include <string>

#include "framework/text.h"
#include "qel_browser/cef_browser_ui.h"
#include "qel_browser/cef_list_value.h"

// Calling the page functions a control holds, as the page would.
namespace page_test {

inline std::string narrow(const std::wstring& text) {
    return qel::kx::utility::wide_to_utf8(text);
}

// Arguments from `origin` (top frame or not): strings, or an int where `number` is set.
inline UiLib::CefListValueRef arguments(const std::wstring& origin, bool main_frame,
                                        std::initializer_list<std::wstring> texts = {}) {
    auto list = UiLib::CefListValue::Create();
    list->SetCaller(origin, main_frame);
    size_t index = 0;
    for (const std::wstring& text : texts) list->SetString(index++, text);
    return list;
}

inline UiLib::CefScriptRetValue call(UiLib::CCefBrowserUI& control, const wchar_t* name,
                                     const UiLib::CefListValueRef& list) {
    UiLib::CefScriptRetValue result;
    const auto table = control.GetScriptInvoke();
    const auto found = table.find(UiLib::CDuiString(name));
    EXPECT_NE(found, table.end()) << narrow(name);
    if (found != table.end()) found->second(list, result);
    return result;
}

}  // namespace page_test
