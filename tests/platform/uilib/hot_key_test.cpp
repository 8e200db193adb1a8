#include <string>
#include <uitest/ui_driver.h>

#include "skin_window.h"

using namespace UiLib;

using HotKeyTest = UiTest;

TEST_F(HotKeyTest, AKeyPressedWhileFocusedBecomesTheHotKeyWithItsText) {
    SkinWindow window(
        L"<Window size=\"200,60\"><VerticalLayout><HotKey name=\"key\" height=\"24\"/>"
        L"<Control/></VerticalLayout></Window>");
    window.open();
    window.ShowWindow();
    auto* key = window.find<CHotKeyUI>(L"key");
    ASSERT_NE(key, nullptr);

    uitest::press_key(window, Qt::Key_A, Qt::ControlModifier | Qt::AltModifier);
    EXPECT_EQ(key->GetKeyboard(), 0u) << "not focused";
    ASSERT_TRUE(uitest::click(window, window.GetPaintManager(), L"key"));
    ASSERT_TRUE(key->IsFocused());

    struct Case {
        int qtKey;
        Qt::KeyboardModifiers modifiers;
        UINT shift;
        UINT vk;
        std::wstring text;
    };
    const Case cases[] = {
        {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, 3, 'A', L"Ctrl + Alt + A"},
        {Qt::Key_Control, Qt::ControlModifier, 3, 'A', L"Ctrl + Alt + A"},  // a modifier alone keeps it
        {Qt::Key_Return, Qt::ControlModifier, 2, VK_RETURN, L"Ctrl + Enter"},
        {Qt::Key_W, Qt::ControlModifier | Qt::ShiftModifier, 6, 'W', L"Ctrl + Shift + W"},
        {Qt::Key_F5, Qt::ShiftModifier | Qt::AltModifier | Qt::ControlModifier, 7, VK_F1 + 4,
         L"Ctrl + Shift + Alt + F5"},
        {Qt::Key_Backspace, Qt::NoModifier, 0, 0, L""},
        {Qt::Key_F9, Qt::NoModifier, 0, VK_F1 + 8, L"F9"},
    };
    for (const Case& c : cases) {
        uitest::press_key(window, c.qtKey, c.modifiers);
        EXPECT_EQ(key->GetKeyShift(), c.shift) << c.qtKey;
        EXPECT_EQ(key->GetKeyboard(), c.vk) << c.qtKey;
        EXPECT_EQ(key->GetText(), c.text) << c.qtKey;
    }

    key->SetHotKey(6, 'Z');
    EXPECT_EQ(key->GetText(), L"Ctrl + Shift + Z");
    key->SetHotKey(0xFF, 'L');
    EXPECT_EQ(key->GetKeyShift(), 7u) << "unknown modifier bits are dropped";
    EXPECT_EQ(CHotKeyUI::GetKeyString(3, 67), L"Ctrl + Alt + C");
    EXPECT_EQ(CHotKeyUI::GetKeyString(3, 0), L"");
}
