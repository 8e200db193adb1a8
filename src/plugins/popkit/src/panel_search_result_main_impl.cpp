#include "popkit/search/panel_search_result_main_impl.h"

#include <limits>
#include <uilib/button.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/tree_view.h>

#include "interface/containers.h"
#include "interface/event_ids.h"
#include "interface/host_plugin_interfaces.h"
#include "interface/info_card_interface.h"
#include "interface/istr.h"
#include "interface/local_search_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/notice_center_interface.h"
#include "interface/notice_interface.h"
#include "interface/pub/iim_im.h"
#include "interface/pub/iimsearchengine.h"
#include "interface/pub/message_record_results.h"
#include "interface/talkpane_interface.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

constexpr int32_t kInfoLevel = QEL_BUG | QEL_LM_INFO;
constexpr int32_t kErrorLevel = QEL_BUG | QEL_LM_ERROR;
constexpr uint32_t kMemberLimit = 20;
constexpr uint8_t kMessageSessions = 50;
constexpr int kGroupHeaderHeight = 24;

std::wstring search_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"search", key).GetData();
}

std::wstring count_text(uint32_t count) {
    UiLib::CDuiString text;
    text.Format(search_text(L"chat_record_count").c_str(), static_cast<int>(count));
    return text.GetData();
}

glb::isearch_info* hit_at(kx::ivec_dll& found) {
    return dynamic_cast<glb::isearch_info*>(found.get());
}
template <class Map>
glb::isearch_info* hit_at(Map& found) {
    return dynamic_cast<glb::isearch_info*>(found.value());
}

// The hits of one local-search container, in its order.
template <class Container>
void take_hits(Container* found, search_result_list& into) {
    if (!found) return;
    kx::iface_holder<Container> held(found);
    for (found->move_first(); !found->is_end(); found->move_next())
        if (glb::isearch_info* hit = hit_at(*found)) into.push_back(hit_of(*hit));
}

template <class Row>
Row* row_around(UiLib::CControlUI* control) {
    for (; control; control = control->GetParent())
        if (auto* row = dynamic_cast<Row*>(control)) return row;
    return nullptr;
}

void show_toolbutton(tree_search_item* row, bool shown) {
    if (!row) return;
    if (UiLib::CControlUI* tools = row->find_control(L"layout_toolbutton")) tools->SetVisible(shown);
}

}  // namespace

panel_search_result_main_impl::~panel_search_result_main_impl() = default;

const UiLib::CNotifyPump::MessageMap* panel_search_result_main_impl::GetMessageMap() const {
    static const MessageMap map{panel_search_result_impl::GetMessageMap(),
                                {On(L"click", nullptr, &panel_search_result_main_impl::on_click),
                                 On(L"itemselect", nullptr, &panel_search_result_main_impl::on_item_select)}};
    return &map;
}

void panel_search_result_main_impl::DoInitVirtualWnd() {
    panel_search_result_impl::DoInitVirtualWnd();
    if (!subscriptions_.empty()) return;
    const auto subscribe = [this](UiLib::UINT id, std::function<void(UiLib::EventArgs&)> run) {
        subscriptions_.push_back(std::make_unique<module_subscription>(id, std::move(run)));
    };
    subscribe(EVT_SEARCH_ITEM_OPEN, [this](UiLib::EventArgs& args) { on_search_sel(args); });
    subscribe(EVT_SEARCH_ITEM_KEY,
              [this](UiLib::EventArgs& args) { on_key(static_cast<uint32_t>(args.wParam)); });
    subscribe(kx::events::EVT_SEARCH_MESSAGE_BY_TOTAL_SUCCESS,
              [this](UiLib::EventArgs& args) { on_message_totals(args, true); });
    subscribe(kx::events::EVT_SEARCH_MESSAGE_BY_TOTAL_FAILED,
              [this](UiLib::EventArgs& args) { on_message_totals(args, false); });
    subscribe(kx::events::EVT_SEARCH_GROUP_MEMBER_RESULT,
              [this](UiLib::EventArgs& args) { on_group_members(args); });
}

tree_search_item_group* panel_search_result_main_impl::header_of(search_group group) const {
    return headers_[group];
}

void panel_search_result_main_impl::search(const wchar_t* key) {
    if (!key || !*key) {
        QEL_LOG(kInfoLevel, L"panel_search_result_main_impl::search(LPCTSTR key) key is null or empty!");
        return;
    }
    remove_all_rows();
    headers_.fill(nullptr);
    reset();
    auto* engine =
        ask_module<pub::IImSearchEngine>(kx::module_ids::svcbridge, pub::IImSearchEngine::interface_name);
    if (!engine) {
        QEL_LOG(kErrorLevel, L"panel_search_result_main_impl::search(LPCTSTR key) query iSearch is failed!");
        return;
    }
    member_request_ = message_request_ = -1;
    members_arrived_ = messages_arrived_ = false;
    parlo::types::SearchParam param;
    param.keyword = key;
    param.limit = kMemberLimit;
    param.pinyin = param.initial = true;
    member_request_ = engine->SearchGroupMember(param, 0);
    engine->release();
    if (glb::ilocal_search* local = local_search()) {
        kx::istr2dll_map* persons = nullptr;
        kx::ivec_dll* departs = nullptr;
        kx::iint2dll_map* tribes = nullptr;
        local->search_all(key_.c_str(), &persons, &departs, &tribes, 0);
        take_hits(persons, lists_[search_group_person]);
        take_hits(departs, lists_[search_group_depart]);
        take_hits(tribes, lists_[search_group_tribe]);
        for (search_group group : {search_group_person, search_group_depart, search_group_tribe})
            sort_hits(lists_[group]);
        searchChatRecord();
        searchFuntion(key_.c_str());
        for (search_group group :
             {search_group_depart, search_group_person, search_group_tribe, search_group_funtion})
            fill_result(group, make_header(group), true);
        if (tree_ && tree_->GetCount() > 0) update_visibility(false);
    }
    UiLib::EventCenter::GetInstance().PostEvent(EVT_SEARCH_FOCUS_EDIT);
}

void panel_search_result_main_impl::searchChatRecord() {
    if (key_.empty()) {
        QEL_LOG(kInfoLevel, L"panel_search_result_main_impl::searchChatRecord key is null or empty!");
        return;
    }
    auto* im = ask_module<pub::IImIm>(kx::module_ids::svcbridge, kx::interface_names::IImIm);
    if (!im) {
        QEL_LOG(kErrorLevel, L"panel_search_result_main_impl::searchChatRecord query IImIm failed!");
        return;
    }
    message_request_ =
        im->SearchMessageByTotal(0, key_, 0, std::numeric_limits<uint64_t>::max(), kMessageSessions, false);
    message_key_ = key_;
    im->release();
}

void panel_search_result_main_impl::searchFuntion(const wchar_t* key) {
    if (!key || !*key) {
        QEL_LOG(kInfoLevel, L"panel_search_result_main_impl::searchFuntion key is null or empty!");
        return;
    }
    glb::ilocal_search* local = local_search();
    if (!local) return;
    search_result_list& list = lists_[search_group_funtion];
    const auto match = [&](const std::wstring& text, std::wstring& matched) {
        wchar_t buffer[200] = {};
        const int32_t kind = local->search_one(key, text.c_str(), buffer);
        matched = buffer;
        return kind;
    };
    const auto add = [&](int32_t kind, std::wstring id, const std::wstring& name, std::wstring matched,
                         int32_t chat) {
        auto hit = std::make_unique<search_result_info>();
        hit->id = std::move(id);
        hit->name = hit->full = name;
        hit->match_type = kind;
        hit->key = std::move(matched);
        hit->chatType = chat;
        list.push_back(std::move(hit));
    };
    const std::wstring device = UiLib::CLanguageUI::GetString(L"main", L"my_device").GetData();
    std::wstring matched;
    if (const int32_t kind = match(device, matched); kind != e_match_type_none)
        add(kind, L"", device, matched, kChatMyDevice);
    kx::statebank_wrapper* data = services().global_data;
    glb::inotice_center_mgr* notices = data ? data->notice_center.get() : nullptr;
    if (!notices) return;
    kx::ivec_dll* groups = nullptr;
    if (notices->GetAllGroups(&groups) && groups) {
        kx::iface_holder<kx::ivec_dll> held(groups);
        for (groups->move_first(); !groups->is_end() && list.size() < kGroupListFull; groups->move_next()) {
            auto* group = dynamic_cast<data::IBizGroupInfo*>(groups->get());
            if (!group) continue;
            const std::wstring name = kx::istr_text(group->groupName), code = kx::istr_text(group->groupCode);
            const int32_t kind = match(name, matched);
            if (kind != e_match_type_none && notices->IsShowType(code.c_str()))
                add(kind, code, name, matched, kFunBusiGroup);
        }
    }
    kx::ivec_dll* types = nullptr;
    if (list.size() < kGroupListFull && notices->GetShowTypes(&types) && types) {
        kx::iface_holder<kx::ivec_dll> held(types);
        for (types->move_first(); !types->is_end() && list.size() < kGroupListFull; types->move_next()) {
            auto* type = dynamic_cast<data::IBizTypeInfo*>(types->get());
            if (!type) continue;
            const std::wstring name = kx::istr_text(type->typeName);
            if (const int32_t kind = match(name, matched); kind != e_match_type_none)
                add(kind, kx::istr_text(type->typeCode), name, matched, kFunBusiType);
        }
    }
}

tree_search_item_group* panel_search_result_main_impl::make_header(search_group group) {
    if (lists_[group].empty() || !tree_) return nullptr;
    static UiLib::CDialogBuilder builder;
    auto* header = new tree_search_item_group(group);
    if (!header->build_row(builder, L"popkit/search/tree_search_group_item.xml", GetPaintManager(), this)) {
        delete header;
        return nullptr;
    }
    header->GetFolderButton()->SetVisible(false);
    header->GetItemButton()->SetVisible(false);
    header->GetCheckBox()->SetVisible(false);
    header->SetFixedHeight(kGroupHeaderHeight);
    if (UiLib::CControlUI* caption = header->find_control(L"search_group_name"))
        caption->SetText(search_text(search_group_caption_key(group)).c_str());
    auto tag = std::make_unique<search_item_tag>();
    tag->type = search_item_group_header;
    header->set_tag_record(std::move(tag));
    if (tree_->AddAt(static_cast<UiLib::CTreeNodeUI*>(header), tree_->GetCount()) < 0) {
        delete header;
        return nullptr;
    }
    headers_[group] = header;
    return header;
}

void panel_search_result_main_impl::on_group_members(UiLib::EventArgs& args) {
    auto* result = reinterpret_cast<pub::ISearchGroupMemberResult*>(args.wParam);
    if (!result || member_request_ < 0 ||
        static_cast<int64_t>(static_cast<uint32_t>(args.lParam)) != member_request_)
        return;
    members_arrived_ = true;
    search_result_list& tribes = lists_[search_group_tribe];
    const bool persons_were_empty = lists_[search_group_person].empty();
    const bool tribes_were_empty = tribes.empty();
    bool persons_full = lists_[search_group_person].size() >= kGroupListFull;
    for (const parlo::types::SearchGroupMemberInfo& found : result->result) {
        if (persons_full && tribes.size() >= kGroupListFull) break;
        add_member_hits(found, &persons_full);
        const std::wstring id = std::to_wstring(found.group.groupNumber);
        bool listed = false;
        for (const auto& hit : tribes) listed = listed || hit->id == id;
        if (tribes.size() >= kGroupListFull || listed) continue;
        auto hit = std::make_unique<search_result_info>();
        hit->id = id;
        hit->name = found.group.name;
        hit->face = found.group.avatar;
        hit->match_type = 3;
        if (!found.members.empty()) {
            const parlo::types::GroupMember& first = found.members.front();
            const std::wstring member = first.nickName.empty() ? first.memberAlias : first.nickName;
            hit->extra = hit->full = search_text(L"contain") + member;
            if (glb::ilocal_search* local = local_search()) {
                wchar_t matched[200] = {};
                if (local->search_one(key_.c_str(), member.c_str(), matched) != e_match_type_none)
                    hit->key = matched;
            }
        }
        tribes.push_back(std::move(hit));
    }
    refill_member_groups(persons_were_empty, tribes_were_empty);
    update_visibility(members_arrived_ && messages_arrived_);
}

void panel_search_result_main_impl::refill_member_groups(bool persons_were_empty, bool tribes_were_empty) {
    for (auto [group, was_empty] : {std::pair{search_group_person, persons_were_empty},
                                    std::pair{search_group_tribe, tribes_were_empty}}) {
        sort_hits(lists_[group]);
        tree_search_item_group* header = headers_[group];
        if (!header && was_empty) header = make_header(group);
        if (header) fill_result(group, header, true);
    }
}

void panel_search_result_main_impl::on_message_totals(UiLib::EventArgs& args, bool success) {
    if (message_request_ < 0 || static_cast<int64_t>(static_cast<uint32_t>(args.wParam)) != message_request_)
        return;
    messages_arrived_ = true;
    message_request_ = -1;
    auto* totals = success ? reinterpret_cast<pub::IGetMsgTocalInfo*>(args.lParam) : nullptr;
    if (success && !totals) return;
    if (totals) {
        auto* chats = ask_module<talkpane::talkpane_interface>(kx::module_ids::talkpane,
                                                               talkpane::talkpane_interface::interface_name);
        const std::wstring own = std::to_wstring(my_user_id());
        search_result_list& list = lists_[search_group_chat_record];
        for (const parlo::types::SessionMessageCount& entry :
             static_cast<pub::GetMsgTocalInfoImpl*>(totals)->totals) {
            auto hit = std::make_unique<search_result_info>();
            hit->id = hit->name = hit->full = std::to_wstring(entry.sessionId);
            hit->chatType = entry.sessionType == 1   ? (hit->id == own ? kChatMyDevice : kChatPerson)
                            : entry.sessionType == 3 ? kFunBusiType
                                                     : kChatTribe;
            if (chats && entry.message) {
                chats->GetNotifyMsgText(entry.message, hit->extra);
            } else {
                hit->extra = count_text(entry.count);
            }
            hit->match_type = 3;
            hit->count = entry.count;
            hit->key = message_key_;
            if (entry.count < 2) {
                hit->key = key_in_text(hit->extra, message_key_);
                if (hit->extra.empty() || message_key_.empty())
                    QEL_LOG(kInfoLevel,
                            L"panel_search_result_main_impl::makeKeyLight content is null or empty!");
            } else {
                hit->extra = count_text(entry.count);
            }
            list.push_back(std::move(hit));
        }
        if (chats) chats->release();
        fill_result(search_group_chat_record, make_header(search_group_chat_record), true);
    }
    update_visibility(members_arrived_ && messages_arrived_);
}

void panel_search_result_main_impl::DoOpenSearchItem(const search_item_tag* tag) {
    if (!tag) {
        QEL_LOG(kInfoLevel, L"panel_search_result_main_impl::DoOpenSearchItem pTag is null!");
        return;
    }
    QEL_LOG(kInfoLevel, L"panel_search_result_main_impl::DoOpenSearchItem type=%d, id=%ls!",
            static_cast<int>(tag->type), tag->id.c_str());
    const auto chat = [](const std::function<void(talkpane::talkpane_interface&)>& use) {
        with_module<talkpane::talkpane_interface>(kx::module_ids::talkpane,
                                                  talkpane::talkpane_interface::interface_name, use);
    };
    const auto notices = [](const std::function<void(message::imessage_interface&)>& use) {
        with_module<message::imessage_interface>(
            kx::module_ids::message, message::imessage_interface::interface_name,
            [&](message::imessage_interface& centre) {
                UiLib::EventCenter::GetInstance().SendEvent(kx::events::EVT_SELECT_MAIN_TAB, 0, 0,
                                                            const_cast<wchar_t*>(L"message"));
                use(centre);
            });
    };
    const std::wstring id = tag->id, key = tag->key;
    switch (tag->type) {
        case search_item_person:
            chat([&](talkpane::talkpane_interface& c) { c.OpenChat(e_single_chat, id.c_str(), 0, nullptr); });
            break;
        case search_item_tribe:
            chat([&](talkpane::talkpane_interface& c) { c.OpenChat(e_tribe_chat, id.c_str(), 0, nullptr); });
            break;
        case search_item_my_device: {
            const std::wstring own = std::to_wstring(my_user_id());
            chat([&](talkpane::talkpane_interface& c) { c.OpenChat(e_d2d_chat, own.c_str(), 0, nullptr); });
            break;
        }
        case search_item_depart:
            UiLib::EventCenter::GetInstance().PostEvent(
                kx::ui_events::EVT_SHOW_DEPARTMENT,
                static_cast<UiLib::WPARAM>(static_cast<uint32_t>(tag->value)), 0,
                std::make_shared<std::wstring>(tag->second_id));
            break;
        case search_item_busi_type:
            notices([&](message::imessage_interface& centre) { centre.ShowNotice(id.c_str()); });
            break;
        case search_item_busi_group:
            notices([&](message::imessage_interface& centre) {
                centre.ShowNotice(id.c_str());
                centre.RefreshSub(id.c_str());
            });
            break;
        case search_item_chat_person:
        case search_item_chat_tribe:
        case search_item_chat_my_device: {
            const echat_type type = tag->type == search_item_chat_person  ? e_single_chat
                                    : tag->type == search_item_chat_tribe ? e_tribe_chat
                                                                          : e_d2d_chat;
            chat([&](talkpane::talkpane_interface& c) { c.OpenChatBySearch(type, id.c_str(), key.c_str()); });
            break;
        }
        default:
            break;
    }
}

UiLib::CTreeNodeUI* panel_search_result_main_impl::current_row() const {
    if (!tree_ || tree_->GetCurSel() < 0) return nullptr;
    return dynamic_cast<UiLib::CTreeNodeUI*>(tree_->GetItemAt(tree_->GetCurSel()));
}

void panel_search_result_main_impl::open_current_and_close() {
    if (auto* row = dynamic_cast<tree_search_item*>(current_row())) DoOpenSearchItem(row->tag());
    reset();
    UiLib::EventCenter::GetInstance().PostEvent(EVT_SEARCH_CLOSE);
}

void panel_search_result_main_impl::on_key(uint32_t key) {
    UiLib::CTreeNodeUI* current = current_row();
    if (!current) return;
    if (key == UiLib::VK_RETURN) {
        auto* row = dynamic_cast<tree_search_item*>(current);
        if (!row) return;
        if (GetRoot() && GetRoot()->IsVisible()) DoOpenSearchItem(row->tag());
        reset();
        UiLib::EventCenter::GetInstance().PostEvent(EVT_SEARCH_CLOSE);
    } else if (key == UiLib::VK_UP || key == UiLib::VK_DOWN) {
        const int step = key == UiLib::VK_UP ? -1 : 1;
        for (int i = tree_->GetCurSel() + step; i >= 0 && i < tree_->GetCount(); i += step) {
            if (dynamic_cast<tree_search_item*>(tree_->GetItemAt(i))) {
                tree_->SelectItem(i, false);
                return;
            }
        }
    }
}

void panel_search_result_main_impl::on_search_sel(UiLib::EventArgs&) {
    if (!tree_ || tree_->GetCurSel() < 0) {
        QEL_LOG(kInfoLevel, L"panel_search_result_main_impl::on_search_sel(): GetCurSel -1");
        return;
    }
    auto* row = dynamic_cast<tree_search_item*>(current_row());
    if (!row) {
        QEL_LOG(kInfoLevel, L"panel_search_result_main_impl::on_search_sel(): pItem is null!");
        return;
    }
    if (!row->tag()) {
        QEL_LOG(kInfoLevel, L"panel_search_result_main_impl::on_search_sel(): pTag is null!");
        return;
    }
    open_current_and_close();
}

void panel_search_result_main_impl::on_click(UiLib::TNotifyUI& msg) {
    if (msg.pSender->GetName() == L"treebtn_open_infocard") {
        auto* row = row_around<tree_search_item>(msg.pSender);
        if (!row || row->type() != search_item_person) return;
        const std::wstring id = row->id();
        const bool member = row->ent_member;
        with_module<dlg_info_card_interface>(
            kx::module_ids::popkit, dlg_info_card_interface::interface_name,
            [&](dlg_info_card_interface& cards) { cards.show_user_card(id.c_str(), member ? 1 : 0); });
        return;
    }
    if (auto* header = row_around<tree_search_item_group>(msg.pSender)) show_more(*header);
}

void panel_search_result_main_impl::show_more(tree_search_item_group& header) {
    const search_group group = header.group();
    search_result_list& list = lists_[group];
    for (size_t i = 3; i < list.size(); ++i) add_item(group, list[i].get(), last_rows_[group], true);
    if (tree_) tree_->SelectItem(tree_->GetItemIndex(&header), false);
    if (UiLib::CControlUI* more = header.find_control(L"search_group_more")) more->SetVisible(false);
}

void panel_search_result_main_impl::on_item_select(UiLib::TNotifyUI& msg) {
    if (msg.pSender != tree_) return;
    auto* row = dynamic_cast<tree_search_item*>(current_row());
    if (!row || row->type() != search_item_person) return;
    if (toolbutton_row_ && toolbutton_row_ != row) show_toolbutton(toolbutton_row_, false);
    show_toolbutton(row, row->IsSelected());
    toolbutton_row_ = row;
}

}  // namespace qel::popkit
