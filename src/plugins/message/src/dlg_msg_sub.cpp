#include "message/dlg_msg_sub.h"

#include <algorithm>
#include <uilib/event_center.h>
#include <uilib/paint_manager.h>
#include <uilib/tree_view.h>
#include <uilib/window.h>

#include "interface/event_ids.h"
#include "interface/event_param.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/notice_center_interface.h"
#include "interface/pub/ipubsession.h"
#include "interface/pub/recent_session_results.h"
#include "message/dlg_msg_contain.h"
#include "message/notice_icon_cache.h"
#include "message/plugin_services.h"
#include "message/tree_rows.h"

namespace qel::message {

namespace ev = kx::events;

namespace {

// The row last brought into view by jump_to_unread (UI thread only).
int sub_last_unread_index = -1;

void with_home(const std::function<void(homeview::ihomeview_interface&)>& call) {
    with_plugin<homeview::ihomeview_interface>(kx::module_ids::homeview, call);
}

std::wstring type_icon_url(const wchar_t* type_code) {
    glb::inotice_center_mgr* notices = notice_center();
    kx::istr* address = nullptr;
    if (notices) notices->GetTypeIconUrl(type_code, &address);
    std::wstring url = kx::istr_text(address);
    if (address) address->release();
    return url;
}

}  // namespace

void post_type_read(const std::wstring& type_code) {
    kx::imain* host = services().host;
    if (!host) return;
    auto* code = new kx::str_impl(type_code);
    kx::event_param param;
    param.obj1 = code;
    host->dispatch_sys_event(ev::type_data, ev::EVT_NOTICE_TYPE_READ, reinterpret_cast<intptr_t>(code), 0, &param);
}

dlg_msg_sub::dlg_msg_sub(dlg_msg_contain* container) : container_(container), handlers_(get_event_center()) {}

dlg_msg_sub::~dlg_msg_sub() = default;

UiLib::CDuiString dlg_msg_sub::GetSkinFile() {
    return UiLib::CDuiString(L"message/busi_notice_center.xml");
}

const UiLib::CNotifyPump::MessageMap* dlg_msg_sub::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &dlg_msg_sub::OnClick),
                                 On(L"itemselect", nullptr, &dlg_msg_sub::OnItemSelect),
                                 On(L"menu", nullptr, &dlg_msg_sub::on_menu)}};
    return &map;
}

void dlg_msg_sub::DoInitVirtualWnd() {
    if (UiLib::CControlUI* root = GetRoot()) {
        list_ = dynamic_cast<UiLib::CTreeViewUI*>(root->FindControl(L"tree_busi"));
        back_ = root->FindControl(L"btn_back");
        title_ = root->FindControl(L"lab_name");
    }
    if (list_) {
        list_->SetVisible(true);
        list_->GetListInfo()->dwHotBkColor = hot_colour;
        list_->GetListInfo()->dwSelectedBkColor = selected_colour;
        list_->GetList()->SetShiftKeptChildren(true);
    }
    register_handlers();
}

void dlg_msg_sub::register_handlers() {
    handlers_.add(ev::EVT_NOTICE_TYPE_READ, [this](UiLib::EventArgs& args) {
        QEL_TRACE_SCOPE(L"dlg_msg_sub::on_busi_notice_open()");
        if (!args.wParam) return;
        const std::wstring code = kx::istr_text(args.wParam);
        tree_busi_type_item* row = row_of(code.c_str());
        if (!row) return;
        row->update_un_read_count(0);
        QEL_LOG_DEBUG(L"dlg_msg_sub::on_busi_notice_open(): count[%d]", row->tag()->unread);
        row->tag()->unread = 0;
    });
    handlers_.add(ev::EVT_NOTICE_TYPE_ICON_READY, [this](UiLib::EventArgs& args) {
        const std::wstring code = kx::istr_text(args.wParam);
        const std::wstring path = kx::istr_text(args.lParam);
        for (tree_busi_type_item* row : rows_)
            if (row->tag() && row->tag()->id == code) row->set_picture(path.c_str());
    });
    handlers_.add(ev::EVT_NOTICE_TYPE_ICON_FAILED, [](UiLib::EventArgs&) {});
    handlers_.add(ev::EVT_DATE_CHANGED, [this](UiLib::EventArgs&) {
        for (tree_busi_type_item* row : rows_)
            if (row->tag()) row->set_time(row->tag()->time);
    });
    handlers_.add(ev::EVT_POP_ALL_MSG, [this](UiLib::EventArgs&) {
        for (tree_busi_type_item* row : rows_)
            if (row->tag()) row->update_un_read_count(0);
    });
    handlers_.add(ev::EVT_FIX_STICK_RESULT, [this](UiLib::EventArgs& args) {
        auto* result = reinterpret_cast<pub::FixStickResult*>(args.wParam);
        if (!result) {
            QEL_LOG_ERROR(L"OnEventFixStickList failed.  pFixInfo is nullptr!!!");
            return;
        }
        glb::inotice_center_mgr* notices = notice_center();
        for (const auto& entry : result->list) {
            if (entry.sessionType == 1 || entry.sessionType == 2) continue;
            kx::istr* code = nullptr;
            int32_t level = 0, state = 0;
            if (notices &&
                notices->RoleInfoToSessionInfo(entry.sessionId, static_cast<uint16_t>(entry.sessionType), &code,
                                               &level, &state) &&
                code) {
                setTop(kx::istr_text(code).c_str());
            } else {
                QEL_LOG_ERROR(L"dlg_msg_sub::OnEventFixStickList(EventArgs& args) unknown id and type, roleId=%u, "
                              L"roleType=%u",
                              entry.sessionId, entry.sessionType);
            }
            if (code) code->release();
        }
        sort_items();
    });
    handlers_.add(ev::EVT_RECENT_SESSION_UPDATE, [this](UiLib::EventArgs& args) {
        auto* update = reinterpret_cast<pub::RecentSessionUpdateImpl*>(args.wParam);
        if (!update) {
            QEL_LOG_ERROR(L"pRecentSession is nullptr");
            return;
        }
        if (update->sessionType == 1 || update->sessionType == 2) {
            QEL_LOG_INFO(L"dlg_msg_sub::OnEventRecentSessionUpdate sessionType=%d", update->sessionType);
            return;
        }
        const std::wstring code = kx::istr_text(update->typeCode);
        switch (update->option) {
        case 1:
            setTop(code.c_str());
            break;
        case 2:
            cancelTop(code.c_str());
            break;
        case 3:
            clear_type_unread(code.c_str());
            break;
        case 4:
            removeItem(code.c_str());
            break;
        default:
            break;
        }
        sort_items();
    });
    handlers_.add(ev::EVT_SESSION_CLEAR_ALL_BADGE, [this](UiLib::EventArgs&) {
        for (tree_busi_type_item* row : rows_) row->update_un_read_count(0);
    });
}

void dlg_msg_sub::Refresh(const wchar_t* group_code) {
    if (missing(group_code)) {
        QEL_LOG_INFO(L"dlg_msg_sub::Refresh(LPCTSTR groupCode) groupCode is null or empty!");
        return;
    }
    if (current_group_ == group_code) return;
    glb::inotice_center_mgr* notices = notice_center();
    data::IBizGroupInfo* group = nullptr;
    if (!notices || !notices->ReadGroup(group_code, &group) || !group) {
        if (group) group->release();
        return;
    }
    if (title_) title_->SetText(kx::istr_text(group->groupName).c_str());
    group->release();
    if (list_) list_->RemoveAll();
    rows_.clear();
    current_group_ = group_code;
    kx::ivec_dll* types = nullptr;
    if (notices->GetNoticeTypes(group_code, &types) && types) {
        std::vector<glb::itype_show_info*> shows;
        for (types->move_first(); !types->is_end(); types->move_next()) {
            auto* type = dynamic_cast<data::IBizTypeInfo*>(types->get());
            glb::itype_show_info* show = nullptr;
            if (type && notices->GetTypeShow(kx::istr_text(type->typeCode).c_str(), &show) && show)
                shows.push_back(show);
        }
        types->release();
        for (glb::itype_show_info* show : shows) {
            add_item(show);
            show->release();
        }
        sort_items();
    } else if (types) {
        types->release();
        return;
    } else {
        return;
    }
    with_home([](homeview::ihomeview_interface& home) { home.show_page(L"", 0); });
}

bool dlg_msg_sub::convertItemInfo(glb::itype_show_info* show, msg_item_info& info, int32_t& notice_kind) {
    if (!show) {
        QEL_LOG_INFO(L"dlg_msg_sub::convertItemInfo pInfo is null!");
        return false;
    }
    info.id = kx::istr_text(show->typeCode);
    info.name = kx::istr_text(show->typeName);
    info.last_text = kx::istr_text(show->latestContent);
    info.unread = show->unreadCount;
    info.time = show->sendTime;
    info.category = category_notice;
    info.picture = data_file(L"icon/busi_notice/third_app.png");
    glb::inotice_center_mgr* notices = notice_center();
    data::IBizTypeInfo* type = nullptr;
    if (!notices || !notices->ReadType(info.id.c_str(), &type) || !type) {
        if (type) type->release();
        QEL_LOG_ERROR(L"dlg_msg_sub::convertItemInfo ReadType failed!");
        return false;
    }
    kx::statebank_wrapper* data = services().global_data;
    info.pinned = data && data->recent_chat_mgr && data->recent_chat_mgr->is_session_sticked(type->roleId, type->roleType);
    type->release();
    const std::wstring url = type_icon_url(info.id.c_str());
    std::wstring cached;
    if (services().icons && services().icons->icon_path(url.c_str(), cached))
        info.picture = cached;
    else if (services().icons)
        services().icons->download(info.id.c_str(), url.c_str());
    if (show->isBiz == 0) notice_kind = sub_event;
    return true;
}

void dlg_msg_sub::add_item(glb::itype_show_info* show) {
    if (!show) {
        QEL_LOG_INFO(L"dlg_msg_sub::add_item pInfo is null!");
        return;
    }
    msg_item_info info;
    int32_t notice_kind = sub_business;
    convertItemInfo(show, info, notice_kind);
    std::unique_ptr<tree_busi_type_item> row =
        tree_busi_type_item::create_busi_row(info, notice_kind, GetPaintManager());
    if (!row || !list_) {
        QEL_LOG_ERROR(L"dlg_msg_sub::add_item pItem is null!");
        return;
    }
    if (list_->AddAt(static_cast<UiLib::CTreeNodeUI*>(row.get()), list_->GetCount()) < 0) return;
    rows_.push_back(row.release());
}

void dlg_msg_sub::sort_items() {
    std::stable_sort(rows_.begin(), rows_.end(), [](tree_busi_type_item* a, tree_busi_type_item* b) {
        const busi_row_tag* left = a->tag();
        const busi_row_tag* right = b->tag();
        if (!left || !right) return false;
        if (left->pinned != right->pinned) return left->pinned;
        return left->time > right->time;
    });
    for (size_t i = 0; i < rows_.size(); ++i) {
        set_pinned_background(*rows_[i], rows_[i]->tag() && rows_[i]->tag()->pinned);
        rows_[i]->set_order(static_cast<int>(i));
    }
    if (list_) order_tree<tree_busi_type_item>(*list_);
}

tree_busi_type_item* dlg_msg_sub::row_of(const wchar_t* type_code) const {
    if (!type_code) return nullptr;
    for (tree_busi_type_item* row : rows_)
        if (row->tag() && row->tag()->id == type_code) return row;
    return nullptr;
}

tree_busi_type_item* dlg_msg_sub::selected_row() const {
    return list_ ? dynamic_cast<tree_busi_type_item*>(list_->GetItemAt(list_->GetCurSel())) : nullptr;
}

void dlg_msg_sub::Push(const wchar_t* type_code) {
    if (missing(type_code)) {
        QEL_LOG_INFO(L"dlg_msg_sub::push(LPCTSTR typeCpde) typeCpde is null or empty!");
        return;
    }
    if (selected_type_ != type_code) {
        const wchar_t* code = type_code;
        UiLib::EventCenter::GetInstance().SendEvent(kx::ui_events::EVT_NOTICE_TYPE_PUSHED, 0, 0,
                                                    const_cast<wchar_t*>(code));
        if (container_) container_->refresh_group_unread();
    }
    glb::inotice_center_mgr* notices = notice_center();
    glb::itype_show_info* show = nullptr;
    if (!notices || !notices->GetTypeShow(type_code, &show) || !show) {
        QEL_LOG_ERROR(L"dlg_msg_sub::Push(LPCTSTR typeCpde) GetTypeShow failed, typeCode = %ls", type_code);
        return;
    }
    if (services().icons) services().icons->download(type_code, type_icon_url(type_code).c_str());
    if (tree_busi_type_item* row = row_of(type_code))
        row->update_item(kx::istr_text(show->latestContent), show->unreadCount, show->sendTime);
    else
        add_item(show);
    show->release();
    sort_items();
}

void dlg_msg_sub::ShowSpecialType(const wchar_t* type_code) {
    if (missing(type_code)) {
        QEL_LOG_INFO(L"dlg_msg_sub::ShowSpecialType(LPCTSTR typeCode) typeCode is null or empty!");
        return;
    }
    for (int i = 0; list_ && i < list_->GetCount(); ++i) {
        auto* row = dynamic_cast<tree_busi_type_item*>(list_->GetItemAt(i));
        if (row && row->tag() && row->tag()->id == type_code) {
            list_->SelectItem(i, false);
            return;
        }
    }
}

void dlg_msg_sub::open_type(const busi_row_tag& tag) {
    const std::wstring code = tag.id;
    if (tag.notice_kind == sub_business)
        with_home([&](homeview::ihomeview_interface& home) { home.show_page(code.c_str(), 10); });
    else if (tag.notice_kind == sub_event)
        with_home([&](homeview::ihomeview_interface& home) { home.show_auth_msg(code.c_str()); });
}

void dlg_msg_sub::mark_read(tree_busi_type_item* row, const wchar_t* log_format) {
    busi_row_tag* tag = row->tag();
    const std::wstring code = tag->id;
    if (tag->notice_kind == sub_business || tag->notice_kind == sub_event)
        if (glb::inotice_center_mgr* notices = notice_center()) notices->SetNoticeRead(code.c_str());
    row->update_un_read_count(0);
    if (container_) container_->refresh_group_unread();
    QEL_LOG_DEBUG(log_format, tag->unread);
    tag->unread = 0;
    post_type_read(code);
}

void dlg_msg_sub::OnItemSelect(UiLib::TNotifyUI& msg) {
    QEL_TRACE_SCOPE(L"dlg_msg_sub::OnItemSelect()");
    if (!list_ || msg.pSender != list_) return;
    tree_busi_type_item* row = selected_row();
    if (!row || !row->tag()) return;
    selected_type_ = row->tag()->id;
    open_type(*row->tag());
    mark_read(row, L"dlg_msg_sub::OnItemSelect(): count[%d]");
}

void dlg_msg_sub::OnClick(UiLib::TNotifyUI& msg) {
    if (!back_ || msg.pSender != back_) return;
    selected_type_.clear();
    if (tree_busi_type_item* row = selected_row()) {
        if (!row->tag()) return;
        mark_read(row, L"dlg_msg_sub::OnClick(): back, count[%d]");
    }
    if (container_) container_->switch_page(0, true);
}

void dlg_msg_sub::open_selected() {
    tree_busi_type_item* row = selected_row();
    if (!row || !row->tag()) return;
    const std::wstring code = row->tag()->id;
    open_type(*row->tag());
    if (glb::inotice_center_mgr* notices = notice_center()) notices->SetNoticeRead(code.c_str());
    post_type_read(code);
    if (container_) container_->refresh_group_unread();
}

void dlg_msg_sub::on_menu(UiLib::TNotifyUI& msg) {
    tree_busi_type_item* row = dynamic_cast<tree_busi_type_item*>(msg.pSender);
    if (!row) {
        if (!list_ || msg.pSender != list_) return;
        row = selected_row();
        if (!row) return;
    }
    OnItemRClick(row, msg.ptMouse);
}

void dlg_msg_sub::OnItemRClick(tree_busi_type_item* row, UiLib::POINT point) {
    if (!row) {
        QEL_LOG_INFO(L"dlg_msg_sub::OnItemRClick pItem is null!");
        return;
    }
    if (!row->tag()) {
        QEL_LOG_INFO(L"dlg_msg_sub::OnItemRClick pTag is null!");
        return;
    }
    menu_target_ = row->tag()->id;
    tree_busi_type_item* first = row_of(menu_target_.c_str());
    menu_pinned_ = first && first->tag()->pinned;
    UiLib::ClientToScreen(GetPaintManager()->GetPaintWindow(), &point);
    auto* menu = new UiLib::CMenuWnd(this);
    menu->PopupMenu(L"message/menu_chat_type.xml", point, 1, this);
}

void dlg_msg_sub::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    auto* control = static_cast<UiLib::CControlUI*>(element);
    if (!control) return;
    const std::wstring name = control->GetName().GetData();
    if ((name == L"set_top" && menu_pinned_) || (name == L"cancel_top" && !menu_pinned_) ||
        name == L"show_person_info" || name == L"add_friend" || name == L"send_msg")
        control->SetVisible(false);
}

void dlg_msg_sub::OnMenuItemClick(UiLib::LPCTSTR name) {
    if (!list_ || list_->GetCurSel() < 0 || !name) return;
    tree_busi_type_item* row = selected_row();
    if (!row) {
        QEL_LOG_ERROR(L"dlg_msg_sub::OnMenuItemClick pItem is null!");
        return;
    }
    if (!row->tag()) {
        QEL_LOG_ERROR(L"dlg_msg_sub::OnMenuItemClick pTag is null!");
        return;
    }
    const std::wstring code = row->tag()->id;
    const std::wstring command = name;
    int32_t option = 0;
    if (command == L"set_top") {
        setTop(code.c_str());
        option = 1;
    } else if (command == L"cancel_top") {
        cancelTop(code.c_str());
        option = 2;
    } else if (command == L"remove_msg") {
        removeItem(code.c_str());
        option = 4;
    } else {
        QEL_LOG_ERROR(L"dlg_msg_sub::OnMenuItemClick unvalid menu item click!");
        return;
    }
    glb::inotice_center_mgr* notices = notice_center();
    data::IBizTypeInfo* type = nullptr;
    if (!notices || !notices->ReadType(code.c_str(), &type) || !type) {
        if (type) type->release();
        QEL_LOG_ERROR(L"dlg_msg_sub::OnMenuItemClick ReadType failed, typeCode=%ls!", code.c_str());
        return;
    }
    const uint32_t role_id = static_cast<uint32_t>(type->roleId);
    const uint32_t role_type = type->roleType;
    type->release();
    const bool sent = with_plugin<pub::IPubSession>(kx::module_ids::svcbridge, [&](pub::IPubSession& session) {
        session.RecentSessionMaintain(role_id, role_type, static_cast<parlo::types::RecentSessionOption>(option));
    });
    if (sent)
        sort_items();
    else
        QEL_LOG_ERROR(L"query_interface_ex idll.svcbridge.dll by IPubSession failed!!!");
}

void dlg_msg_sub::setTop(const wchar_t* type_code) {
    if (!type_code) {
        QEL_LOG_ERROR(L"dlg_msg_sub::setTop(LPCTSTR typeCode) typeCode is null!");
        return;
    }
    if (tree_busi_type_item* row = row_of(type_code)) row->tag()->pinned = true;
}

void dlg_msg_sub::cancelTop(const wchar_t* type_code) {
    if (!type_code) {
        QEL_LOG_ERROR(L"dlg_msg_sub::cancelTop(LPCTSTR typeCode) typeCode is null!");
        return;
    }
    if (tree_busi_type_item* row = row_of(type_code)) row->tag()->pinned = false;
}

void dlg_msg_sub::removeItem(const wchar_t* type_code) {
    if (!type_code) {
        QEL_LOG_ERROR(L"dlg_msg_sub::removeItem() typeCode is null!");
        return;
    }
    tree_busi_type_item* row = row_of(type_code);
    if (!row) return;
    rows_.erase(std::remove(rows_.begin(), rows_.end(), row), rows_.end());
    if (list_) list_->Remove(row);
}

void dlg_msg_sub::clear_type_unread(const wchar_t* type_code) {
    if (!type_code) {
        QEL_LOG_ERROR(L"dlg_msg_sub::clear_type_unread(LPCTSTR typeCode) typeCode is null!");
        return;
    }
    if (tree_busi_type_item* row = row_of(type_code)) row->update_un_read_count(0);
}

void dlg_msg_sub::refresh_type_names() {
    glb::inotice_center_mgr* notices = notice_center();
    for (tree_busi_type_item* row : rows_) {
        data::IBizTypeInfo* type = nullptr;
        if (notices && row->tag() && notices->ReadType(row->tag()->id.c_str(), &type) && type)
            row->set_name(kx::istr_text(type->typeName).c_str());
        if (type) type->release();
    }
}

void dlg_msg_sub::jump_to_unread() {
    if (!list_ || rows_.empty()) return;
    int first = -1, last = -1;
    for (int i = 0; i < list_->GetCount(); ++i) {
        auto* row = dynamic_cast<tree_busi_type_item*>(list_->GetItemAt(i));
        if (!row || row->unread() <= 0) continue;
        if (first < 0) first = i;
        last = i;
    }
    if (first < 0) {
        list_->GetList()->HomeUp();
        sub_last_unread_index = -1;
        return;
    }
    int target = first;
    if (first != last && sub_last_unread_index >= first && sub_last_unread_index < last) {
        for (int i = sub_last_unread_index + 1; i <= last; ++i) {
            auto* row = dynamic_cast<tree_busi_type_item*>(list_->GetItemAt(i));
            if (row && row->unread() > 0) {
                target = i;
                break;
            }
        }
    }
    list_->EnsureVisible(target);
    sub_last_unread_index = target;
}

void dlg_msg_sub::unselect_all() {
    if (list_) list_->SelectItem(-1);
}

}  // namespace qel::message
