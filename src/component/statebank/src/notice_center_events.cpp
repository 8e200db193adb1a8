// Event notices of the notification centre: merge per relation, storage per type, rendering
// from the event template, status changes and removal.
#include <iterator>
#include <string>
#include <utility>

#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/pub/iim_im.h"
#include "statebank/notice_center_mgr_impl.h"
#include "statebank/notice_center_support.h"

namespace statebank {

using namespace notice_center;

namespace {

struct code_status {
    const wchar_t* code;
    int32_t status;
};

constexpr code_status kStatuses[] = {
    {L"apply-friend", 3},
    {L"apply-friend-accept-sync", 4},
    {L"apply-friend-refuse-sync", 5},
    {L"apply-friend-accept", 7},
    {L"apply-friend-refuse", 8},
    {L"apply-friend-refus", 8},
    {L"apply-group", 102},
    {L"invite-group", 103},
    {L"apply-group-accept-sync", 104},
    {L"apply-group-refuse-sync", 105},
    {L"invite-group-accept-sync", 107},
    {L"invite-group-refuse-sync", 108},
    {L"apply-group-accept", 110},
    {L"apply-group-refuse", 111},
    {L"invite-group-accept", 112},
    {L"invite-group-refuse", 113},
    // A member quitting: without a code of its own the plain row of a member leaving never came.
    {L"quit-group", 115},
    {L"remove-group", 116},
    {L"dissolve-group", 117},
    {L"set-manager-group", 118},
    {L"cancel-manager-group", 119},
    {L"apply-enter", 202},
    {L"invite-enter", 203},
    {L"invite-enter-accept-sync", 204},
    {L"invite-enter-refuse-sync", 205},
    {L"apply-enter-accept-sync", 207},
    {L"apply-enter-refuse-sync", 208},
    {L"invite-enter-accept", 210},
    {L"invite-enter-refuse", 211},
    {L"apply-enter-accept", 212},
    {L"apply-enter-refuse", 213},
    {L"dismiss-enter", 214},
    {L"dissolve-enter", 216},
};

// Newest first; std::list::sort is stable, so equal times keep their order.
template <class List>
void sort_newest_first(List& list) {
    list.sort([](const auto* left, const auto* right) { return left->sendTime > right->sendTime; });
}

}  // namespace

int32_t notice_center_mgr_impl::EventCodeToStatus(const wchar_t* eventCode) {
    if (is_empty(eventCode)) return 0;
    for (const auto& [code, status] : kStatuses)
        if (std::wcscmp(code, eventCode) == 0) return status;
    return 0;
}

bool notice_center_mgr_impl::eventIsInvite(qel::data::IEventNoticeInfo* notice) {
    if (!notice) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, L"notice_center_mgr_impl::eventIsInvite pEvInfo is null");
        return false;
    }
    switch (notice->status) {
        case 3:
        case 102:
        case 103:
        case 202:
        case 203:
            return true;
        default:
            return false;
    }
}

int32_t notice_center_mgr_impl::makeHashValue(qel::data::IEventNoticeInfo* notice) {
    if (!notice) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, L"notice_center_mgr_impl::makeHashValue pInfo is null!");
        return 0;
    }
    // Two's-complement sum, without the undefined overflow of signed addition.
    return static_cast<int32_t>(static_cast<uint32_t>(notice->userNumber) +
                                static_cast<uint32_t>(notice->groupNumber));
}

notice_center_mgr_impl::merge_result notice_center_mgr_impl::eventMerge(qel::data::IEventNoticeInfo* incoming,
                                                                        qel::data::IEventNoticeInfo* cached) {
    if (!incoming) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, L"notice_center_mgr_impl::eventMerge pEv1 is null");
        return merge_result::none;
    }
    if (!cached) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, L"notice_center_mgr_impl::eventMerge pEv2 is null");
        return merge_result::none;
    }
    if (incoming->userNumber != cached->userNumber || incoming->groupNumber != cached->groupNumber)
        return merge_result::unrelated;
    const bool incomingAsks = eventIsInvite(incoming);
    const bool cachedAsks = eventIsInvite(cached);
    if (incomingAsks && cachedAsks)
        return incoming->sendTime > cached->sendTime ? merge_result::replace_cached
                                                     : merge_result::drop_incoming;
    if (incomingAsks)
        return incoming->sendTime > cached->sendTime ? merge_result::unrelated : merge_result::drop_incoming;
    if (cachedAsks)
        return incoming->sendTime >= cached->sendTime ? merge_result::replace_cached
                                                      : merge_result::unrelated;
    const wchar_t* business = text(incoming->businessId);
    if (is_empty(business) || !same(cached->businessId, business)) return merge_result::unrelated;
    if (incoming->sendTime <= cached->sendTime) return merge_result::drop_incoming;
    incoming->isRead = 1;
    return merge_result::replace_cached;
}

bool notice_center_mgr_impl::InsertEventNotice(qel::data::IEventNoticeInfo* notice) {
    if (!notice) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_BUG,
            L"notice_center_mgr_impl::InsertEventNotice(qel::data::IEventNoticeInfo* pInfo) pInfo is null!");
        return false;
    }
    std::lock_guard hold(lock_);
    if (checkVersion(text(notice->bizTypeCode), text(notice->eventCode), text(notice->version), true, true)) {
        handleEventNotice(notice);
        return true;
    }
    NOTICE_LOG(QEL_BUG | QEL_LM_INFO,
               L"notice_center_mgr_impl::InsertEventNotice(qel::data::IEventNoticeInfo* pInfo) cache "
               L"pInfo->msgId=%ls, typeCode=%ls!",
               text(notice->msgId), text(notice->bizTypeCode));
    if (!m_mapWaitEvent.emplace(text(notice->msgId), notice).second) notice->release();
    return true;
}

bool notice_center_mgr_impl::handleEventNotice(qel::data::IEventNoticeInfo* notice) {
    if (!notice) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_BUG,
            L"notice_center_mgr_impl::handleEventNotice(qel::data::IEventNoticeInfo* pInfo) pInfo is null!");
        return false;
    }
    std::lock_guard hold(lock_);
    NOTICE_LOG(QEL_BUG | QEL_LM_INFO,
               L"notice_center_mgr_impl::handleEventNotice(qel::data::IEventNoticeInfo* pInfo) msgId = %ls!",
               text(notice->msgId));
    const int32_t key = makeHashValue(notice);
    const std::wstring msgId = text(notice->msgId);
    qel::data::IEventNoticeInfo* replaced = nullptr;
    for (auto [at, end] = m_hashEvent.equal_range(key); at != end && !replaced; ++at) {
        switch (eventMerge(notice, at->second)) {
            case merge_result::unrelated:
                break;
            case merge_result::drop_incoming:
                NOTICE_LOG(QEL_BUG | QEL_LM_ERROR,
                           L"notice_center_mgr_impl::handleEventNotice eEvMer=del_first, msgid=%ls",
                           msgId.c_str());
                notice->release();
                return false;
            case merge_result::none:
                NOTICE_LOG(QEL_BUG | QEL_LM_ERROR,
                           L"notice_center_mgr_impl::handleEventNotice eEvMer=none, msgid=%ls",
                           msgId.c_str());
                notice->release();
                return false;
            case merge_result::replace_cached:
                replaced = at->second;
                break;
        }
    }
    if (replaced) {
        const std::wstring replacedId = text(replaced->msgId);
        const std::wstring replacedType = text(replaced->bizTypeCode);
        auto& ids = m_mapMergedIds[msgId];
        if (!ids) ids = std::make_shared<std::list<std::wstring>>();
        if (const auto earlier = m_mapMergedIds.find(replacedId);
            earlier != m_mapMergedIds.end() && earlier->second)
            ids->insert(ids->end(), earlier->second->begin(), earlier->second->end());
        ids->push_back(replacedId);
        delEventFromList(replacedType.c_str(), replacedId.c_str());
    }

    m_hashEvent.emplace(key, notice);
    notice->add_ref();
    event_list& list = m_mapEventList[text(notice->bizTypeCode)];
    list.push_back(notice);
    sort_newest_first(list);

    qel::data::IEventTemplateInfo* templ = nullptr;
    const bool haveTemplate = ReadEventTemplate(text(notice->eventCode), &templ);
    qel::kx::iface_holder<qel::data::IEventTemplateInfo> heldTemplate(templ);
    if (!haveTemplate) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_ERROR,
            L"notice_center_mgr_impl::handleEventNotice ReadEventTemplate failed, eventCode=%ls, content=%d!",
            text(notice->eventCode), length_of(text(notice->content)));
        return false;
    }
    std::wstring rendered;
    std::wstring plain;
    if (!renderer_ || !renderer_(text(notice->data), text(templ->contentFormat), rendered, plain)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR,
                   L"notice_center_mgr_impl::handleEventNotice ReplaceEventTemplate failed, content=%d, "
                   L"contentFormat=%ls!",
                   length_of(text(notice->content)), text(templ->contentFormat));
        return false;
    }
    assign(notice->content, plain.c_str());
    saveEventNotice2TypeShow(notice);
    if (notice->notifyFlag) dispatchEventMsg(notice);
    return true;
}

bool notice_center_mgr_impl::delEventFromList(const wchar_t* typeCode, const wchar_t* msgId) {
    if (is_empty(typeCode) || is_empty(msgId)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, L"notice_center_mgr_impl::delEventFromList pInfo is null!");
        return false;
    }
    {
        qel::kx::iface_holder<qel::pub::IImIm> im(bridge_facade<qel::pub::IImIm>());
        if (!im) {
            NOTICE_LOG(QEL_BUG | QEL_LM_ERROR,
                       L"notice_center_mgr_impl::delEvent query_interface_ex by IImIm failed.");
            return false;
        }
        im->reserved_msg_stub(msgId);
    }
    const auto list = m_mapEventList.find(typeCode);
    if (list == m_mapEventList.end()) return true;
    for (auto at = list->second.begin(); at != list->second.end(); ++at) {
        qel::data::IEventNoticeInfo* notice = *at;
        if (!same(notice->msgId, msgId)) continue;
        list->second.erase(at);
        notice->release();
        // Whatever its key (0 included), the notice leaves the merge index: a removed notice
        // must neither stay referenced nor take part in later merges.
        for (auto [entry, end] = m_hashEvent.equal_range(makeHashValue(notice)); entry != end; ++entry) {
            if (!same(entry->second->msgId, msgId)) continue;
            qel::data::IEventNoticeInfo* indexed = entry->second;
            m_hashEvent.erase(entry);
            indexed->release();
            break;
        }
        return true;
    }
    return true;
}

void notice_center_mgr_impl::take_merged_ids(const std::wstring& msgId, qel::kx::ivec_str* into) {
    const auto found = m_mapMergedIds.find(msgId);
    if (found == m_mapMergedIds.end()) return;
    if (found->second)
        for (const auto& id : *found->second) into->push_back(id.c_str());
    m_mapMergedIds.erase(found);
}

void notice_center_mgr_impl::dispatchEventMsg(qel::data::IEventNoticeInfo* notice) {
    if (!notice) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, L"notice_center_mgr_impl::dispatchEventMsg pEventInfo is null!");
        return;
    }
    auto* ids = new qel::kx::ivec_str_impl;
    take_merged_ids(text(notice->msgId), ids);
    notice->add_ref();
    post(qel::kx::events::EVT_EVENT_NOTICE_MSG, notice, reinterpret_cast<intptr_t>(notice), ids,
         reinterpret_cast<intptr_t>(static_cast<qel::kx::ivec_str*>(ids)));
}

bool notice_center_mgr_impl::GetEventNotice(const wchar_t* typeCode, const wchar_t* msgId,
                                            qel::data::IEventNoticeInfo** out) {
    const bool typeGiven = !is_empty(typeCode);
    const bool idGiven = !is_empty(msgId);
    if (!typeGiven)
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG,
                   L"notice_center_mgr_impl::GetEventNotice typeCode is null or empty!");
    if (!idGiven)
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG, L" notice_center_mgr_impl::GetEventNotice msgId is null or empty!");
    std::lock_guard hold(lock_);
    if (typeGiven && idGiven && out) {
        if (const auto list = m_mapEventList.find(typeCode); list != m_mapEventList.end())
            for (auto* notice : list->second)
                if (same(notice->msgId, msgId)) {
                    notice->add_ref();
                    *out = notice;
                    return true;
                }
    }
    CreateEventNotice(out);
    return false;
}

bool notice_center_mgr_impl::UpdateEventStatus(const wchar_t* typeCode, const wchar_t* msgId,
                                               int32_t status) {
    if (is_empty(typeCode)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG,
                   L" notice_center_mgr_impl::UpdateEventStatus typeCode is null or empty!");
        return false;
    }
    if (is_empty(msgId)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG,
                   L" notice_center_mgr_impl::UpdateEventStatus msgId is null or empty!");
        return false;
    }
    {
        std::lock_guard hold(lock_);
        if (const auto list = m_mapEventList.find(typeCode); list != m_mapEventList.end())
            for (auto* notice : list->second)
                if (same(notice->msgId, msgId)) {
                    notice->status = status;
                    break;
                }
    }
    // The bridge call is synchronous: made outside the lock, so threads delivering notices
    // do not wait for the server meanwhile.
    qel::kx::iface_holder<qel::pub::IImIm> im(bridge_facade<qel::pub::IImIm>());
    if (!im) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, L"query_interface_ex idll.svcbridge.dll by IImIm failed!!!");
        return false;
    }
    const std::string json = "{\"status\":" + std::to_string(status) + "}";
    im->UpdateExtendData(msgId, json.c_str());
    return true;
}

bool notice_center_mgr_impl::DelEvent(const wchar_t* typeCode, const wchar_t* msgId) {
    std::lock_guard hold(lock_);
    return delEventFromList(typeCode, msgId);
}

}  // namespace statebank
