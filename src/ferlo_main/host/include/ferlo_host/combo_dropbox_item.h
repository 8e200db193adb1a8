#pragma once

#include <cstdint>
#include <string>

#include "uilib/list.h"
#include "uilib/types.h"

namespace UiLib {
class CButtonUI;
class CLabelUI;
class CWindowWnd;
}  // namespace UiLib

namespace ferlo {

// One saved login in the login window's account drop-down: face, account and a delete button
// that shows while the mouse is over the row. Its content is built from the item skin the first
// time the row joins a window; the skin is parsed once per process.
class combo_dropbox_item : public UiLib::CListContainerElementUI {
public:
    static constexpr const wchar_t* skin_file = L"login\\combo_dropbox_item.xml";

    combo_dropbox_item(std::wstring account, std::wstring user_id, std::wstring password, std::wstring face,
                       bool save_password, int32_t login_status);

    void SetOwner(UiLib::CWindowWnd* window) { owner_window_ = window; }
    UiLib::CWindowWnd* GetOwnerWindow() const { return owner_window_; }
    std::wstring GetAccount() const { return account_; }
    std::wstring GetUserId() const { return user_id_; }
    std::wstring GetPassword() const { return password_; }
    std::wstring GetFace() const { return face_; }
    bool IsSavePassword() const { return save_password_; }
    int32_t GetLoginStatus() const { return login_status_; }

    void DoInit() override;
    void DoEvent(UiLib::TEventUI& event) override;
    bool Select(bool select = true) override;

    // The delete strip of the row with index `index`, in the drop-down's client pixels: the
    // delete button's column, from the top of the list to the row's bottom.
    static UiLib::RECT delete_strip(int index);
    // Whether a press at `client` (drop-down client pixels) deletes row `index`: inside the strip,
    // its right and bottom edges excluded.
    static bool hits_delete(UiLib::POINT client, int index);
    // How many times the item skin was parsed in this process.
    static int skin_parse_count();

private:
    bool on_delete(void* event);

    const std::wstring account_;
    const std::wstring user_id_;
    const std::wstring password_;
    const std::wstring face_;
    const bool save_password_;
    const int32_t login_status_;
    UiLib::CWindowWnd* owner_window_ = nullptr;
    UiLib::CButtonUI* btn_face_ = nullptr;
    UiLib::CLabelUI* label_account_ = nullptr;
    UiLib::CButtonUI* btn_delete_ = nullptr;
    bool initialised_ = false;
};

}  // namespace ferlo
