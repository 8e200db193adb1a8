// The argument list of page calls and the helpers that fill one.
#include <gtest/gtest.h>

#include "qel_browser/cef_browser_ui.h"

namespace {

// The seven values are read back by index in the order of the calls, which shows that each was
// added at the end.
TEST(CefListValue, SetCefParamsAppendsEachKindAtTheEnd) {
    UiLib::CefListValueRef list = UiLib::CefListValue::Create();
    UiLib::CCefBrowserUI::SetCefParams(list, std::wstring(L"宽"));
    // These bytes are the UTF-8 form of 窄, so narrow strings are decoded as UTF-8.
    UiLib::CCefBrowserUI::SetCefParams(list, std::string("\xE7\xAA\x84"));
    UiLib::CCefBrowserUI::SetCefParams(list, true);
    UiLib::CCefBrowserUI::SetCefParams(list, -3);
    UiLib::CCefBrowserUI::SetCefParams(list, 4u);
    // 2^53 + 1 does not fit a double exactly. The entry is kept as a double, so it reads back as
    // 9007199254740992.
    UiLib::CCefBrowserUI::SetCefParams(list, 9007199254740993LL);
    UiLib::CCefBrowserUI::SetCefParams(list, 0.5);
    ASSERT_EQ(list->GetSize(), 7u);
    const UiLib::CefValueType types[] = {UiLib::VTYPE_STRING, UiLib::VTYPE_STRING, UiLib::VTYPE_BOOL,
                                         UiLib::VTYPE_INT,    UiLib::VTYPE_INT,    UiLib::VTYPE_DOUBLE,
                                         UiLib::VTYPE_DOUBLE};
    for (size_t i = 0; i < std::size(types); ++i) EXPECT_EQ(list->GetType(i), types[i]) << i;
    EXPECT_EQ(list->GetString(0), L"宽");
    EXPECT_EQ(list->GetString(1), L"窄");
    EXPECT_EQ(list->GetInt(3), -3);
    EXPECT_EQ(list->GetInt(4), 4);
    EXPECT_DOUBLE_EQ(list->GetDouble(5), 9007199254740992.0);
}

TEST(CefListValue, ReadsOfAnotherKindOrPastTheEndGiveEmptyValuesAndSetsLeaveNoHoles) {
    UiLib::CefListValueRef list = UiLib::CefListValue::Create();
    // Index 1 in an empty list would leave a hole at 0. An index equal to the size appends, and a
    // smaller one replaces, even with another kind.
    EXPECT_FALSE(list->SetInt(1, 5));
    EXPECT_EQ(list->GetSize(), 0u);
    ASSERT_TRUE(list->SetString(0, L"s"));
    EXPECT_EQ(list->GetType(3), UiLib::VTYPE_INVALID);
    EXPECT_EQ(list->GetInt(0), 0);
    EXPECT_FALSE(list->GetBool(0));
    EXPECT_EQ(list->GetList(0), nullptr);
    EXPECT_EQ(list->GetString(9), L"");
    // Index 1 would append here, so what is refused is the list as an element of itself.
    EXPECT_FALSE(list->SetList(1, list));
    ASSERT_TRUE(list->SetInt(0, 2));
    EXPECT_EQ(list->GetType(0), UiLib::VTYPE_INT);
    // An int can be read as a double, unlike the string above, which reads as 0.
    EXPECT_DOUBLE_EQ(list->GetDouble(0), 2.0);
}

}  // namespace
