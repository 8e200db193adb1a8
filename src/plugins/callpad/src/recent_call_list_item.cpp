#include "recent_call_list_item.h"

#include "callpad_plugin.h"
#include "face_image.h"
#include "number_helpers.h"
#include "uilib/dialog_builder.h"

namespace qel::callpad {
namespace {

constexpr const wchar_t* party_separator = L"\uFF0C";

std::wstring joined(const std::vector<call_party>& parties, const std::wstring& separator,
                    const std::function<std::wstring(const call_party&)>& field) {
    std::wstring text;
    for (const call_party& party : parties) {
        if (!text.empty()) text += separator;
        text += field(party);
    }
    return text;
}

}  // namespace

void recent_call_list_item::DoInit() {
    SetFixedHeight(row_height);
}

void recent_call_list_item::make_content() {
    if (made_) return;
    static UiLib::CDialogBuilder builder;
    static bool built = false;
    UiLib::CControlUI* content = built ? builder.Create(nullptr, GetManager(), this)
                                       : builder.Create(L"callpad/recent_call_list_item.xml", nullptr, GetManager(), this);
    built = built || content;
    made_ = content != nullptr;
    if (!made_) return;
    // The face of a single party is read only for a row that is shown.
    if (face_from_avatar_)
        set_face_image(get_avatar_path(plugin_.globals(), parties_[0].user_id));
    else
        show_name_and_face();
    show_status_or_time();
    show_state_icon();
}

void recent_call_list_item::set_call_status(int status) {
    static constexpr const wchar_t* keys[] = {L"call_out", L"call_in", L"call_talking"};
    status_text_ = status >= 0 && status < 3 ? plugin_.language(L"callpad", keys[status]) : L"";
    status_color_ = status == 1 ? 0xFFE64E43 : 0xFF2ECC71;
    showing_status_ = true;
    show_status_or_time();
}

void recent_call_list_item::set_call_time(int64_t time) {
    time_ = time;
    showing_status_ = false;
    show_status_or_time();
}

void recent_call_list_item::show_status_or_time() {
    auto* status = part(L"lbl_call_status");
    auto* time = part(L"lbl_datetime");
    if (!status || !time) return;
    if (showing_status_) {
        status->SetText(status_text_.c_str());
        status->SetTextColor(status_color_);
    } else if (time_) {
        // Formatted only for a row that is shown.
        time->SetText(format_call_time(*time_, 0, [this](const wchar_t* group, const wchar_t* key) {
                          return plugin_.language(group, key);
                      }).c_str());
    } else {
        return;
    }
    status->SetVisible(showing_status_);
    time->SetVisible(!showing_status_);
}

void recent_call_list_item::set_state_icon(const std::wstring& image) {
    state_icon_ = image;
    show_state_icon();
}

void recent_call_list_item::show_state_icon() {
    if (state_icon_.empty()) return;
    if (auto* icon = part(L"lbl_state")) {
        icon->SetBkImage(state_icon_.c_str());
        icon->SetVisible(true);
    }
}

void recent_call_list_item::add_party(const call_party& party) {
    for (const call_party& known : parties_)
        if (known.number == party.number) return;
    parties_.push_back(party);
    refresh();
}

std::wstring recent_call_list_item::numbers_text() const {
    return joined(parties_, party_separator, [](const call_party& p) { return p.number; });
}

std::wstring recent_call_list_item::names_text() const {
    return joined(parties_, party_separator, [this](const call_party& p) {
        return p.name.empty() ? plugin_.language(L"callpad", L"stranger") : p.name;
    });
}

std::wstring recent_call_list_item::user_ids_text() const {
    return joined(parties_, L",", [](const call_party& p) { return p.user_id; });
}

bool recent_call_list_item::shown_as_conference() const {
    return conference_ || is_conference_number(numbers_text().c_str(), plugin_.globals());
}

void recent_call_list_item::set_face_image(const std::wstring& path) {
    face_from_avatar_ = false;
    face_ = shown_as_conference() ? L"file='callpad/ico/conference_30x30.png' zoomalg='bilinear'"
                                  : face_image_text(path, L"callpad/ico/face_30X30.png");
    show_name_and_face();
}

void recent_call_list_item::refresh() {
    name_ = parties_.empty() ? plugin_.language(L"callpad", L"stranger") : names_text();
    if (shown_as_conference()) name_ = plugin_.language(L"callpad", L"conference");
    numbers_ = numbers_text();
    face_from_avatar_ = false;
    if (parties_.size() > 1) {
        face_ = L"callpad/ico/multi_30X30.png";
    } else if (parties_.size() == 1) {
        if (made_) return set_face_image(get_avatar_path(plugin_.globals(), parties_[0].user_id));
        face_from_avatar_ = true;
    }
    show_name_and_face();
}

void recent_call_list_item::show_name_and_face() {
    if (!name_.empty()) {
        if (auto* label = part(L"lbl_username")) label->SetText(name_.c_str());
        if (auto* label = part(L"lbl_phone")) label->SetText(numbers_.c_str());
    }
    if (auto* face = part(L"btn_face"); face && !face_.empty()) face->SetBkImage(face_.c_str());
}

}  // namespace qel::callpad
