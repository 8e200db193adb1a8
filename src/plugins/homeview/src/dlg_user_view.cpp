/*
 * Pops up a small card for one user at the mouse cursor, with name, signature, face and buttons to
 * chat, call, add as friend or see details. open_user_view creates the window first and then calls
 * set_user, which fills the controls and subscribes to face changes. Button clicks are passed to
 * other plugins with the stored id. The card closes when it loses activation and deletes itself
 * once its window is gone.
 */
#include "homeview/dlg_user_view.h"

#include <cwchar>
#include <uilib/button.h>
#include <uilib/label.h>
#include <uilib/window.h>

#include "homeview/face_files.h"
#include "homeview/plugin_services.h"
#include "interface/callpad_interface.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/info_card_interface.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/module_ids.h"
#include "interface/talkpane_interface.h"

namespace qel::homeview {

namespace {

namespace ev = kx::events;

// Parses the decimal id used for lookups and comparisons: "10086" gives 10086, text without
// leading digits gives 0.
uint32_t number_of(const std::wstring& id) {
    return static_cast<uint32_t>(std::wcstoul(id.c_str(), nullptr, 10));
}

// Asks the module for its interface T, runs `use` with it and gives it back; nothing when the
// module or the interface is missing.
template <class T, class Use>
void with_plugin(const wchar_t* module_id, Use use) {
    // The reference is released as soon as `use` returns, so the callable must not keep it for
    // later.
    if (T* found = find_plugin<T>(module_id)) {
        use(*found);
        found->release();
    }
}

}  // namespace

// The event center is given the address of this member, so the same object serves for registering
// and removing, and it has to outlive the registration.
dlg_user_view::dlg_user_view() {
    face_handler_ = [this](UiLib::EventArgs& args) { on_face_changed(args); };
}

dlg_user_view::~dlg_user_view() {
    // Both registrations must go before the member dies, or a later face event would call into a
    // freed card.
    get_event_center().RemoveEvent(ev::EVT_MY_FACE_CHANGED, &face_handler_);
    get_event_center().RemoveEvent(ev::EVT_USER_FACE_CHANGED, &face_handler_);
}

UiLib::CDuiString dlg_user_view::GetSkinFile() {
    return UiLib::CDuiString(L"homeview/dlg_user_view.xml");
}

const UiLib::CNotifyPump::MessageMap* dlg_user_view::GetMessageMap() const {
    static const MessageMap map{WindowImplBase::GetMessageMap(),
                                {On(L"windowinit", nullptr, &dlg_user_view::OnWindowInit)}};
    return &map;
}

UiLib::LRESULT dlg_user_view::HandleMessage(UiLib::UINT msg, UiLib::WPARAM wparam, UiLib::LPARAM lparam) {
    // The low word of wparam carries the activation state and the high word the minimised flag,
    // hence the mask. The message still goes on to the base class after Close.
    if (msg == UiLib::WM_ACTIVATE && (wparam & 0xFFFF) == UiLib::WA_INACTIVE) Close(1);
    return WindowImplBase::HandleMessage(msg, wparam, lparam);
}

void dlg_user_view::OnFinalMessage(UiLib::HWND window) {
    WindowImplBase::OnFinalMessage(window);
    // One pop-up per click: each frees itself with its window.
    delete this;
}

void dlg_user_view::set_user(const std::wstring& id, const std::wstring& name) {
    id_ = id;
    name_ = name;
    auto* data = services().global_data;
    const uint32_t user = number_of(id);
    const bool me = user == my_user_id();
    const bool friend_of_mine = data && data->buddy_mgr && data->buddy_mgr->FindFriend(user);
    UiLib::CPaintManagerUI& manager = GetPaintManager();
    UiLib::CControlUI* send = manager.FindControl(L"btn_send_msg");
    UiLib::CControlUI* send_other = manager.FindControl(L"btn_send_msg1");
    UiLib::CControlUI* add_friend = manager.FindControl(L"btn_add_friend");
    // Exactly one of the two send buttons is visible. A friend gets btn_send_msg alone; a stranger
    // gets btn_send_msg1 together with btn_add_friend; the user's own card shows btn_send_msg, but
    // disabled.
    const bool known = friend_of_mine || me;
    if (send) send->SetVisible(known);
    if (send_other) send_other->SetVisible(!known);
    if (add_friend) add_friend->SetVisible(!known);
    if (send && me) send->SetEnabled(false);

    // An empty reference and sex 1 stay in force when no user record is found; the face path is
    // still requested with them, so the card can show a picture without a record.
    std::wstring face_ref;
    int32_t sex = 1;
    glb::iuser_info* copy = nullptr;
    if (data && data->user_lst_mgr && data->user_lst_mgr->get_user_copy(user, &copy, true) && copy) {
        if (UiLib::CControlUI* sign = manager.FindControl(L"sign")) {
            const std::wstring signature = kx::istr_text(copy->signature);
            sign->SetText(signature.c_str());
            sign->SetToolTip(signature.c_str());
        }
        face_ref = kx::istr_text(copy->face_url);
        sex = copy->sex;
        // The signature, face reference and sex have been taken out by now; copy must not be
        // touched after this.
        copy->release();
    }
    if (data && data->common_data_mgr) {
        kx::istr* path = nullptr;
        data->common_data_mgr->get_user_face_path(id.c_str(), face_ref.c_str(), sex, &path);
        if (path) {
            set_face(L"file='" + face_image_file(kx::istr_text(path)) + L"'");
            path->release();
        }
    }
    if (UiLib::CControlUI* label = manager.FindControl(L"name")) label->SetText(name.c_str());
    // Registered after the id is stored, since on_face_changed compares each event's user with it.
    get_event_center().RegisterEvent(ev::EVT_MY_FACE_CHANGED, &face_handler_);
    get_event_center().RegisterEvent(ev::EVT_USER_FACE_CHANGED, &face_handler_);
}

void dlg_user_view::set_face(const std::wstring& image) {
    if (UiLib::CControlUI* face = GetPaintManager().FindControl(L"user_face")) face->SetBkImage(image.c_str());
}

void dlg_user_view::OnWindowInit(UiLib::TNotifyUI&) {
    if (UiLib::CControlUI* send = GetPaintManager().FindControl(L"btn_send_msg")) send->SetFocus();
}

void dlg_user_view::OnClick(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName().str();
    if (name == L"btn_user_info") {
        with_plugin<popkit::dlg_info_card_interface>(kx::module_ids::popkit,
                                                    [&](auto& cards) { cards.show_user_card(id_.c_str(), 0); });
    } else if (name == L"btn_call") {
        // The plugins take the id as text, which is why id_ is kept as the original string and not
        // as a number.
        with_plugin<callpad::icallpad>(kx::module_ids::callpad, [&](auto& phone) { phone.voice_call(id_.c_str()); });
    } else if (name == L"btn_send_msg" || name == L"btn_send_msg1") {
        with_plugin<talkpane::talkpane_interface>(
            kx::module_ids::talkpane, [&](auto& chat) { chat.OpenChat(e_single_chat, id_.c_str(), 0, nullptr); });
    } else if (name == L"btn_add_friend") {
        with_plugin<peoplepane::ipeoplepane>(kx::module_ids::peoplepane,
                                             [&](auto& people) { people.show_search_buddy(id_.c_str()); });
    }
}

void dlg_user_view::on_face_changed(UiLib::EventArgs& args) {
    // The event for one's own face is matched against my_user_id(); the other event carries the
    // user number in wParam. In both cases lParam holds the path of the new face, and a null one
    // leaves the current picture alone.
    const uint32_t user = args.id == static_cast<UiLib::UINT>(ev::EVT_MY_FACE_CHANGED)
                              ? my_user_id()
                              : static_cast<uint32_t>(args.wParam);
    if (user != number_of(id_) || !args.lParam) return;
    set_face(face_image_file(kx::istr_text(args.lParam)));
}

void open_user_view(const std::wstring& id, const std::wstring& name) {
    UiLib::POINT cursor{0, 0};
    UiLib::GetCursorPos(&cursor);
    // After a successful Create nobody else owns the card: OnFinalMessage deletes it. Only the
    // failure path deletes it here.
    auto* view = new dlg_user_view;
    if (!view->Create(nullptr, L"",
                      UiLib::WS_POPUP | UiLib::WS_VISIBLE | UiLib::WS_CAPTION | UiLib::WS_SYSMENU |
                          UiLib::WS_CLIPCHILDREN | UiLib::WS_CLIPSIBLINGS,
                      UiLib::WS_EX_TOOLWINDOW, cursor.x, cursor.y)) {
        delete view;
        return;
    }
    // set_user looks controls up by name, so it can only run after Create has built the window.
    view->set_user(id, name);
    view->MoveWindow(cursor.x, cursor.y);
    view->ShowWindow(true, true);
}

}  // namespace qel::homeview
