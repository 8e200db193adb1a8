/*
 * Builds the contact rows of the tree from a skin layout and keeps them up to date. The controls
 * themselves hold the row's state: name and note are read back from their labels, and the
 * picture's path is stored as user data on the picture button. That lets a presence change redraw
 * the picture without looking the path up again, while refresh_row fetches status and user record
 * anew and writes both back to the controls.
 */
#include <uilib/button.h>
#include <uilib/label.h>

#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iimfriend.h"
#include "peoplepane/plugin_services.h"
#include "peoplepane/tree_rows.h"

namespace qel::peoplepane {

namespace {

// One builder, created on first use, serves all buddy rows.
UiLib::CDialogBuilder& buddy_builder() {
    static UiLib::CDialogBuilder builder;
    return builder;
}

// The note under the name; a row without one hides it, and the skin's spacers then centre the
// name on the face.
void show_note(const tree_buddy_item& row, const wchar_t* note) {
    auto* sign = row.find_control(L"sign");
    if (!sign) return;
    sign->SetText(note ? note : L"");
    sign->SetVisible(note && *note);
}

}  // namespace

std::unique_ptr<tree_buddy_item> tree_buddy_item::create_buddy_row(const tree_item_info& info,
                                                                   UiLib::CPaintManagerUI* manager) {
    auto row = std::make_unique<tree_buddy_item>();
    if (row->build(buddy_builder(), L"peoplepane/tree_buddy_item.xml", manager, info)) {
        if (row->find_control(L"btnUserPic"))
            row->set_row_picture(info.picture.c_str(), info.presence, info.device);
        if (auto* name = row->find_control(L"name")) name->SetText(info.name.c_str());
        show_note(*row, info.note.c_str());
    }
    // Reached even when the layout did not build, so the caller still gets a row, with its height
    // set but no content filled in.
    row->use_contact_height();
    return row;
}

void tree_buddy_item::draw_user_picture(const wchar_t* path, int32_t presence, int32_t device) {
    auto* picture = dynamic_cast<UiLib::CButtonUI*>(find_control(L"btnUserPic"));
    if (!path || !picture) return;
    const picture_images images = buddy_picture_images(path, presence, device);
    // With keep_fore set the foreground image stays as it is; the background is replaced either
    // way.
    if (!images.keep_fore) picture->SetForeImage(images.fore.c_str());
    picture->SetBkImage(images.back.c_str());
}

void tree_buddy_item::set_row_picture(const wchar_t* path, int32_t presence, int32_t device) {
    draw_user_picture(path, presence, device);
    // The path is kept on the button, where picture_path() finds it when only the presence
    // changes.
    if (auto* picture = find_control(L"btnUserPic")) picture->SetUserData(path);
}

void tree_buddy_item::set_row_presence(int32_t presence, int32_t device) {
    const std::wstring path = picture_path();
    draw_user_picture(path.c_str(), presence, device);
}

std::wstring tree_buddy_item::picture_path() const {
    auto* picture = find_control(L"btnUserPic");
    return picture ? std::wstring(static_cast<const wchar_t*>(picture->GetUserData())) : std::wstring();
}

std::wstring tree_buddy_item::shown_name() const {
    return text_of(find_control(L"name"));
}

std::wstring tree_buddy_item::shown_note() const {
    return text_of(find_control(L"sign"));
}

void tree_buddy_item::refresh_row(int32_t kind, uint32_t user_id) {
    if (kind != row_friend || !find_control(L"btnUserPic")) return;
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->user_status_mgr) return;
    const int32_t presence = data->user_status_mgr->get_status(user_id);
    const int32_t device = data->user_status_mgr->get_status_device(user_id);
    // Starts from the path already stored, so the picture stays the same when the user record or
    // the common data manager is not available.
    std::wstring path = picture_path();
    glb::iuser_info* record = nullptr;
    if (data->user_lst_mgr && data->user_lst_mgr->get_user_copy(user_id, &record, true) && record) {
        if (data->common_data_mgr) path = user_face_file(user_id, record->face_url->c_str(), record->sex);
        if (auto* name = find_control(L"name")) name->SetText(record->nickname->c_str());
        show_note(*this, record->signature->c_str());
        // The strings read above are reached through the record, so it is released only after the
        // controls are set.
        record->release();
    }
    // Runs without a record too, so the presence is redrawn even when name and note stay as they
    // were.
    set_row_picture(path.c_str(), presence, device);
}

// Only sends the request and returns its id, or 0 when the facade is missing; the row is not
// changed here.
uint32_t tree_buddy_item::request_friend_info(uint32_t user_id) {
    uint32_t request = 0;
    if (!with_plugin<pub::IImFriend>(kx::module_ids::svcbridge,
                                     [&](pub::IImFriend& friends) { request = friends.GetFriendInfo(user_id); }))
        QEL_LOG_ERROR(L"tree_buddy_item::request_friend_info: query_interface_ex IImFriend failed!");
    return request;
}

}  // namespace qel::peoplepane
