// Page functions that list the signed-in user's tribes and a tribe's members from the tribe
// cache. A member list the cache lacks is fetched once through the bridge; the call is answered
// when the tribe's member list (or its failure) arrives, or after the member wait, while the UI
// keeps running.
#include <cwctype>

#include "browser/cef_browser_ex_ui.h"
#include "browser/module_services.h"
#include "browser/page_results.h"
#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "interface/pub/iimgroup.h"

using UiLib::CefListValueRef;
using UiLib::CefScriptRetValue;

namespace {

namespace ev = qel::kx::events;
using qel::browser::json_row;

constexpr int32_t kFailureLevel = QEL_BUG | QEL_LM_ERROR;
constexpr int32_t kOrdinaryTribe = 0;
constexpr int32_t kMan = 1;

std::chrono::milliseconds& member_wait_limit() {
    static std::chrono::milliseconds wait{5000};
    return wait;
}

uint64_t next_wait_ticket() {
    static uint64_t last = 0;
    return ++last;
}

const qel::kx::statebank_wrapper* global_data() {
    return qel::browser::services().global_data;
}

qel::glb::itribe_mgr* tribes() {
    const qel::kx::statebank_wrapper* data = global_data();
    return data ? data->tribe_mgr.get() : nullptr;
}

// A decimal text of digits only, as a 32-bit id; false for anything else.
bool decimal_id(const std::wstring& text, uint32_t& id) {
    if (text.empty() || text.size() > 10) return false;
    uint64_t value = 0;
    for (wchar_t c : text) {
        if (c < L'0' || c > L'9') return false;
        value = value * 10 + static_cast<uint64_t>(c - L'0');
    }
    if (value > UINT32_MAX) return false;
    id = static_cast<uint32_t>(value);
    return true;
}

std::wstring decimal_text(uint32_t id) {
    wchar_t text[16];
    std::swprintf(text, 16, L"%u", id);
    return text;
}

// The cached tribes of type 0, in the cache's list order, as rows of `id_key` (the id in signed
// decimal), `name_key` and, when given, `avatar_key`; false when the cache has no tribe at all.
bool ordinary_tribe_rows(const char* id_key, const char* name_key, const char* avatar_key,
                         std::vector<json_row>& rows) {
    qel::glb::itribe_mgr* cache = tribes();
    qel::kx::ilist_uint32* ids = nullptr;
    if (!cache || !cache->get_tribe_list(&ids) || !ids) return false;
    qel::browser::held_interface<qel::kx::ilist_uint32> held(ids);
    if (ids->empty()) return false;
    for (ids->move_first(); !ids->is_end(); ids->move_next()) {
        qel::glb::itribe_info* copy = nullptr;
        if (!cache->get_tribe_copy(ids->get(), &copy) || !copy) continue;
        qel::browser::held_interface<qel::glb::itribe_info> tribe(copy);
        if (tribe->tribe_type != kOrdinaryTribe) continue;
        wchar_t id[16];
        std::swprintf(id, 16, L"%d", static_cast<int32_t>(tribe->tribe_id));
        json_row row{{id_key, std::wstring(id)}, {name_key, qel::kx::istr_text(tribe->tribe_name)}};
        if (avatar_key) row.emplace_back(avatar_key, qel::kx::istr_text(tribe->tribe_avatar));
        rows.push_back(std::move(row));
    }
    return true;
}

// Whether the cached tribe's member list is complete; when not, the one request of the call that
// fills it (the tribe itself when uncached).
bool members_complete_or_asked(uint32_t tribe_id, qel::pub::IImGroup& group) {
    qel::glb::itribe_mgr* cache = tribes();
    if (!cache) return false;
    cache->lock();
    qel::kx::interface_lock hold(cache);
    qel::glb::itribe_info* tribe = cache->find_tribe(tribe_id);
    if (!tribe) {
        group.GetGroupInfo(tribe_id, 1);
        return false;
    }
    if (tribe->get_full_flag()) return true;
    group.GetGroupMembers(tribe_id, 0);
    return false;
}

struct member_user {
    std::wstring face;
    int32_t sex = kMan;
};

member_user user_of(uint32_t user_id) {
    member_user user;
    const qel::kx::statebank_wrapper* data = global_data();
    qel::glb::iuser_info* copy = nullptr;
    if (!data || !data->user_lst_mgr || !data->user_lst_mgr->get_user_copy(user_id, &copy, true) || !copy)
        return user;
    user.face = qel::kx::istr_text(copy->face_url);
    user.sex = copy->sex;
    copy->release();
    return user;
}

// The member lists' failure: the "tolvs_" form with `tolvs_text`, the older one always
// "本地没有找到信息".
void refuse_members(bool tolvs, const wchar_t* tolvs_text, CefScriptRetValue& result) {
    if (tolvs) {
        qel::browser::build_json_err_string_ret(-201, tolvs_text, result);
    } else {
        qel::browser::set_text_result(qel::browser::build_json_err_descript(201, L"本地没有找到信息"), result);
    }
}

}  // namespace

void CCefBrowserExUI::SetMemberWait(std::chrono::milliseconds wait) {
    member_wait_limit() = wait;
}

void CCefBrowserExUI::onTolvsGetMyTribeList(CefListValueRef, CefScriptRetValue& result) {
    std::vector<json_row> rows;
    if (!ordinary_tribe_rows("id", "name", "avatar", rows)) {
        qel::browser::build_json_err_string_ret(-201, L"本地没有找到信息", result);
        return;
    }
    qel::browser::set_text_result(qel::browser::build_json_rows_ret(200, "result", rows), result);
}

void CCefBrowserExUI::on_getMyTribeList(CefListValueRef arguments, CefScriptRetValue& result) {
    const std::wstring id =
        qel::browser::get_json_param_string_value(qel::browser::argument_text(arguments, 0), L"id");
    const qel::kx::statebank_wrapper* data = global_data();
    uint32_t number = 0;
    const bool own = data && !id.empty() &&
                     ((decimal_id(id, number) && number == static_cast<uint32_t>(data->user_mgr.get_user_number())) ||
                      id == data->user_mgr.get_token());
    std::vector<json_row> rows;
    if (!own || !ordinary_tribe_rows("tribeId", "tribeName", nullptr, rows)) {
        qel::browser::set_text_result(qel::browser::build_json_err_descript(201, L"本地没有找到信息"), result);
        return;
    }
    qel::browser::set_text_result(qel::browser::build_json_rows_ret(200, "responseData", rows), result);
}

void CCefBrowserExUI::onTolvsGetTribeMemberList(CefListValueRef arguments, CefScriptRetValue& result) {
    RunTribeMemberList(arguments, result, true);
}

void CCefBrowserExUI::on_getTribeMemberList(CefListValueRef arguments, CefScriptRetValue& result) {
    RunTribeMemberList(arguments, result, false);
}

void CCefBrowserExUI::RunTribeMemberList(const CefListValueRef& arguments, CefScriptRetValue& result, bool tolvs) {
    const std::wstring tribe_text =
        qel::browser::get_json_param_string_value(qel::browser::argument_text(arguments, 0), L"tribeId");
    if (tribe_text.empty()) {
        refuse_members(tolvs, L"本地没有找到信息", result);
        return;
    }
    auto group = qel::browser::ask_module<qel::pub::IImGroup>(qel::kx::module_ids::svcbridge,
                                                             qel::pub::IImGroup::interface_name);
    if (!group) {
        QEL_LOG(kFailureLevel, L"CCefBrowserExUI::%ls query_interface_ex IImGroup failed!",
                tolvs ? L"onTolvsGetTribeMemberList" : L"on_getTribeMemberList");
        return;
    }
    uint32_t tribe_id = 0;
    decimal_id(tribe_text, tribe_id);
    member_wait wait{tribe_id, tolvs, {}};
    if (!members_complete_or_asked(tribe_id, *group)) {
        wait.reply = arguments ? arguments->HoldReply() : UiLib::CefScriptReply();
        if (wait.reply) {
            const uint64_t ticket = next_wait_ticket();
            m_memberWaits.emplace(ticket, std::move(wait));
            qel::browser::module_event_center().PostEvent(qel::browser::MEMBEREVT_WAIT_OVER,
                                                          static_cast<UiLib::WPARAM>(ticket), 0, nullptr,
                                                          static_cast<UiLib::UINT>(member_wait_limit().count()));
            return;
        }
    }
    AnswerMemberList(wait, result);
}

void CCefBrowserExUI::OnMemberListEvent(UiLib::EventArgs& args) {
    const auto tribe_id = static_cast<uint32_t>(args.wParam);
    const std::weak_ptr<char> alive = m_life;
    // One at a time: an answer may close the window of this control.
    for (;;) {
        auto found = m_memberWaits.begin();
        while (found != m_memberWaits.end() && found->second.tribe != tribe_id) ++found;
        if (found == m_memberWaits.end()) return;
        member_wait wait = std::move(found->second);
        m_memberWaits.erase(found);
        FinishMemberWait(std::move(wait));
        if (alive.expired()) return;
    }
}

void CCefBrowserExUI::OnMemberWaitOver(UiLib::EventArgs& args) {
    const auto found = m_memberWaits.find(static_cast<uint64_t>(args.wParam));
    if (found == m_memberWaits.end()) return;
    member_wait wait = std::move(found->second);
    m_memberWaits.erase(found);
    FinishMemberWait(std::move(wait));
}

void CCefBrowserExUI::FinishMemberWait(member_wait wait) {
    CefScriptRetValue result;
    AnswerMemberList(wait, result);
    wait.reply(result);
}

void CCefBrowserExUI::AnswerMemberList(const member_wait& wait, CefScriptRetValue& result) {
    qel::glb::itribe_mgr* cache = tribes();
    qel::glb::itribe_info* copy = nullptr;
    if (!cache || !cache->get_tribe_copy(wait.tribe, &copy) || !copy) {
        refuse_members(wait.tolvs, L"没有找到信息", result);
        return;
    }
    qel::browser::held_interface<qel::glb::itribe_info> tribe(copy);
    qel::glb::itribe_member_info_list* members = tribe->members;
    if (!members || members->empty() || (wait.tolvs && !tribe->get_full_flag())) {
        refuse_members(wait.tolvs, L"没有找到信息", result);
        return;
    }
    std::vector<json_row> rows;
    for (members->move_first(); !members->is_end(); members->move_next()) {
        qel::glb::itribe_member_info* member = members->value();
        if (!member) continue;
        const member_user user = user_of(member->user_id);
        const std::wstring name = tribe->GetTribeMemberName(member->user_id, false);
        const int64_t role = member->member_identity;
        if (wait.tolvs) {
            rows.push_back({{"id", decimal_text(member->user_id)},
                            {"name", name},
                            {"identity", role},
                            {"avatar", user.face},
                            {"sex", static_cast<int64_t>(user.sex)}});
        } else {
            rows.push_back(
                {{"userId", decimal_text(member->user_id)}, {"userName", name}, {"pow", role}, {"faceUrl", user.face}});
        }
    }
    qel::browser::set_text_result(qel::browser::build_json_rows_ret(200, wait.tolvs ? "result" : "responseData", rows),
                                  result);
}
