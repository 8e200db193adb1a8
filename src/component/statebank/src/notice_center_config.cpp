// Groups, types and templates of the notification centre: cached copies written through to
// the business database; a template that is read and missing is asked from the bridge.
#include <type_traits>

#include "interface/container_impl.h"
#include "interface/pub/iim_biz_notify.h"
#include "statebank/notice_center_mgr_impl.h"
#include "statebank/notice_center_support.h"

namespace statebank {

using namespace notice_center;

namespace {

// The single inserts' store writes and the lines of their null arguments.
bool store_one(qel::data::INoticeOp* op, qel::data::IBizGroupInfo* info) {
    // Overload resolution on the record type picks the store method, which lets one macro body
    // serve all four kinds of record.
    return op->InsertGroup(info);
}
bool store_one(qel::data::INoticeOp* op, qel::data::IBizTypeInfo* info) {
    return op->InsertType(info);
}
bool store_one(qel::data::INoticeOp* op, qel::data::IEventTemplateInfo* info) {
    return op->InsertEventTemplate(info);
}
bool store_one(qel::data::INoticeOp* op, qel::data::IBizTemplateInfo* info) {
    return op->InsertBizTemplate(info);
}

}  // namespace

// Puts one record in a cache under the code read through the member pointer key. A known code has
// its cached object overwritten in place; a new one gets a clone, so the caller's record stays the
// caller's own. False means that cloning failed and the cache is unchanged. The caller must hold
// lock_.
template <class Record>
bool notice_center_mgr_impl::insert_one(std::map<std::wstring, Record*>& cache, Record* info,
                                        qel::kx::istr* Record::*key) {
    const std::wstring code = text(info->*key);
    if (const auto found = cache.find(code); found != cache.end()) {
        found->second->copy_from(info);
    } else {
        Record* copy = nullptr;
        if (!info->clone(&copy) || !copy) return false;
        cache.emplace(code, copy);
    }
    // Only types carry a name for a show. The compile-time test drops this call for the other
    // records, whose pointers would not convert to IBizTypeInfo.
    if constexpr (std::is_same_v<Record, qel::data::IBizTypeInfo>) rename_type_show(info);
    return true;
}

// Brings the name of an existing show in line with its type, which matters when a notice or a
// stored row came before the type. Only memory changes: no event is posted and no row is written.
void notice_center_mgr_impl::rename_type_show(qel::data::IBizTypeInfo* type) {
    if (type_show_info_impl* show = find_show(text(type->typeCode)))
        assign(show->typeName, text(type->typeName));
}

// Caches a whole list through insert_one, skipping null entries. The first failed clone ends the
// run: records before it stay cached, while checkWaitNotices and the store write of the calling
// method are not reached.
template <class Record>
bool notice_center_mgr_impl::insert_many(std::map<std::wstring, Record*>& cache, qel::kx::ivec_dll* list,
                                         qel::kx::istr* Record::*key) {
    for (list->move_first(); !list->is_end(); list->move_next()) {
        auto* record = static_cast<Record*>(list->get());
        if (!record) continue;
        if (!insert_one(cache, record, key)) return false;
    }
    // Runs once after the last record, so it works on a cache that holds the complete list.
    checkWaitNotices();
    return true;
}

// Body shared by the four single inserts: cache first, then checkWaitNotices, then the store. The
// result is that of the store write, so without m_iDbOp the method returns false although the
// record is cached and can already be read. The list variant further down keeps the same order,
// with insert_many making the checkWaitNotices call.
#define NOTICE_INSERT_ONE(member, record, cache, key, null_line)             \
    bool notice_center_mgr_impl::member(qel::data::record* info) {           \
        if (!info) {                                                         \
            NOTICE_LOG(QEL_BUG | QEL_LM_BUG, null_line);                     \
            return false;                                                    \
        }                                                                    \
        std::lock_guard hold(lock_);                                         \
        if (!insert_one(cache, info, &qel::data::record::key)) return false; \
        checkWaitNotices();                                                  \
        return m_iDbOp && store_one(m_iDbOp, info);                          \
    }
// The key named in each use must be the field its cache is searched by elsewhere, such as
// groupCode for ReadGroup or eventCode for ReadEventTemplate. Another field would compile just as
// well, since all of them are text members, but lookups would miss.
NOTICE_INSERT_ONE(InsertGroup, IBizGroupInfo, m_mapGroup, groupCode,
                  L"notice_center_mgr_impl::InsertGroup(qel::data::IBizGroupInfo* pInfo) pInfo is null!")
NOTICE_INSERT_ONE(InsertType, IBizTypeInfo, m_mapType, typeCode,
                  L"notice_center_mgr_impl::InsertType(qel::data::IBizTypeInfo* pInfo) pInfo is null!")
NOTICE_INSERT_ONE(
    InsertEventTemplate, IEventTemplateInfo, m_mapEventTemplate, eventCode,
    L"notice_center_mgr_impl::InsertEventTemplate(qel::data::IEventTemplateInfo* pInfo) pInfo is null!")
NOTICE_INSERT_ONE(
    InsertBizTemplate, IBizTemplateInfo, m_mapBizTemplate, templateCode,
    L"notice_center_mgr_impl::InsertBizTemplate(qel::data::IBizTemplateInfo* pInfo) pInfo is null!")
#undef NOTICE_INSERT_ONE

#define NOTICE_INSERT_MANY(member, record, cache, key, store, null_line)      \
    bool notice_center_mgr_impl::member(qel::kx::ivec_dll* list) {            \
        if (!list) {                                                          \
            NOTICE_LOG(QEL_BUG | QEL_LM_BUG, null_line);                      \
            return false;                                                     \
        }                                                                     \
        std::lock_guard hold(lock_);                                          \
        if (!insert_many(cache, list, &qel::data::record::key)) return false; \
        return m_iDbOp && m_iDbOp->store(list);                               \
    }
NOTICE_INSERT_MANY(InsertGroups, IBizGroupInfo, m_mapGroup, groupCode, InsertGroups,
                   L"notice_center_mgr_impl::InsertGroups(qel::kx::ivec_dll* lst) lst is null!")
NOTICE_INSERT_MANY(InsertTypes, IBizTypeInfo, m_mapType, typeCode, InsertTypes,
                   L"notice_center_mgr_impl::InsertTypes(qel::kx::ivec_dll* lst) lst is null!")
NOTICE_INSERT_MANY(InsertEventTemplates, IEventTemplateInfo, m_mapEventTemplate, eventCode,
                   InsertEventTemplates,
                   L"notice_center_mgr_impl::InsertEventTemplates(qel::kx::ivec_dll* lst) lst is null!")
NOTICE_INSERT_MANY(InsertBizTemplates, IBizTemplateInfo, m_mapBizTemplate, templateCode, InsertBizTemplates,
                   L"notice_center_mgr_impl::InsertBizTemplates(qel::kx::ivec_dll* lst) lst is null!")
#undef NOTICE_INSERT_MANY

bool notice_center_mgr_impl::ReadGroup(const wchar_t* groupCode, qel::data::IBizGroupInfo** out) {
    if (is_empty(groupCode)) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_BUG,
            L"notice_center_mgr_impl::ReadGroup(LPCTSTR groupCode, qel::data::IBizGroupInfo** out) groupCode "
            L"is null or empty!");
        return false;
    }
    std::lock_guard hold(lock_);
    // A hit returns a clone, so what the caller does to its record does not reach the cache.
    if (const auto found = m_mapGroup.find(groupCode); found != m_mapGroup.end())
        return found->second->clone(out);
    // On a miss the record comes from CreateBizGroup and the result is false. Unlike the template
    // reads, nothing is requested from the bridge.
    CreateBizGroup(out);
    return false;
}

bool notice_center_mgr_impl::ReadType(const wchar_t* typeCode, qel::data::IBizTypeInfo** out) {
    if (is_empty(typeCode)) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_BUG,
            L"notice_center_mgr_impl::ReadType(LPCTSTR bizTypeCode, qel::data::IBizTypeInfo** out) typeCode "
            L"is null or empty!");
        return false;
    }
    std::lock_guard hold(lock_);
    // Same contract as ReadGroup: a clone with the result of cloning on a hit, a created record
    // and false on a miss.
    if (qel::data::IBizTypeInfo* type = find_type(typeCode)) return type->clone(out);
    CreateBizType(out);
    return false;
}

bool notice_center_mgr_impl::ReadEventTemplate(const wchar_t* eventCode,
                                               qel::data::IEventTemplateInfo** out) {
    if (is_empty(eventCode)) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_BUG,
            L"notice_center_mgr_impl::ReadEventTemplate(LPCTSTR tempCode, qel::data::IEventTemplateInfo** "
            L"out) eventCode is null or empty!");
        return false;
    }
    std::lock_guard hold(lock_);
    if (const auto found = m_mapEventTemplate.find(eventCode); found != m_mapEventTemplate.end())
        return found->second->clone(out);
    CreateEventTemplate(out);
    // A missing template is requested, but this call does not wait for it: it returns false with
    // the record from CreateEventTemplate. A later read succeeds once InsertEventTemplate or
    // InsertEventTemplates has cached the code. If the bridge interface is not available, the miss
    // is logged and nothing is requested.
    qel::kx::iface_holder<qel::pub::IImBizNotify> notify(bridge_facade<qel::pub::IImBizNotify>());
    if (notify)
        notify->GetEventTemplate(eventCode);
    else
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR,
                   L"query_interface_ex idll.svcbridge.dll by IImBizNotify failed!!!");
    return false;
}

bool notice_center_mgr_impl::ReadBizTemplate(const wchar_t* templateCode, qel::data::IBizTemplateInfo** out) {
    if (is_empty(templateCode)) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_BUG,
            L"notice_center_mgr_impl::ReadBizTemplate(LPCTSTR tempCode, qel::data::IBizTemplateInfo** out) "
            L"bizCode is null or empty!");
        return false;
    }
    std::lock_guard hold(lock_);
    if (const auto found = m_mapBizTemplate.find(templateCode); found != m_mapBizTemplate.end())
        return found->second->clone(out);
    CreateBizTemplate(out);
    // Works as in ReadEventTemplate: the request goes out, this call still returns false, and a
    // repeated read before the template is inserted requests it again.
    qel::kx::iface_holder<qel::pub::IImBizNotify> notify(bridge_facade<qel::pub::IImBizNotify>());
    if (notify)
        notify->GetBizTemplate(templateCode);
    else
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR,
                   L"query_interface_ex idll.svcbridge.dll by IImBizNotify failed!!!");
    return false;
}

// False only means that out is null. A null or unknown code, like a group without a picture
// address, gives an empty text and true.
bool notice_center_mgr_impl::GetGroupIconUrl(const wchar_t* groupCode, qel::kx::istr** out) {
    if (!out) return false;
    std::lock_guard hold(lock_);
    // The null test comes first because the map key is a std::wstring, which must not be built
    // from a null pointer.
    const auto found = groupCode ? m_mapGroup.find(groupCode) : m_mapGroup.end();
    *out = new_text(found == m_mapGroup.end() ? L"" : text(found->second->groupImgUrl));
    return true;
}

bool notice_center_mgr_impl::GetTypeIconUrl(const wchar_t* typeCode, qel::kx::istr** out) {
    if (!out) return false;
    std::lock_guard hold(lock_);
    // As with groups, a null code must not reach the lookup; it ends as an empty text with result
    // true.
    qel::data::IBizTypeInfo* type = typeCode ? find_type(typeCode) : nullptr;
    *out = new_text(type ? text(type->typeImgUrl) : L"");
    return true;
}

bool notice_center_mgr_impl::GetAllGroups(qel::kx::ivec_dll** out) {
    if (!out) return false;
    std::lock_guard hold(lock_);
    // The list is handed out before it is filled, so the caller gets one even when there are no
    // groups. A group that fails to clone is left out without changing the result.
    auto* list = new qel::kx::ivec_dll_impl;
    *out = list;
    for (auto& [code, group] : m_mapGroup) {
        qel::data::IBizGroupInfo* copy = nullptr;
        if (group->clone(&copy) && copy) list->push_back(copy);
    }
    return true;
}

// Returns the types that have a show, meaning those with a notice, a stored row or both behind
// them. Types that are merely configured are left out.
bool notice_center_mgr_impl::GetShowTypes(qel::kx::ivec_dll** out) {
    if (!out) return false;
    std::lock_guard hold(lock_);
    auto* list = new qel::kx::ivec_dll_impl;
    *out = list;
    for (auto& [code, type] : m_mapType) {
        qel::data::IBizTypeInfo* copy = nullptr;
        // The show is looked up before cloning, so no copy is made for a type that is not listed.
        if (find_show(code) && type->clone(&copy) && copy) list->push_back(copy);
    }
    return true;
}

bool notice_center_mgr_impl::GetNoticeTypes(const wchar_t* groupCode, qel::kx::ivec_dll** out) {
    if (is_empty(groupCode)) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_BUG,
            L"notice_center_mgr_impl::GetNoticeTypes(LPCTSTR groupCode, qel::kx::ivec_dll** out) groupCode is "
            L"null or empty!");
        return false;
    }
    if (!out) return false;
    std::lock_guard hold(lock_);
    auto* list = new qel::kx::ivec_dll_impl;
    *out = list;
    for (auto& [code, type] : m_mapType) {
        qel::data::IBizTypeInfo* copy = nullptr;
        // The group test comes before the clone for the same reason as in GetShowTypes. An unknown
        // group code matches no type and yields an empty list with result true.
        if (same(type->bizGroupCode, groupCode) && type->clone(&copy) && copy) list->push_back(copy);
    }
    return true;
}

// Tells where a type sits: 1 when it belongs to a cached group, 2 when it stands on its own or its
// group is not cached, -1 when the code is empty or the type unknown. The levels 1 and 2 use the
// same numbers as RoleInfoToSessionInfo.
int32_t notice_center_mgr_impl::GetNoticeLevel(const wchar_t* typeCode, qel::data::IBizGroupInfo** group,
                                               qel::data::IBizTypeInfo** type) {
    if (is_empty(typeCode)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG,
                   L"notice_center_mgr_impl::GetNoticeLevel typeCode is null or empty!");
        return -1;
    }
    std::lock_guard hold(lock_);
    // Both records are created before the lookup, so the later returns leave the caller with a
    // record even where there is nothing to copy. An empty typeCode returns earlier and leaves
    // both arguments untouched.
    CreateBizGroup(group);
    CreateBizType(type);
    qel::data::IBizTypeInfo* cached = find_type(typeCode);
    if (!cached) return -1;
    if (type && *type) (*type)->copy_from(cached);
    const wchar_t* groupCode = text(cached->bizGroupCode);
    // The type has been copied out by now, so at level 2 the type record is filled and the group
    // record is as created.
    if (is_empty(groupCode)) return 2;
    const auto found = m_mapGroup.find(groupCode);
    if (found == m_mapGroup.end()) return 2;
    if (group && *group) (*group)->copy_from(found->second);
    return 1;
}

bool notice_center_mgr_impl::GetTypeGroupCode(const wchar_t* typeCode, qel::kx::istr** out) {
    if (is_empty(typeCode)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG,
                   L"notice_center_mgr_impl::GetTypeGroupCode typeCode is null or empty!");
        return false;
    }
    if (!out) return false;
    std::lock_guard hold(lock_);
    qel::data::IBizTypeInfo* type = find_type(typeCode);
    *out = new_text(type ? text(type->bizGroupCode) : L"");
    return type != nullptr;
}

// Moves a type to another group in the cache and in the store. Only null is refused: an empty
// group code takes the type out of its group, after which GetNoticeLevel reports 2. Group totals
// are added up on request from bizGroupCode, so they follow the move at once.
bool notice_center_mgr_impl::UpdateGroupCodeOfType(const wchar_t* typeCode, const wchar_t* groupCode) {
    if (!typeCode || !groupCode) {
        NOTICE_LOG(
            QEL_BUG | QEL_LM_ERROR,
            L"notice_center_mgr_impl::UpdateGroupCodeOfType(LPCTSTR typeCode, LPCTSTR groupCode) typeCode or "
            L"groupCode is null!");
        return false;
    }
    std::lock_guard hold(lock_);
    if (qel::data::IBizTypeInfo* type = find_type(typeCode))
        assign(type->bizGroupCode, groupCode);
    else
        NOTICE_LOG(
            QEL_BUG | QEL_LM_ERROR,
            L"notice_center_mgr_impl::UpdateGroupCodeOfType(LPCTSTR typeCode, LPCTSTR groupCode) not found "
            L"typeCode=%ls!",
            typeCode);
    // Runs for an uncached type as well, since the store may hold a row for it. The result is the
    // store's alone and says nothing about the cache.
    return m_iDbOp && m_iDbOp->UpdateGroupCodeOfType(typeCode, groupCode);
}

bool notice_center_mgr_impl::IsReady(void*) {
    std::lock_guard hold(lock_);
    return false;
}

bool notice_center_mgr_impl::IsReady_2(void*) {
    std::lock_guard hold(lock_);
    return false;
}

}  // namespace statebank
