/*
 * Searches for people on behalf of a picker and turns ticks on the result rows into changes of the
 * picker's choice. A search first clears the old rows and hits, then collects local hits and, for
 * a group scope, also sends a request whose answer arrives later as an event. Both paths end in
 * the same order: sort the hits, build rows, then set the check states, which can be put only on
 * rows that exist. An entry is identified by its id together with its kind, because in phone mode
 * one person gets an ordinary row and a mobile row with the same id.
 */
#include "popkit/search/panel_search_result_select_impl.h"

#include <uilib/button.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/tree_view.h>

#include "interface/container_impl.h"
#include "interface/containers.h"
#include "interface/event_ids.h"
#include "interface/local_search_interface.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iimsearchengine.h"
#include "popkit/choose_records.h"
#include "popkit/choose_user_base.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

namespace {

constexpr int32_t kErrorLevel = QEL_BUG | QEL_LM_ERROR;
// The largest number of hits asked of the group member service in one request; local searches
// don't use it.
constexpr uint32_t kMemberLimit = 20;
constexpr int kRowHeight = 60;
constexpr int kDottedLine = 10;

// The hits of a person map, in its order.
void take_persons(kx::istr2dll_map* found, search_result_list& into) {
    if (!found) return;
    // From here the map is released on leaving the function, so a caller hands over its reference
    // and must not use the map again.
    kx::iface_holder<kx::istr2dll_map> held(found);
    for (found->move_first(); !found->is_end(); found->move_next())
        if (auto* hit = dynamic_cast<glb::isearch_info*>(found->value())) into.push_back(hit_of(*hit));
}

int32_t row_kind(const tree_search_item& row) {
    return row.mobile_row ? kEntryMobile : kEntryOrdinary;
}

// Walks up from the control, starting with the control itself, to the nearest enclosing row. The
// result is null when the top of the tree is reached without one.
tree_search_item* row_of_box(UiLib::CControlUI* control) {
    for (; control; control = control->GetParent())
        if (auto* row = dynamic_cast<tree_search_item*>(control)) return row;
    return nullptr;
}

}  // namespace

panel_search_result_select_impl::~panel_search_result_select_impl() = default;

const UiLib::CNotifyPump::MessageMap* panel_search_result_select_impl::GetMessageMap() const {
    static const MessageMap map{
        panel_search_result_impl::GetMessageMap(),
        {On(L"selectchanged", nullptr, &panel_search_result_select_impl::on_select_changed)}};
    return &map;
}

void panel_search_result_select_impl::DoInitVirtualWnd() {
    panel_search_result_impl::DoInitVirtualWnd();
    if (tree_) tree_->GetListInfo()->dwDisabledBkColor = 0;
    // Made once and kept, so running the initialisation again doesn't subscribe a second time.
    if (!members_)
        members_ =
            std::make_unique<module_subscription>(kx::events::EVT_SEARCH_GROUP_MEMBER_RESULT,
                                                  [this](UiLib::EventArgs& args) { on_group_members(args); });
}

void panel_search_result_select_impl::search(const wchar_t* key) {
    if (!key || !*key) return;
    remove_all_rows();
    reset();
    // Forgetting the old request makes a late answer to an earlier search fail the number check in
    // on_group_members, so its hits can't mix with the new ones.
    members_pending_ = false;
    member_request_ = -1;
    glb::ilocal_search* local = local_search();
    if (!local || !picker_) return;
    const ChooseUserDlgBase::search_scope scope = picker_->scope();
    kx::istr2dll_map* found = nullptr;
    // A department scope is answered by the local search alone. Other member scopes use two
    // sources: the service, answered later, and a local search whose hits show at once. Outside a
    // member scope the picker's enterprises are searched, and an empty list of them means no
    // search and no hits.
    if (scope.members && !scope.depart_id.empty()) {
        local->search_in_depart(key, static_cast<int32_t>(picker_->ent_id()), scope.depart_id.c_str(), &found,
                                true);
    } else if (scope.members) {
        if (auto* engine = ask_module<pub::IImSearchEngine>(kx::module_ids::svcbridge,
                                                            pub::IImSearchEngine::interface_name)) {
            parlo::types::SearchParam param;
            param.keyword = key;
            param.limit = kMemberLimit;
            param.pinyin = param.initial = true;
            // The number returned here is kept to recognise the answer, which carries the same
            // number in its lParam.
            member_request_ = engine->SearchGroupMember(param, scope.tribe_id);
            members_pending_ = true;
            engine->release();
        } else {
            QEL_LOG(kErrorLevel,
                    L"panel_search_result_select_impl::search(LPCTSTR key) query iSearch is failed!");
        }
        if (scope.tribe_id != 0) {
            local->search_in_tribe(key, std::to_wstring(scope.tribe_id).c_str(), &found, true);
        } else {
            local->search_persons(key, &found, true);
        }
    } else {
        const std::vector<uint32_t> ents = picker_->searched_ents();
        if (!ents.empty()) {
            kx::ivec_uint32_impl list;
            for (uint32_t ent : ents) list.push_back(ent);
            local->search_persons_ex(key, &list, &found, true);
        }
    }
    // The map is still null if no search ran or none gave a result, and the person list then stays
    // empty. The steps below run all the same, so the panel's visibility is updated for an empty
    // result too.
    take_persons(found, lists_[search_group_person]);
    sort_hits(lists_[search_group_person]);
    fill_result(search_group_person, nullptr, false);
    apply_check_states();
    show_rows_or_empty();
}

void panel_search_result_select_impl::show_rows_or_empty() {
    // The argument is false while the group member answer is still awaited. on_group_members
    // passes true itself once the answer is in.
    update_visibility(!members_pending_);
}

void panel_search_result_select_impl::fill_result(search_group group, tree_search_item_group* header,
                                                  bool main) {
    // Only the person hits of phone mode need the paired rows built here; everything else takes
    // the base class's path.
    if (!picker_ || !picker_->phone_mode() || group != search_group_person) {
        panel_search_result_impl::fill_result(group, header, main);
        return;
    }
    if (lists_[group].empty()) return;
    // The whole list is drawn again below, so rows left in place would appear twice.
    remove_all_rows();
    for (const auto& hit : lists_[group]) add_mobile_rows(*hit);
}

void panel_search_result_select_impl::add_mobile_rows(const search_result_info& hit) {
    if (hit.match_type == e_match_type_none) return;
    search_item_data data;
    data.main = false;
    if (!row_values(search_group_person, hit, false, data)) return;
    // The ordinary row goes in before the mobile one. Two usable hits A and B therefore give the
    // rows A ordinary, A mobile, B ordinary, B mobile, and last_rows_ ends at B mobile.
    for (bool mobile : {false, true}) {
        tree_search_item* row = build_mobile_row(data, mobile);
        if (!row) continue;
        insert_row(row, nullptr);
        last_rows_[search_group_person] = row;
    }
}

tree_search_item* panel_search_result_select_impl::build_mobile_row(const search_item_data& data,
                                                                    bool mobile) {
    auto* row = new tree_search_item(this);
    fill_item(*row, data);
    row->SetFixedHeight(kRowHeight);
    row->SetDottedLineWidth(kDottedLine);
    row->GetFolderButton()->SetVisible(false);
    row->GetItemButton()->SetVisible(false);
    if (UiLib::CCheckBoxUI* box = row->GetCheckBox()) style_row_check_box(*box);
    row->mobile_row = mobile;
    row->kind = mobile ? kEntryMobile : kEntryOrdinary;
    // The row's inner controls are built when this callback runs, which may be after the caller's
    // data has gone, so data and mobile are captured by value. The panel is captured as a bare
    // pointer and must still exist at that time.
    row->set_template([this, data, mobile](tree_search_item& built) {
        static UiLib::CDialogBuilder builder;
        if (!built.build_row(builder, L"popkit/search/tree_search_bind_mobile_item.xml", GetPaintManager(),
                             this))
            return;
        fill_template(built, data);
        if (auto* tag = dynamic_cast<UiLib::CLabelUI*>(built.find_control(L"lab_phone_tag"))) {
            const UiLib::DWORD colour = mobile ? 0xFFFF974A : 0xFF5EA9F6;
            tag->SetText(UiLib::CLanguageUI::GetString(L"choose_user",
                                                       mobile ? L"phone_tag_mobile" : L"phone_tag_userid")
                             .GetData());
            tag->SetBorderColor(colour);
            tag->SetTextColor(colour);
        }
    });
    return row;
}

// Brings new rows in line with the picker. A fixed entry is ticked and disabled, an excluded one
// is disabled but ticked only if it is also chosen, and a chosen one is ticked and stays usable.
// Nothing is unticked or enabled again here, so it expects freshly built rows.
void panel_search_result_select_impl::apply_check_states() {
    if (!picker_) return;
    for (tree_search_item* row : rows()) {
        const std::wstring& id = row->id();
        const int32_t kind = row_kind(*row);
        UiLib::CCheckBoxUI* box = row->GetCheckBox();
        const bool fixed = picker_->is_fixed(id, kind);
        if (fixed || picker_->is_excluded(id, kind)) {
            row->SetEnabled(false);
            if (box) box->SetEnabled(false);
        }
        if (box && (fixed || picker_->is_chosen(id, kind))) box->SetCheck(true);
    }
}

void panel_search_result_select_impl::on_group_members(UiLib::EventArgs& args) {
    auto* result = reinterpret_cast<pub::ISearchGroupMemberResult*>(args.wParam);
    if (!result || member_request_ < 0 ||
        static_cast<int64_t>(static_cast<uint32_t>(args.lParam)) != member_request_ ||
        (picker_ && picker_->phone_mode()))
        return;
    members_pending_ = false;
    // Local hits may already have filled the list, in which case no member is added. Otherwise
    // add_member_hits reports through the flag when to stop.
    bool full = lists_[search_group_person].size() >= kGroupListFull;
    for (const parlo::types::SearchGroupMemberInfo& found : result->result) {
        if (full) break;
        add_member_hits(found, &full);
    }
    sort_hits(lists_[search_group_person]);
    fill_result(search_group_person, nullptr, false);
    apply_check_states();
    update_visibility(true);
}

void panel_search_result_select_impl::on_select_changed(UiLib::TNotifyUI& msg) {
    auto* box = dynamic_cast<UiLib::CCheckBoxUI*>(msg.pSender);
    tree_search_item* row = box ? row_of_box(box) : nullptr;
    // A row may contain other check boxes; only the row's own one stands for the choice.
    if (!row || !picker_ || box != row->GetCheckBox()) return;
    const std::wstring id = row->id();
    const int32_t kind = row_kind(*row);
    if (box->GetCheck()) {
        // An entry the picker already holds ends here, so a tick that merely shows an existing
        // choice doesn't add a second record.
        if (picker_->is_fixed(id, kind) || picker_->is_chosen(id, kind)) return;
        // The limit is tested for one more entry before anything is added, and a refused tick is
        // taken back so that the box agrees with the picker.
        if (picker_->phone_mode() && picker_->over_limit(1)) {
            picker_->show_limit_toast();
            box->SetCheck(false);
            return;
        }
        auto record = std::make_shared<choose_user_info>();
        // The id and name are cut to 23 and 31 characters, while value keeps the id whole. An id
        // of 30 characters is thus stored as its first 23 in id and all 30 in value.
        record->id = id.substr(0, 23);
        record->name = row->plain_name.substr(0, 31);
        record->face = row->face;
        record->value = id;
        record->type = kind;
        picker_->add_chosen(std::move(record), true);
    } else if (picker_->is_fixed(id, kind)) {
        // A fixed entry can't be dropped, so its tick is put back and the picker is left
        // unchanged.
        box->SetCheck(true);
    } else {
        picker_->remove_chosen(id, kind);
    }
}

void panel_search_result_select_impl::on_key(uint32_t key) {
    if (!tree_ || tree_->GetCurSel() < 0) return;
    auto* row = dynamic_cast<tree_search_item*>(tree_->GetItemAt(tree_->GetCurSel()));
    if (!row || !row->tag()) return;
    if (key == UiLib::VK_RETURN) {
        UiLib::CCheckBoxUI* box = row->GetCheckBox();
        // Return flips the box just when both row and box are enabled, so fixed and excluded
        // entries can't be changed from the keyboard.
        if (row->IsEnabled() && box && box->IsEnabled()) box->SetCheck(!box->GetCheck());
    } else if (key == UiLib::VK_UP && tree_->GetCurSel() > 0) {
        tree_->SelectItem(tree_->GetCurSel() - 1, false);
    } else if (key == UiLib::VK_DOWN && tree_->GetCurSel() + 1 < tree_->GetCount()) {
        tree_->SelectItem(tree_->GetCurSel() + 1, false);
    }
}

void panel_search_result_select_impl::select_item(const wchar_t* id, int32_t kind, bool checked) {
    if (!id) return;
    for (tree_search_item* row : rows()) {
        if (row_kind(*row) != kind) continue;
        // A row with an alternative id is matched by that one alone, and its ordinary id is then
        // ignored. The first row that fits in both id and kind is set and the walk ends.
        const std::wstring& match = row->alt_id.empty() ? row->id() : row->alt_id;
        if (match != id) continue;
        if (UiLib::CCheckBoxUI* box = row->GetCheckBox()) box->SetCheck(checked);
        return;
    }
}

}  // namespace qel::popkit
