/*
 * Keeps what one entry of the recent calls shows and copies it into the labels of a row. Setters
 * store the new value and report the change, while the time, name and number texts and a single
 * party's avatar are worked out when first read and then kept. A change of the parties drops the
 * kept name and numbers, so readers have to go through the accessors and not the fields. The row
 * finds its labels once and can then show one entry after another.
 */
#include "recent_call_list_item.h"

#include <utility>

#include "callpad_plugin.h"
#include "face_image.h"
#include "number_helpers.h"
#include "uilib/dialog_builder.h"

namespace qel::callpad {
namespace {

// The full-width comma, for the names and numbers; the user ids are joined with a plain one.
constexpr const wchar_t* party_separator = L"\uFF0C";
constexpr const wchar_t* default_face = L"file='callpad/ico/face_30X30.png' zoomalg='bilinear'";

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

// Called after the fields are updated, since the callback receives the entry itself and may read
// it at once.
void recent_call_list_item::changed() const {
    if (changed_) changed_(*this);
}

void recent_call_list_item::set_call_status(int status) {
    static constexpr const wchar_t* keys[] = {L"call_out", L"call_in", L"call_talking"};
    // A status outside 0 to 2 gives an empty text, yet the entry still counts as showing a status.
    status_text_ = status >= 0 && status < 3 ? plugin_.language(L"callpad", keys[status]) : L"";
    status_color_ = status == 1 ? 0xFFE64E43 : 0xFF2ECC71;
    showing_status_ = true;
    changed();
}

void recent_call_list_item::set_call_time(int64_t time) {
    time_ = time;
    // The kept text belongs to the old time; without the reset time_text would go on returning it.
    time_text_.reset();
    showing_status_ = false;
    changed();
}

// An entry without a time gets an empty text, which is kept like any other and makes the row hide
// its time label.
const std::wstring& recent_call_list_item::time_text() const {
    if (!time_text_)
        time_text_ = time_ ? format_call_time(*time_, 0, [this](const wchar_t* group, const wchar_t* key) {
            return plugin_.language(group, key);
        })
                           : L"";
    return *time_text_;
}

void recent_call_list_item::set_state_icon(std::wstring image) {
    state_icon_ = std::move(image);
    changed();
}

void recent_call_list_item::add_party(call_party party) {
    // Numbers are compared exactly as dialled, so "100" and "1-00" are two parties. A known number
    // keeps its first name and user id, and no change is reported.
    for (const call_party& known : parties_)
        if (known.number == party.number) return;
    parties_.push_back(std::move(party));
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
    // The numbers' text is kept: it is made once for each change of the parties.
    return conference_ || is_conference_number(numbers().c_str(), plugin_.globals());
}

void recent_call_list_item::set_face_image(const std::wstring& path) {
    // Drops an avatar lookup still waiting, which would otherwise replace this image at the next
    // call of face().
    face_from_avatar_ = false;
    face_ = shown_as_conference() ? L"file='callpad/ico/conference_30x30.png' zoomalg='bilinear'"
                                  : face_image_text(path, L"callpad/ico/face_30X30.png");
    changed();
}

const std::wstring& recent_call_list_item::face() const {
    // The person store is asked only when the face is first read, not at each change of the
    // parties. Taking the first party is valid because refresh sets the flag only when there is
    // exactly one.
    if (face_from_avatar_) {
        face_from_avatar_ = false;
        face_ = shown_as_conference() ? L"file='callpad/ico/conference_30x30.png' zoomalg='bilinear'"
                                      : face_image_text(get_avatar_path(plugin_.globals(), parties_[0].user_id),
                                                        L"callpad/ico/face_30X30.png");
    }
    return face_;
}

const std::wstring& recent_call_list_item::name() const {
    // Called for its side effect: it makes name_ together with the numbers.
    numbers();
    return name_;
}

const std::wstring& recent_call_list_item::numbers() const {
    if (!names_made_) {
        // Set before the texts are made: shown_as_conference calls numbers() again, which must
        // then return the numbers_ just made and not start over without end.
        names_made_ = true;
        // Made first: the conference check reads them.
        numbers_ = numbers_text();
        name_ = shown_as_conference() ? plugin_.language(L"callpad", L"conference")
                : parties_.empty()    ? plugin_.language(L"callpad", L"stranger")
                                      : names_text();
    }
    return numbers_;
}

void recent_call_list_item::refresh() {
    names_made_ = false;
    // A second party clears the flag, so a waiting avatar lookup cannot replace the group image
    // set below.
    face_from_avatar_ = parties_.size() == 1;
    if (parties_.size() > 1) face_ = L"callpad/ico/multi_30X30.png";
    changed();
}

void recent_call_row::DoInit() {
    SetFixedHeight(recent_call_list_item::row_height);
    static UiLib::CDialogBuilder builder;
    // Shared by all rows of this class; it stays false after a failed creation, so the next row
    // parses the file again.
    static bool built = false;
    UiLib::CControlUI* content = built ? builder.Create(nullptr, GetManager(), this)
                                       : builder.Create(L"callpad/recent_call_list_item.xml", nullptr, GetManager(), this);
    built = built || content;
    status_ = FindControl(L"lbl_call_status");
    time_ = FindControl(L"lbl_datetime");
    state_ = FindControl(L"lbl_state");
    face_ = FindControl(L"btn_face");
    name_ = FindControl(L"lbl_username");
    phone_ = FindControl(L"lbl_phone");
}

void recent_call_row::show(const recent_call_list_item& entry) {
    if (!status_ || !time_ || !state_ || !face_ || !name_ || !phone_) return;
    UiLib::CControlUI *status = status_, *time = time_, *state = state_, *face = face_, *name = name_, *phone = phone_;
    name->SetText(entry.name().c_str());
    phone->SetText(entry.numbers().c_str());
    // The first call of face() may look up the avatar; the second returns the kept text, so the
    // pointer stays valid for this call.
    face->SetBkImage(entry.face().empty() ? default_face : entry.face().c_str());
    if (entry.showing_status()) {
        status->SetText(entry.status_text().c_str());
        status->SetTextColor(entry.status_color());
    } else {
        time->SetText(entry.time_text().c_str());
    }
    // Both visibilities are set each time, because the row may have shown an entry of the other
    // sort. The hidden label can keep an old text.
    status->SetVisible(entry.showing_status());
    time->SetVisible(!entry.showing_status() && !entry.time_text().empty());
    state->SetBkImage(entry.state_icon().c_str());
    state->SetVisible(!entry.state_icon().empty());
}

}  // namespace qel::callpad
