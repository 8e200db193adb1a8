#pragma once

#include <functional>
#include <string>
#include <uilib/window_impl_base.h>
#include <vector>

namespace UiLib {
class CControlUI;
class CRichEditUI;
class CFaceCtrlUI;
}  // namespace UiLib

namespace qel::talkpane {

enum class FaceEvent { closed = 0, chosen = 1 };

using face_callback =
    std::function<void(FaceEvent, UiLib::CRichEditUI* edit, int id, const std::wstring& path)>;

// Where the picker goes (screen pixels): centred over the button, above it, kept 5 pixels inside
// the window of the button (its left edge when the window is narrower than the picker) and then
// inside the work area; below the button when there is no room above.
UiLib::POINT place_face_picker(const UiLib::RECT& button, UiLib::SIZE window, const UiLib::RECT& owner,
                               const UiLib::RECT& work_area);

// A monitor: its whole rectangle and its work area (screen pixels).
struct monitor_area {
    UiLib::RECT screen;
    UiLib::RECT work_area;
};

// The work area of the monitor under the cursor: the first of `secondary` whose rectangle holds
// it, else the primary monitor's work area.
UiLib::RECT work_area_under(UiLib::POINT cursor, const std::vector<monitor_area>& secondary,
                            const UiLib::RECT& primary_work_area);

// The emoticon picker ("talkpane/dlg_face.xml") over a toolbar button: a click on an emoticon
// reports it and closes the picker; closing it any other way reports FaceEvent::closed. It
// deletes itself once closed.
class dlg_face : public UiLib::PopupWindowBase {
public:
    dlg_face(UiLib::CControlUI* button, UiLib::CRichEditUI* edit, face_callback callback);

    // Creates and shows the picker as a popup of the button's window.
    static dlg_face* show(UiLib::CControlUI* button, UiLib::CRichEditUI* edit, face_callback callback);

    UiLib::LPCTSTR GetWindowClassName() const override { return L"dlg_face"; }
    void InitWindow() override;
    void Notify(UiLib::TNotifyUI& msg) override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR pstrClass) override;
    void OnFinalMessage(UiLib::HWND hwnd) override;

    UiLib::CFaceCtrlUI* grid() const { return grid_; }

protected:
    UiLib::CDuiString GetSkinFile() override { return L"talkpane/dlg_face.xml"; }

private:
    void place();

    UiLib::CControlUI* button_;
    UiLib::CRichEditUI* edit_;
    face_callback callback_;
    UiLib::CFaceCtrlUI* grid_ = nullptr;
    bool chosen_ = false;
};

}  // namespace qel::talkpane
