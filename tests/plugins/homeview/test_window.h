#pragma once

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <uilib/uilib.h>

// A window built from skin markup whose unknown tags a test makes.
class TestWindow : public UiLib::WindowImplBase {
public:
    using maker = std::function<UiLib::CControlUI*(const std::wstring& tag)>;
    TestWindow(std::wstring skin, maker make = {}) : skin_(std::move(skin)), make_(std::move(make)) {}

    UiLib::LPCTSTR GetWindowClassName() const override { return L"homeview_test_window"; }
    UiLib::CDuiString GetSkinFile() override { return UiLib::CDuiString(skin_); }
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR tag) override {
        return make_ && tag ? make_(tag) : nullptr;
    }

    // Creates the window and lays it out; fails the test when the skin does not build.
    UiLib::HWND open(bool visible = false) {
        UiLib::HWND hwnd = Create(nullptr, L"test", visible ? UiLib::WS_VISIBLE : 0, 0);
        EXPECT_NE(hwnd, nullptr);
        GetPaintManager().UpdateLayout();
        return hwnd;
    }
    template <class T>
    T* find(const wchar_t* name) {
        return dynamic_cast<T*>(GetPaintManager().FindControl(name));
    }

private:
    std::wstring skin_;
    maker make_;
};
