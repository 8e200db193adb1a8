#pragma once

#include <cstdint>
#include <string>
#include <uilib/container.h>
#include <uilib/notify.h>

namespace qel::homeview {

// Row types of a contact's entries.
enum contact_type : int32_t { contact_plain = 0, contact_phone = 1, contact_mobile = 2, contact_email = 3, contact_gap = 4 };

// One row of a contact's telephone numbers, mobile numbers and e-mail addresses on the contact
// page: a type icon, the value and its actions (call, telephone meeting, e-mail); type 4 is the
// gap between two lists.
class contact_item : public UiLib::CHorizontalLayoutUI {
public:
    // Builds the row from `skin` (one parsed skin per process) and fills it; false without a skin.
    bool create(UiLib::CPaintManagerUI* manager, const wchar_t* skin, int32_t type, const std::wstring& user_id,
                const std::wstring& value, bool show_icon, bool keep_blank);
    void set(int32_t type, const std::wstring& user_id, const std::wstring& value, bool show_icon, bool keep_blank);
    // The click of one of the row's buttons, handed on by the page that shows the row.
    bool on_contact_click(UiLib::TNotifyUI& msg);

    int32_t type() const { return type_; }
    const std::wstring& value() const { return value_; }
    // The row a button of its skin belongs to (the button's grandparent), or null.
    static contact_item* of_button(UiLib::CControlUI* button);

private:
    UiLib::CControlUI* part(const wchar_t* name) const;
    void show_icon(const wchar_t* image, bool show, bool keep_blank);
    void show_button(const wchar_t* name, const wchar_t* normal, const wchar_t* hot, const wchar_t* tip_key);
    void divider(UiLib::CControlUI* control) const;
    void voice_call();
    void write_email();
    void telephone_meeting();

    UiLib::CPaintManagerUI* manager_ = nullptr;
    UiLib::CControlUI* root_ = nullptr;
    int32_t type_ = contact_plain;
    std::wstring value_;
    std::wstring user_id_;
};

}  // namespace qel::homeview
