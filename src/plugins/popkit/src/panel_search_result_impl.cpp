#include "popkit/search/panel_search_result_impl.h"

#include <uilib/button.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/paint_manager.h>
#include <uilib/tree_view.h>

#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/istr.h"
#include "interface/local_search_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "popkit/check_boxes.h"
#include "popkit/plugin_services.h"
#include "popkit/user_faces.h"

namespace qel::popkit {

namespace {

constexpr int32_t kInfoLevel = QEL_BUG | QEL_LM_INFO;
constexpr int kRowHeight = 60;
constexpr int kDottedLine = 10;

std::wstring search_text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"search", key).GetData();
}

std::wstring data_file(const wchar_t* name) {
    kx::imain* host = services().host;
    const wchar_t* data = host ? host->get_path(kx::path_data) : nullptr;
    return std::wstring(data ? data : L"") + name;
}

uint32_t number_of(const std::wstring& text) {
    return static_cast<uint32_t>(std::wcstoul(text.c_str(), nullptr, 10));
}

// A copy of cached group `id` (the caller's reference), null when it is not cached.
glb::itribe_info* tribe_copy(const std::wstring& id) {
    kx::statebank_wrapper* data = services().global_data;
    glb::itribe_info* copy = nullptr;
    if (!data || !data->tribe_mgr || !data->tribe_mgr->get_tribe_copy(number_of(id), &copy)) return nullptr;
    return copy;
}

std::wstring group_face_file(const std::wstring& id, const std::wstring& face) {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->common_data_mgr) return {};
    wchar_t buffer[512] = {};
    data->common_data_mgr->get_group_face_file(static_cast<int32_t>(number_of(id)), face.c_str(), buffer);
    return buffer;
}

// The person's face file and name: the hit's face (gender 1) when given, else the user list's
// record; a user the list does not know falls back to the employee record and gender 1.
std::wstring person_face(const std::wstring& id, const std::wstring& face, std::wstring* name = nullptr) {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->common_data_mgr) return {};
    std::wstring reference = face;
    int32_t sex = 1;
    bool known = false;
    if (reference.empty() && data->user_lst_mgr) {
        glb::iuser_lst_mgr* users = data->user_lst_mgr.get();
        users->lock();
        kx::interface_lock hold(users);
        if (glb::iuser_info* record = users->find_user(number_of(id), true, true)) {
            known = true;
            reference = kx::istr_text(record->face_url);
            sex = record->sex;
            if (name) *name = kx::istr_text(record->nickname);
        }
    }
    if (!known && name && name->empty() && data->enterprise_mgr)
        *name = data->enterprise_mgr->get_member_real_name(0, number_of(id));
    kx::istr* path = nullptr;
    data->common_data_mgr->get_user_face_path(id.c_str(), reference.c_str(), sex, &path);
    std::wstring file = kx::istr_text(path);
    if (path) path->release();
    return file;
}

bool is_ent_member(const std::wstring& id) {
    kx::statebank_wrapper* data = services().global_data;
    return data && data->enterprise_mgr && data->enterprise_mgr->is_member_in_any_ent(number_of(id));
}

std::wstring ent_name(uint32_t ent_id) {
    glb::ienterprise_mgr* ents = directory_manager();
    if (!ents) return {};
    ents->lock();
    kx::interface_lock hold(ents);
    glb::ienterprise_info* ent = ents->get_ent(ent_id, false);
    return ent ? kx::istr_text(ent->get_full_name()) : std::wstring();
}

}  // namespace

void style_row_check_box(UiLib::CCheckBoxUI& box) {
    style_check_box(box);
    box.SetPadding({0, 24, 10, 0});
}

std::wstring face_image(const std::wstring& path) {
    return L"file='" + path + L"' zoomalg='bilinear'";
}

panel_search_result_impl::panel_search_result_impl() {
    on_user_face_ = [this](UiLib::EventArgs& args) { OnEventUserFaceChange(args); };
    on_tribe_face_ = [this](UiLib::EventArgs& args) { OnEventTribeFaceChange(args); };
    subscribe_face_events();
    local_search_ = ask_module<glb::ilocal_search>(kx::module_ids::statebank, L"ilocal_search");
}

panel_search_result_impl::~panel_search_result_impl() {
    unsubscribe_face_events();
    if (UiLib::VirtualWindowBase* host = GetVirtualParent()) host->RemoveVirtualWindow(this);
    if (local_search_) local_search_->release();
}

void panel_search_result_impl::subscribe_face_events() {
    if (faces_subscribed_) return;
    module_event_center().RegisterEvent(kx::events::EVT_USER_FACE_CHANGED, &on_user_face_);
    module_event_center().RegisterEvent(kx::events::EVT_GROUP_AVATAR_CHANGED, &on_tribe_face_);
    faces_subscribed_ = true;
}

void panel_search_result_impl::unsubscribe_face_events() {
    if (!faces_subscribed_) return;
    module_event_center().RemoveEvent(kx::events::EVT_USER_FACE_CHANGED, &on_user_face_);
    module_event_center().RemoveEvent(kx::events::EVT_GROUP_AVATAR_CHANGED, &on_tribe_face_);
    faces_subscribed_ = false;
}

const UiLib::CNotifyPump::MessageMap* panel_search_result_impl::GetMessageMap() const {
    static const MessageMap map{IVirtualWindow::GetMessageMap(),
                                {On(L"timer", nullptr, &panel_search_result_impl::on_timer)}};
    return &map;
}

bool panel_search_result_impl::create_panel(const wchar_t* container, UiLib::VirtualWindowBase* host) {
    if (!container || !*container || !host) return false;
    return host->AddVirtualWindow(container, this, -1) != nullptr;
}

void panel_search_result_impl::DoInitVirtualWnd() {
    UiLib::CControlUI* root = GetRoot();
    tree_ = dynamic_cast<UiLib::CTreeViewUI*>(root->FindControl(L"tree_search"));
    empty_ = root->FindControl(L"search_empty");
    if (tree_) {
        UiLib::TListInfoUI* info = tree_->GetListInfo();
        info->dwHotBkColor = 0xFFE3ECF2;
        info->dwSelectedBkColor = 0xFFCBE3F2;
        // A layout moves the rows kept in place and lays out only those in view.
        tree_->GetList()->SetShiftKeptChildren(true);
    }
}

void panel_search_result_impl::Search(const wchar_t* key) {
    if (!key || !*key) {
        QEL_LOG(kInfoLevel, L"panel_search_result_impl::Search(LPCTSTR key) key is null or empty!");
        return;
    }
    if (UiLib::CPaintManagerUI* manager = GetPaintManager(); manager && GetRoot()) {
        manager->KillTimer(GetRoot(), kSearchTimer);
        manager->SetTimer(GetRoot(), kSearchTimer, kSearchDelayMs);
    }
    const std::wstring trimmed = trim_spaces(key);
    if (trimmed.empty()) {
        QEL_LOG(kInfoLevel, L"panel_search_result_impl::Search(LPCTSTR key) trimKey is empty!");
        return;
    }
    key_ = trimmed;
}

void panel_search_result_impl::on_timer(UiLib::TNotifyUI& msg) {
    if (msg.pSender != GetRoot() || msg.wParam != kSearchTimer) return;
    fire_search_timer();
}

bool panel_search_result_impl::fire_search_timer() {
    UiLib::CPaintManagerUI* manager = GetPaintManager();
    if (!manager || !GetRoot() || !manager->KillTimer(GetRoot(), kSearchTimer)) return false;
    search(key_.c_str());
    return true;
}

void panel_search_result_impl::reset() {
    for (search_result_list& list : lists_) list.clear();
    last_rows_.fill(nullptr);
    first_selected_ = false;
}

void panel_search_result_impl::uncheck_all() {
    for (int i = 0; tree_ && i < tree_->GetCount(); ++i) {
        auto* node = dynamic_cast<UiLib::CTreeNodeUI*>(tree_->GetItemAt(i));
        if (node && node->GetCheckBox()) node->GetCheckBox()->SetCheck(false);
    }
}

void panel_search_result_impl::remove_all_rows() {
    if (tree_) tree_->RemoveAll();
    last_rows_.fill(nullptr);
    toolbutton_row_ = nullptr;
}

std::vector<tree_search_item*> panel_search_result_impl::rows() const {
    std::vector<tree_search_item*> found;
    for (int i = 0; tree_ && i < tree_->GetCount(); ++i)
        if (auto* row = dynamic_cast<tree_search_item*>(tree_->GetItemAt(i))) found.push_back(row);
    return found;
}

void panel_search_result_impl::update_visibility(bool answered) {
    if (first_row_ && !first_row_life_.expired() && tree_)
        tree_->SelectItem(tree_->GetItemIndex(first_row_), false);
    first_row_ = nullptr;
    const bool has_rows = tree_ && tree_->GetCount() > 0;
    if (has_rows) {
        if (tree_) tree_->SetVisible(true);
        if (empty_) empty_->SetVisible(false);
    } else if (answered) {
        if (tree_) tree_->SetVisible(false);
        if (empty_) empty_->SetVisible(true);
    }
}

void panel_search_result_impl::add_member_hits(const parlo::types::SearchGroupMemberInfo& found,
                                               bool* persons_full) {
    search_result_list& persons = lists_[search_group_person];
    for (const parlo::types::GroupMember& member : found.members) {
        if (persons.size() >= kGroupListFull) break;
        const std::wstring id = std::to_wstring(member.userMember);
        bool listed = false;
        for (const auto& hit : persons) listed = listed || hit->id == id;
        if (listed) continue;
        auto hit = std::make_unique<search_result_info>();
        hit->id = id;
        hit->name = hit->full = member.nickName.empty() ? member.memberAlias : member.nickName;
        hit->extra = found.group.name;
        hit->face = member.avatar;
        hit->match_type = 3;
        if (local_search_) {
            wchar_t matched[200] = {};
            if (local_search_->search_one(key_.c_str(), hit->name.c_str(), matched) != e_match_type_none)
                hit->key = matched;
        }
        persons.push_back(std::move(hit));
    }
    if (persons_full) *persons_full = persons.size() >= kGroupListFull;
}

void panel_search_result_impl::fill_result(search_group group, tree_search_item_group* header, bool main) {
    search_result_list& list = lists_[group];
    if (list.empty()) return;
    if (!header) {
        remove_all_rows();
    } else if (UiLib::CTreeNodeUI* last = last_rows_[group]; last && tree_) {
        const int header_index = tree_->GetItemIndex(header);
        const int last_index = tree_->GetItemIndex(last);
        const int below = last_index - header_index;
        if (below > 0) {
            UiLib::CControlUI* more = header->find_control(L"search_group_more");
            if (more && more->IsVisible() && below == 3) return;
            for (int i = 0; i < below; ++i) {
                UiLib::CControlUI* row = tree_->GetItemAt(header_index + 1);
                if (row == toolbutton_row_) toolbutton_row_ = nullptr;
                tree_->Remove(row);
            }
            last_rows_[group] = header;
        } else {
            QEL_LOG(kInfoLevel, L"panel_search_result_impl::fill_result indexGroup=%d, indexTail=%d",
                    header_index, last_index);
        }
    }
    int added = 0;
    for (const auto& hit : list) {
        if (header && added == 3) {
            if (UiLib::CControlUI* more = header->find_control(L"search_group_more")) more->SetVisible(true);
            break;
        }
        QEL_LOG(kInfoLevel, L"type=%d, id=%ls, full=%zu, name=%zu, is_main=%d", static_cast<int>(group),
                hit->id.c_str(), hit->full.size(), hit->name.size(), main ? 1 : 0);
        add_item(group, hit.get(), last_rows_[group] ? last_rows_[group] : header, main);
        ++added;
    }
}

void panel_search_result_impl::add_item(search_group group, search_result_info* hit,
                                        UiLib::CTreeNodeUI* after, bool main) {
    if (!hit) {
        QEL_LOG(kInfoLevel, L"panel_search_result_impl::add_item pinfo is null!");
        return;
    }
    if (hit->match_type == e_match_type_none) {
        QEL_LOG(kInfoLevel, L"panel_search_result_impl::add_item match_type is e_match_type_none");
        return;
    }
    search_item_data data;
    data.main = main;
    if (!row_values(group, *hit, main, data)) return;
    tree_search_item* row = build_item(data);
    if (!row) return;
    insert_row(row, after);
    last_rows_[group] = row;
}

bool panel_search_result_impl::row_values(search_group group, const search_result_info& hit, bool main,
                                          search_item_data& data) {
    data.id = hit.id;
    switch (group) {
        case search_group_depart:
            data.type = search_item_depart;
            data.first_line = key_light(hit.full, hit.key);
            data.first_tip = hit.full;
            data.second_line = data.second_tip = search_text(L"from") + ent_name(hit.ent_id);
            data.face = data_file(L"icon/session/depart/40.png");
            data.value = static_cast<int32_t>(hit.ent_id);
            data.second_id = hit.id;
            return true;
        case search_group_person:
            data.type = search_item_person;
            if (hit.match_type == 4) {
                data.first_line = data.first_tip = hit.name;
                data.second_line = key_light(hit.full, hit.key);
                data.second_tip = hit.full;
                data.plain_name = hit.name;
                data.alt_id = hit.full;
            } else {
                data.first_line = key_light(hit.full, hit.key);
                data.first_tip = hit.full;
                data.second_line = data.second_tip = hit.extra;
                data.plain_name = hit.full;
            }
            data.ent_member = is_ent_member(hit.id);
            data.face = person_face(hit.id, hit.face);
            return true;
        case search_group_tribe: {
            data.type = search_item_tribe;
            std::wstring face = hit.face;
            if (face.empty()) {
                glb::itribe_info* copy = tribe_copy(hit.id);
                if (!copy) {
                    QEL_LOG(kInfoLevel,
                            L"panel_search_result_impl::add_item group get_tribe_info failed, id=%ls",
                            hit.id.c_str());
                    return false;
                }
                face = kx::istr_text(copy->tribe_avatar);
                copy->release();
            }
            if (hit.key_in_full) {
                data.first_line = key_light(hit.full, hit.key);
                data.first_tip = hit.full;
                data.second_line = data.second_tip = hit.extra;
            } else {
                data.first_line = data.first_tip = hit.name;
                data.second_line = key_light(hit.full, hit.key);
                data.second_tip = hit.extra;
            }
            data.plain_name = hit.name;
            data.face = group_face_file(hit.id, face);
            return true;
        }
        case search_group_chat_record:
            return chat_record_values(hit, data);
        case search_group_funtion:
            return function_values(hit, data);
        default:
            break;
    }
    (void)main;
    return false;
}

bool panel_search_result_impl::chat_record_values(const search_result_info& hit, search_item_data& data) {
    data.key = hit.key;
    data.second_line = hit.count == 1 ? key_light(hit.extra, hit.key) : markup_text(hit.extra);
    data.second_tip = hit.extra;
    switch (hit.chatType) {
        case kChatPerson: {
            data.type = search_item_chat_person;
            std::wstring name;
            data.face = person_face(hit.id, L"", &name);
            data.first_line = markup_text(name.empty() ? hit.id : name);
            data.first_tip = name.empty() ? hit.id : name;
            break;
        }
        case kChatTribe: {
            glb::itribe_info* copy = tribe_copy(hit.id);
            if (!copy) {
                QEL_LOG(kInfoLevel,
                        L"panel_search_result_impl::add_item chat_record get_tribe_info failed, id=%ls",
                        hit.id.c_str());
                return false;
            }
            data.type = search_item_chat_tribe;
            data.first_tip = kx::istr_text(copy->tribe_name);
            data.first_line = markup_text(data.first_tip);
            data.face = group_face_file(hit.id, kx::istr_text(copy->tribe_avatar));
            copy->release();
            break;
        }
        case kChatMyDevice:
            data.type = search_item_chat_my_device;
            data.first_tip = UiLib::CLanguageUI::GetString(L"main", L"my_device").GetData();
            data.first_line = markup_text(data.first_tip);
            data.face = data_file(L"icon/session/my_device/40.png");
            break;
        default:
            QEL_LOG(kInfoLevel, L"pinfo->chatType=%d", hit.chatType);
            break;
    }
    return true;
}

bool panel_search_result_impl::function_values(const search_result_info& hit, search_item_data& data) {
    data.first_line = key_light(hit.full, hit.key);
    data.first_tip = hit.full;
    kx::statebank_wrapper* global = services().global_data;
    glb::inotice_center_mgr* notices = global ? global->notice_center.get() : nullptr;
    switch (hit.chatType) {
        case kFunBusiGroup:
        case kFunBusiType: {
            const bool group = hit.chatType == kFunBusiGroup;
            kx::istr* url = nullptr;
            const bool found = notices && (group ? notices->GetGroupIconUrl(hit.id.c_str(), &url)
                                                 : notices->GetTypeIconUrl(hit.id.c_str(), &url));
            const std::wstring address = kx::istr_text(url);
            if (url) url->release();
            if (!found) {
                QEL_LOG(kInfoLevel,
                        group ? L"panel_search_result_impl::add_item funtion GetGroupIconUrl failed, id=%ls"
                              : L"panel_search_result_impl::add_item funtion GetTypeIconUrl failed, id=%ls",
                        hit.id.c_str());
                return false;
            }
            data.type = group ? search_item_busi_group : search_item_busi_type;
            data.face = icon_path(address);
            return true;
        }
        case kChatMyDevice:
            data.type = search_item_my_device;
            data.face = data_file(L"icon/session/my_device/40.png");
            return true;
        default:
            return true;
    }
}

std::wstring panel_search_result_impl::icon_path(const std::wstring& url) const {
    if (url.empty())
        QEL_LOG(
            kInfoLevel,
            L"panel_search_result_impl::GetIconPath(LPCTSTR iconUrl, CString& iconPath) iconUrl is null!");
    return busi_icon_path(services().host, url);
}

tree_search_item* panel_search_result_impl::build_item(const search_item_data& data) {
    auto* row = new tree_search_item(this);
    fill_item(*row, data);
    row->GetFolderButton()->SetVisible(false);
    row->GetItemButton()->SetVisible(false);
    // Only the pickers' rows are ticked; the box gets its looks with the row's parts.
    if (UiLib::CCheckBoxUI* box = row->GetCheckBox()) box->SetVisible(!data.main);
    row->set_template([this, data](tree_search_item& built) {
        if (UiLib::CCheckBoxUI* box = built.GetCheckBox()) style_row_check_box(*box);
        static UiLib::CDialogBuilder builder;
        if (!built.build_row(builder, L"popkit/search/tree_search_item.xml", GetPaintManager(), this)) return;
        fill_template(built, data);
        if (data.main && !(data.type == search_item_person && data.ent_member)) {
            if (UiLib::CControlUI* card = built.find_control(L"treebtn_open_infocard")) {
                card->SetBkImage(L"popkit/search/per_info.png");
                card->SetToolTip(L"<langid::open_per_infocard>");
            }
        }
        if (data.type == search_item_tribe) show_group_tag(built, data.id);
    });
    return row;
}

void panel_search_result_impl::fill_item(tree_search_item& row, const search_item_data& data) {
    row.SetFixedHeight(kRowHeight);
    row.SetVisibleDottedLine(true);
    row.SetDottedLineWidth(kDottedLine);
    row.face = data.face;
    row.plain_name = data.plain_name;
    row.alt_id = data.alt_id;
    row.main = data.main;
    row.ent_member = data.ent_member;
    row.SetName(data.first_tip.c_str());
    auto tag = std::make_unique<search_item_tag>();
    tag->id = data.id;
    tag->value = data.value;
    tag->second_id = data.second_id;
    tag->type = data.type;
    tag->key = data.key;
    row.set_tag_record(std::move(tag));
}

void panel_search_result_impl::fill_template(tree_search_item& row, const search_item_data& data) {
    if (auto* name = dynamic_cast<UiLib::CLabelUI*>(row.find_control(L"name"))) {
        name->SetShowHtml(true);
        name->SetText(data.first_line.c_str());
        name->SetToolTip(data.first_tip.c_str());
        if (!data.second_line.empty() && name->GetParent()) {
            name->GetParent()->SetPadding({0, 10, 0, 0});
            name->GetParent()->SetFixedHeight(20);
        }
    }
    if (auto* second = dynamic_cast<UiLib::CLabelUI*>(row.find_control(L"second"));
        second && !data.second_line.empty()) {
        second->SetShowHtml(true);
        second->SetText(data.second_line.c_str());
        second->SetToolTip(data.second_tip.c_str());
        second->SetVisible(true);
    }
    // The row's face: the data's, or a newer one announced before the template was built.
    if (UiLib::CControlUI* face = row.find_control(L"btnUserPic"))
        face->SetAttribute(L"foreimage", face_image(row.face).c_str());
}

void panel_search_result_impl::show_group_tag(tree_search_item& row, const std::wstring& id) {
    auto* label = dynamic_cast<UiLib::CLabelUI*>(row.find_control(L"lab_group_tag"));
    row.group_tag = label;
    if (!label) return;
    glb::itribe_info* copy = tribe_copy(id);
    const int32_t kind = copy ? copy->tribe_type : -1;
    if (copy) copy->release();
    const wchar_t* key = kind == 1   ? L"group_tag_inner"
                         : kind == 2 ? L"group_tag_all"
                         : kind == 3 ? L"group_tag_depart"
                                     : nullptr;
    if (!key) {
        label->SetVisible(false);
        return;
    }
    const UiLib::DWORD colour = kind == 1 ? 0xFF45ABFF : 0xFFFFAA48;
    label->SetText(UiLib::CLanguageUI::GetString(L"peoplepane", key).GetData());
    label->SetBorderColor(colour);
    label->SetTextColor(colour);
    label->SetVisible(true);
}

void panel_search_result_impl::insert_row(tree_search_item* row, UiLib::CTreeNodeUI* after) {
    if (!tree_) {
        delete row;
        return;
    }
    const int index = after ? tree_->GetItemIndex(after) + 1 : tree_->GetCount();
    if (tree_->AddAt(static_cast<UiLib::CTreeNodeUI*>(row), index) < 0) {
        delete row;
        return;
    }
    if (!first_selected_) {
        first_selected_ = true;
        first_row_ = row;
        first_row_life_ = row->GetLifeToken();
    }
}

void panel_search_result_impl::OnEventUserFaceChange(UiLib::EventArgs& args) {
    set_faces(args, search_item_person, L"panel_search_result_impl::OnEventUserFaceChange(): param invalid");
}

void panel_search_result_impl::OnEventTribeFaceChange(UiLib::EventArgs& args) {
    set_faces(args, search_item_tribe, L"panel_search_result_impl::OnEventTribeFaceChange(): param invalid");
}

void panel_search_result_impl::set_faces(UiLib::EventArgs& args, search_item_type type,
                                         const wchar_t* refusal) {
    auto* file = reinterpret_cast<kx::istr*>(args.lParam);
    if (!file) {
        QEL_LOG(kInfoLevel, refusal);
        return;
    }
    const std::wstring path = kx::istr_text(file);
    if (path.empty()) return;
    const std::wstring id = std::to_wstring(static_cast<uint32_t>(args.wParam));
    for (tree_search_item* row : rows()) {
        if (row->type() != type || row->id() != id) continue;
        row->face = path;
        if (!row->template_built()) continue;
        if (UiLib::CControlUI* face = row->find_control(L"btnUserPic"))
            face->SetAttribute(L"foreimage", face_image(path).c_str());
    }
}

}  // namespace qel::popkit
