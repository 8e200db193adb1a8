// Pages of notices: answered from the per-type lists, the older rest asked from the bridge
// and posted when its answer is inserted under the request id.
#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/pub/iim_im.h"
#include "statebank/notice_center_mgr_impl.h"
#include "statebank/notice_center_support.h"

namespace statebank {

using namespace notice_center;

namespace {

constexpr int32_t kPageSize = 20;
constexpr uint8_t kEventFetch = 40;

// Taken by a page from the cache: at or before the begin time (-1: any).
bool cached_in_page(int64_t sendTime, int64_t beginTime) {
    return beginTime == -1 || sendTime <= beginTime;
}
// Taken by a page insert: strictly before the fetch's begin time (-1: any).
bool fetched_in_page(int64_t sendTime, int64_t beginTime) {
    return beginTime == -1 || sendTime < beginTime;
}

}  // namespace

bool notice_center_mgr_impl::GetEventNotices(const wchar_t* typeCode, int64_t beginTime) {
    if (is_empty(typeCode)) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_ERROR,
            L"notice_center_mgr_impl::GetEventNotices(LPCTSTR typeCode, time_t beginTime) typeCode is null or "
            L"empty!");
        return false;
    }
    std::lock_guard hold(lock_);
    int64_t cursor = beginTime;
    int32_t taken = 0;
    if (const auto list = m_mapEventList.find(typeCode); list != m_mapEventList.end()) {
        std::vector<qel::data::IEventNoticeInfo*> page;
        for (auto* notice : list->second) {
            if (taken == kPageSize) break;
            if (!cached_in_page(notice->sendTime, beginTime)) continue;
            page.push_back(notice);
            cursor = notice->sendTime;
            ++taken;
        }
        dispatchEventMsgs(page);
        if (taken == kPageSize) return true;
    }
    return fetchTypeRecords(
        typeCode,
        L"notice_center_mgr_impl::GetEventNotices(LPCTSTR typeCode, time_t time) typeCode not "
        L"found, typeCode=%ls!",
        cursor, kEventFetch, PendingFetch{typeCode, cursor, kPageSize - taken, true});
}

bool notice_center_mgr_impl::InsertEventNotices(qel::kx::ivec_dll* list, uint32_t requestId) {
    if (!list) return false;
    std::lock_guard hold(lock_);
    const auto pending = m_mapPendingFetch.find(requestId);
    if (pending == m_mapPendingFetch.end()) return false;
    const std::shared_ptr<PendingFetch> fetch = pending->second;
    for (list->move_first(); !list->is_end(); list->move_next()) {
        auto* notice = static_cast<qel::data::IEventNoticeInfo*>(list->get());
        if (!notice) continue;
        notice->notifyFlag = false;
        notice->add_ref();  // the list keeps its own reference: its owner releases it
        InsertEventNotice(notice);
    }
    // An answer to a start-up request stores its notices and posts nothing.
    if (m_mapSessionType.count(requestId)) return true;
    const auto cached = m_mapEventList.find(fetch->typeCode);
    if (cached == m_mapEventList.end()) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR,
                   L"notice_center_mgr_impl::InsertEventNotices(qel::kx::ivec_dll* lst, uint32_t reqid) "
                   L"typeCode=%ls, not found!",
                   fetch->typeCode.c_str());
        return false;
    }
    std::vector<qel::data::IEventNoticeInfo*> page;
    for (auto* notice : cached->second) {
        if (static_cast<int32_t>(page.size()) >= fetch->count) break;
        if (fetched_in_page(notice->sendTime, fetch->beginTime)) page.push_back(notice);
    }
    dispatchEventMsgs(page);
    m_mapPendingFetch.erase(requestId);
    return true;
}

bool notice_center_mgr_impl::GetBizNotices(const wchar_t* typeCode, int64_t beginTime, int32_t maxCount) {
    if (is_empty(typeCode)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG, L"notice_center_mgr_impl::GetBizNotices typeCode is null or empty!");
        return false;
    }
    std::lock_guard hold(lock_);
    int64_t cursor = beginTime;
    if (const auto list = m_mapBizList.find(typeCode); list != m_mapBizList.end()) {
        std::vector<qel::data::IBizNoticeInfo*> page;
        for (auto* notice : list->second) {
            if (static_cast<int32_t>(page.size()) >= maxCount) break;
            if (cached_in_page(notice->sendTime, beginTime)) page.push_back(notice);
            if (static_cast<int32_t>(page.size()) >= maxCount) break;
            if (cursor == -1 || notice->sendTime <= cursor) cursor = notice->sendTime;
        }
        if (static_cast<int32_t>(page.size()) >= maxCount) {
            auto* notices = new qel::kx::ivec_dll_impl;
            for (auto* notice : page) {
                notice->add_ref();
                notices->push_back(notice);
            }
            dispatchBizMsgs(notices, typeCode);
            return true;
        }
    }
    return fetchTypeRecords(
        typeCode,
        L"notice_center_mgr_impl::GetEventNotices(LPCTSTR typeCode, time_t beginTime) typeCode "
        L"not found, typeCode=%ls!",
        cursor, static_cast<uint8_t>(kPageSize), PendingFetch{typeCode, beginTime, kPageSize, false});
}

// The rest of a page comes from the stored records of the type's role, through the bridge; the
// answer is matched to `pending` by its request id.
bool notice_center_mgr_impl::fetchTypeRecords(const wchar_t* typeCode, const wchar_t* unknownTypeLine,
                                              int64_t cursor, uint8_t count, PendingFetch pending) {
    qel::kx::iface_holder<qel::pub::IImIm> im(bridge_facade<qel::pub::IImIm>());
    if (!im) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, L"query_interface_ex idll.svcbridge.dll by IImIm failed!!!");
        return false;
    }
    qel::data::IBizTypeInfo* type = find_type(typeCode);
    if (!type) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, unknownTypeLine, typeCode);
        return false;
    }
    const uint32_t request =
        im->GetMessageRecord(static_cast<uint32_t>(type->roleId), static_cast<uint16_t>(type->roleType),
                             static_cast<uint64_t>(cursor), count, true, false, false, false);
    m_mapPendingFetch[request] = std::make_shared<PendingFetch>(std::move(pending));
    return true;
}

bool notice_center_mgr_impl::InsertBizNotices(qel::kx::ivec_dll* list, uint32_t requestId) {
    if (!list) return false;
    std::lock_guard hold(lock_);
    const auto pending = m_mapPendingFetch.find(requestId);
    if (pending == m_mapPendingFetch.end()) return false;
    const std::shared_ptr<PendingFetch> fetch = pending->second;
    for (list->move_first(); !list->is_end(); list->move_next()) {
        auto* notice = static_cast<qel::data::IBizNoticeInfo*>(list->get());
        if (!notice) continue;
        notice->add_ref();  // as for event pages
        InsertBizNotice(notice);
    }
    const auto cached = m_mapBizList.find(fetch->typeCode);
    if (cached == m_mapBizList.end()) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_ERROR,
            L"notice_center_mgr_impl::InsertBizNotices(qel::kx::ivec_dll* lst, uint32_t reqid) typeCode=%ls, "
            L"not found!",
            fetch->typeCode.c_str());
        return false;
    }
    auto* notices = new qel::kx::ivec_dll_impl;
    int32_t taken = 0;
    for (auto* notice : cached->second) {
        if (taken >= fetch->count) break;
        if (!fetched_in_page(notice->sendTime, fetch->beginTime)) continue;
        notice->add_ref();
        notices->push_back(notice);
        ++taken;
    }
    dispatchBizMsgs(notices, fetch->typeCode.c_str());
    m_mapPendingFetch.erase(requestId);
    return true;
}

void notice_center_mgr_impl::dispatchEventMsgs(const std::vector<qel::data::IEventNoticeInfo*>& notices) {
    auto* list = new qel::kx::ivec_dll_impl;
    auto* ids = new qel::kx::ivec_str_impl;
    for (auto* notice : notices) {
        notice->add_ref();
        list->push_back(notice);
        take_merged_ids(text(notice->msgId), ids);
    }
    post(qel::kx::events::EVT_EVENT_NOTICE_MSGS, list,
         reinterpret_cast<intptr_t>(static_cast<qel::kx::ivec_dll*>(list)), ids,
         reinterpret_cast<intptr_t>(static_cast<qel::kx::ivec_str*>(ids)));
}

void notice_center_mgr_impl::dispatchBizMsgs(qel::kx::ivec_dll* notices, const wchar_t* typeCode) {
    if (!notices) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR, L"notice_center_mgr_impl::dispatchBizMsgs pBizList is null!");
        return;
    }
    if (is_empty(typeCode)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR,
                   L"notice_center_mgr_impl::dispatchBizMsgs typeCode is null or empty!");
        notices->release();
        return;
    }
    qel::kx::istr* code = new_text(typeCode);
    post(qel::kx::events::EVT_BIZ_NOTICE_MSGS, notices, reinterpret_cast<intptr_t>(notices), code,
         reinterpret_cast<intptr_t>(code));
}

}  // namespace statebank
