#pragma once

#include <string>
#include <uilib/window_impl_base.h>

namespace qel::meetroom {

// A short message centred over a screen rectangle that closes itself after its time.
class ToastMsgBox final : public UiLib::WindowImplBase {
public:
    // The time is at least one second.
    ToastMsgBox(std::wstring text, UiLib::UINT duration_ms, UiLib::RECT target);

    UiLib::UINT duration_ms() const { return duration_ms_; }
    UiLib::LPCTSTR GetWindowClassName() const override { return L"ToastMsgBox"; }
    void InitWindow() override;
    UiLib::LRESULT HandleMessage(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam) override;

    static constexpr UiLib::UINT_PTR close_timer = 99991;

protected:
    UiLib::CDuiString GetSkinFile() override { return L"meetroom/ToastMsgBox.xml"; }

private:
    std::wstring text_;
    UiLib::UINT duration_ms_;
    UiLib::RECT target_;
};

// Shows the toast modally over `target` (screen pixels) and returns when it closed.
void show_toast(UiLib::HWND parent, const std::wstring& text, UiLib::RECT target, UiLib::UINT duration_ms);

}  // namespace qel::meetroom
