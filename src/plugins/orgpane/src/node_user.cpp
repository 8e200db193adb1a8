/*
 * Shows one member of a department as a row with a name, a second line and an avatar that carries
 * a presence mark. The second line is the position or the user's signature, as show_headship
 * decides. InitInfo fills the row from cached status and user data, and event handlers later
 * refresh the parts that changed. Every avatar change goes through avatar_changed, which draws at
 * once or leaves the drawing to SetPos while a layout is pending.
 */
#include "orgpane/node_user.h"

#include <charconv>
#include <memory>
#include <uilib/button.h>
#include <uilib/container.h>
#include <uilib/event_center.h>
#include <uilib/label.h>
#include <uilib/picture.h>

#include "framework_ui/row_marks.h"
#include "interface/event_param.h"
#include "interface/log_interface.h"
#include "interface/pub/enter_info_result.h"
#include "orgpane/member_rows.h"
#include "orgpane/plugin_services.h"

namespace qel::orgpane {

namespace result = parlo::service::result;

namespace {

// What a row shows of a user's record.
struct shown_user {
    std::wstring signature, face_url;
    int32_t sex = 0;
};

// The user's fields, read in place under the user list's lock (a copy of the whole record for every
// row of a large department cost a seventh of opening it); false when the list lacks the user,
// who is then asked of the service when `ask_service`, after the lock is left.
bool read_user(uint32_t user_id, bool ask_service, shown_user& shown) {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->user_lst_mgr) return false;
    glb::iuser_lst_mgr* users = data->user_lst_mgr.get();
    {
        users->lock();
        kx::interface_lock hold(users);
        if (glb::iuser_info* record = users->find_user(user_id, false, false)) {
            // The strings are copied before the lock is released; the record itself must not be
            // used after that.
            shown = {kx::istr_text(record->signature), kx::istr_text(record->face_url), record->sex};
            return true;
        }
    }
    // Even when the service is asked, this call reports a miss. The caller shows nothing new, and
    // the row is filled when OnContactInfoChanged runs for the user.
    if (ask_service) users->find_user(user_id, false, true);
    return false;
}

// Appends the decimal digits of `number`: std::to_wstring formats through vswprintf, which cost
// a directory's presence change more than the rest of its row's update.
void append_number(std::wstring& text, int number) {
    // The longest int, -2147483648, takes 11 characters, so the conversion cannot run out of room.
    // No terminator is written; the end pointer bounds the loop.
    char digits[16];
    const char* const end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    for (const char* digit = digits; digit != end; ++digit) text += static_cast<wchar_t>(*digit);
}

}  // namespace

// Builds the two image strings of an avatar: the mark in front and the face behind. The buffers
// are cleared and refilled, which keeps their capacity for the next row.
void member_avatar_images(avatar_images& images, const std::wstring& path, int32_t presence, int32_t device,
                          bool own, int width, int height) {
    // Presence 3 counts as online only in the user's own row; for others it looks like offline,
    // with a gray face and no mark.
    const bool online = presence == 0 || presence == 1 || presence == 2 || (presence == 3 && own);
    const wchar_t* mark = online ? kx::ui::badge_of(device, presence, true).file : nullptr;
    images.fore.clear();
    images.back.clear();
    // Without a mark the fore image stays empty rather than naming no file.
    if (mark) {
        images.fore.append(L"file='").append(mark).append(L"' dest='");
        const wchar_t* separator = L"";
        // Left, top, right and bottom of the mark, in the lower right corner: a 40 by 40 avatar
        // gives 28,25,39,39.
        for (const int edge : {width - 12, height - 15, width - 1, height - 1}) {
            images.fore += separator;
            append_number(images.fore, edge);
            separator = L",";
        }
        images.fore += L'\'';
    }
    images.back.append(L"file='").append(path).append(L"' zoomalg='bilinear'").append(online ? L"" : L" gray='true'");
}

// Lays out the controls but leaves the name label empty; InitInfo sets its text from name_.
CNodeUserItemUI::CNodeUserItemUI(uint32_t ent_id, std::wstring depart_id, uint32_t user_id,
                                 const std::wstring& name, const std::wstring& position)
    : directory_row(child_kind::member),
      ent_id_(ent_id),
      depart_id_(std::move(depart_id)),
      user_id_(user_id),
      name_(name) {
    SetFixedHeight(60);
    GetCheckBox()->SetVisible(false);
    // A member has no children.
    GetFolderButton()->SetVisible(false);
    UiLib::COptionUI* avatar = GetItemButton();
    avatar->SetFixedWidth(40);
    avatar->SetFixedHeight(40);
    avatar->SetPadding({0, 10, 10, 0});
    auto* texts = new UiLib::CVerticalLayoutUI;
    // The row itself takes the pointer, its texts too (a click there chooses the member, a double
    // click opens the chat): the texts are no target of their own.
    texts->SetMouseEnabled(false);
    texts->SetMouseChildEnabled(false);
    texts->SetFixedHeight(40);
    texts->SetPadding({0, 10, 10, 0});
    name_label_ = new UiLib::CLabelUI;
    name_label_->SetTextColor(0xff333333);
    name_label_->SetFixedHeight(20);
    name_label_->SetFont(2);
    second_label_ = new UiLib::CLabelUI;
    second_label_->SetTextColor(0xff999999);
    second_label_->SetFixedHeight(20);
    second_label_->SetTextStyle(second_label_->GetTextStyle() | UiLib::DT_END_ELLIPSIS);
    // The position is not kept in a field, so this is where it gets shown. Otherwise the line
    // stays empty until a user record brings the signature.
    if (show_headship()) show_second_line(position);
    texts->Add(name_label_);
    texts->Add(second_label_);
    GetTreeNodeHorizontal()->Add(texts);
}

CNodeUserItemUI::~CNodeUserItemUI() {
    // The index refers to rows by pointer, so a row must leave it before it is gone. A row that
    // was never indexed has none.
    if (index_) index_->remove(this);
}

void CNodeUserItemUI::DoInit() {
    CTreeNodeUI::DoInit();
    InitInfo();
}

void CNodeUserItemUI::InitInfo() {
    name_label_->SetText(name_.c_str());
    if (kx::statebank_wrapper* data = services().global_data; data && data->user_status_mgr) {
        glb::iuser_status_info* status = nullptr;
        if (data->user_status_mgr->get_status_info(user_id_, &status) && status) {
            // Stored without drawing: show_user_record below sets the head image, and that drawing
            // already uses these values, so they must be read first.
            presence_ = status->status;
            device_ = status->device;
            status->release();
        }
    }
    show_user_record(user_id_, true);
}

void CNodeUserItemUI::show_second_line(const std::wstring& text) {
    second_label_->SetText(text.c_str());
    // The label cuts long text with an ellipsis, so the tooltip carries the full text.
    SetToolTip(text.c_str());
}

// Refreshes signature and face from the user list. If the user is not in it, the row keeps what it
// shows.
void CNodeUserItemUI::show_user_record(uint32_t user_id, bool ask_service) {
    shown_user record;
    if (!read_user(user_id, ask_service, record)) return;
    if (!show_headship()) show_second_line(record.signature);
    SetHeadImage(user_face_file(user_id, record.face_url.c_str(), record.sex).c_str());
}

void CNodeUserItemUI::SetName(const wchar_t* name) {
    if (!name) return;
    name_ = name;
    name_label_->SetText(name);
}

void CNodeUserItemUI::SetStatus(int32_t presence, int32_t device) {
    presence_ = presence;
    device_ = device;
    avatar_changed();
}

void CNodeUserItemUI::SetHeadImage(const wchar_t* path) {
    if (!path) return;
    head_image_ = path;
    avatar_changed();
}

void CNodeUserItemUI::avatar_changed() {
    // While a layout is pending only the wish to draw is noted, so several changes before it cost
    // one drawing.
    avatar_waits_ = IsUpdateNeeded();
    if (!avatar_waits_) show_avatar();
}

void CNodeUserItemUI::SetPos(UiLib::RECT rc) {
    // The base call comes first because it performs the layout and clears the pending flag that
    // the next line tests.
    directory_row::SetPos(rc);
    if (avatar_waits_ && !IsUpdateNeeded()) {
        avatar_waits_ = false;
        show_avatar();
    }
}

void CNodeUserItemUI::show_avatar() {
    UiLib::COptionUI* avatar = GetItemButton();
    // The mark's rectangle is written in logical units, so the button's device size is converted
    // back: 60 pixels at 150% scaling become 40.
    const int width = UiLib::CDpiAware::DeviceToLogical(avatar->GetFixedWidth());
    const int height = UiLib::CDpiAware::DeviceToLogical(avatar->GetFixedHeight());
    // Painting thread only: one set of buffers serves every row.
    thread_local avatar_images images;
    member_avatar_images(images, head_image_, presence_, device_, user_id_ == own_user_id(), width, height);
    avatar->SetForeImage(images.fore.c_str());
    avatar->SetBkImage(images.back.c_str());
}

void CNodeUserItemUI::OnEventGetMemInfoChg(UiLib::EventArgs& args) {
    // Both ids must match, because a user can have a different name in each enterprise.
    if (static_cast<uint32_t>(args.wParam) != ent_id_ || static_cast<uint32_t>(args.lParam) != user_id_)
        return;
    auto* payload = static_cast<kx::event_param*>(args.lpParam);
    const auto* card =
        payload ? static_cast<const result::EnterUserInfoResult*>(payload->shared1.get()) : nullptr;
    if (!card) {
        QEL_LOG_INFO(L"CNodeUserItemUI::OnEventGetMemInfoChg(): lpParam null");
        return;
    }
    SetName(card->result.realName.c_str());
    QEL_LOG_INFO(L"CNodeUserItemUI::OnEventGetMemInfoChg(): user[%d], name[%ls]",
                 static_cast<int32_t>(user_id_), name_.c_str());
}

void CNodeUserItemUI::OnContactInfoChanged(UiLib::EventArgs& args) {
    if (static_cast<uint32_t>(args.wParam) != user_id_) return;
    // The list has just been updated, so a miss is not asked of the service again; that could
    // repeat the request with each change.
    show_user_record(user_id_, false);
}

// The user's own data comes from the user manager and not from the user list that other rows read.
void CNodeUserItemUI::OnMyInfoChanged(UiLib::EventArgs&) {
    if (user_id_ != own_user_id()) return;
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->user_mgr) return;
    std::wstring signature, face_url;
    int32_t sex = 0;
    {
        glb::iuser_mgr* own = data->user_mgr.get();
        own->lock();
        kx::interface_lock guard(own);
        if (!own->user) return;
        // Copied under the lock, so that the labels and the face file are handled after its
        // release.
        signature = kx::istr_text(own->user->signature);
        face_url = kx::istr_text(own->user->face_url);
        sex = own->user->sex;
    }
    if (!show_headship()) show_second_line(signature);
    const std::wstring face = user_face_file(user_id_, face_url.c_str(), sex);
    SetHeadImage(face.c_str());
}

}  // namespace qel::orgpane
