#include "statebank/notice_center_mgr_impl.h"

#include <cwchar>

#include "interface/container_impl.h"
#include "interface/pub/iim_biz_notify.h"
#include "statebank/dll_object.h"
#include "statebank/module_functions.h"
#include "statebank/notice_center_support.h"

namespace statebank {
namespace notice_center {

qel::kx::imain* host() {
    dll_object* module = module_object();
    return module ? module->host() : nullptr;
}

void post(int32_t event_id, qel::kx::interface_base* first, intptr_t wparam, qel::kx::interface_base* second,
          intptr_t lparam) {
    qel::kx::imain* main = host();
    if (!main) {
        if (first) first->release();
        if (second) second->release();
        return;
    }
    qel::kx::event_param param;
    param.obj1 = first;
    param.obj2 = second;
    main->dispatch_sys_event(0, event_id, wparam, lparam, &param);
}

qel::kx::istr* new_text(const wchar_t* value) {
    auto* made = new qel::kx::str_impl;
    made->assign(value ? value : L"");
    return made;
}

}  // namespace notice_center

using namespace notice_center;

type_show_info_impl::type_show_info_impl() {
    typeCode = new_text(L"");
    typeName = new_text(L"");
    latestContent = new_text(L"");
}

type_show_info_impl::~type_show_info_impl() {
    typeCode->release();
    typeName->release();
    latestContent->release();
}

bool type_show_info_impl::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, L"itype_show_info") != 0) return false;
    add_ref();
    *out = static_cast<qel::glb::itype_show_info*>(this);
    return true;
}

bool type_show_info_impl::clone(qel::glb::itype_show_info** out) {
    if (!out) return false;
    auto* made = new type_show_info_impl;
    made->copy_from(this);
    *out = made;
    return true;
}

bool type_show_info_impl::copy_from(qel::glb::itype_show_info* other) {
    if (!other) return false;
    isBiz = other->isBiz;
    unreadCount = other->unreadCount;
    sendTime = other->sendTime;
    assign(typeCode, text(other->typeCode));
    assign(typeName, text(other->typeName));
    assign(latestContent, text(other->latestContent));
    return true;
}

namespace {

template <class Map>
void release_values(Map& map) {
    for (auto& [key, record] : map)
        if (record) record->release();
    map.clear();
}

template <class Map>
void release_lists(Map& map) {
    for (auto& [key, list] : map)
        for (auto* record : list) record->release();
    map.clear();
}

}  // namespace

notice_center_mgr_impl::notice_center_mgr_impl() : manager(L"inotice_center_mgr"), m_hashEvent(8) {
    m_hashEvent.max_load_factor(1.0F);
    void* made = nullptr;
    if (recstore_query_interface(&made, L"INoticeOp")) m_iDbOp = static_cast<qel::data::INoticeOp*>(made);
}

notice_center_mgr_impl::~notice_center_mgr_impl() {
    std::lock_guard hold(lock_);
    release_values(m_mapWaitEvent);
    release_values(m_mapWaitBiz);
    release_values(m_mapGroup);
    release_values(m_mapType);
    release_values(m_mapBizTemplate);
    release_values(m_mapEventTemplate);
    release_lists(m_mapBizList);
    release_lists(m_mapEventList);
    release_values(m_hashEvent);
    release_values(m_mapTypeShow);
    if (m_iDbOp) m_iDbOp->release();
}

void notice_center_mgr_impl::set_template_renderer(event_template_renderer renderer) {
    std::lock_guard hold(lock_);
    renderer_ = std::move(renderer);
}

#define NOTICE_CREATE(member, record, maker)                       \
    bool notice_center_mgr_impl::member(qel::data::record** out) { \
        if (!m_iDbOp) return false;                                \
        return m_iDbOp->maker(out) != nullptr;                     \
    }
NOTICE_CREATE(CreateBizGroup, IBizGroupInfo, create_BizGroup)
NOTICE_CREATE(CreateBizType, IBizTypeInfo, create_BizType)
NOTICE_CREATE(CreateEventTemplate, IEventTemplateInfo, create_EventTemplate)
NOTICE_CREATE(CreateBizTemplate, IBizTemplateInfo, create_BizTemplate)
NOTICE_CREATE(CreateEventNotice, IEventNoticeInfo, create_EventNotice)
NOTICE_CREATE(CreateBizNotice, IBizNoticeInfo, create_BizNotice)
NOTICE_CREATE(CreateMiniEventNotice, IMiniEventNoticeInfo, create_MiniEventNotice)
#undef NOTICE_CREATE

template <class Record>
void notice_center_mgr_impl::load_cache(std::map<std::wstring, Record*>& cache, qel::kx::ivec_dll* rows,
                                        qel::kx::istr* Record::*key) {
    for (rows->move_first(); !rows->is_end(); rows->move_next()) {
        auto* record = static_cast<Record*>(rows->get());
        if (!record) continue;
        Record*& slot = cache[text(record->*key)];
        if (slot) slot->release();
        slot = record;
    }
    // The cache took over the references the container held.
    rows->clear(false);
    rows->release();
}

bool notice_center_mgr_impl::Init() {
    log_tracer trace(L"qel::glb::notice_center_mgr_impl::Init");
    std::lock_guard hold(lock_);
    if (!m_iDbOp) return false;
    qel::kx::ivec_dll* rows = nullptr;
    if (!m_iDbOp->get_bizgroup(&rows) || !rows) return false;
    load_cache(m_mapGroup, rows, &qel::data::IBizGroupInfo::groupCode);
    rows = nullptr;
    if (!m_iDbOp->get_biztype(&rows) || !rows) return false;
    load_cache(m_mapType, rows, &qel::data::IBizTypeInfo::typeCode);
    rows = nullptr;
    if (!m_iDbOp->get_eventtemplate(&rows) || !rows) return false;
    load_cache(m_mapEventTemplate, rows, &qel::data::IEventTemplateInfo::eventCode);
    rows = nullptr;
    if (!m_iDbOp->get_biztemplate(&rows) || !rows) return false;
    load_cache(m_mapBizTemplate, rows, &qel::data::IBizTemplateInfo::templateCode);

    if (m_mapGroup.empty() || m_mapType.empty() || m_mapBizTemplate.empty() || m_mapEventTemplate.empty()) {
        qel::kx::iface_holder<qel::pub::IImBizNotify> notify(bridge_facade<qel::pub::IImBizNotify>());
        if (!notify) {
            NOTICE_LOG(QEL_BUG | QEL_LM_ERROR,
                       L"query_interface_ex idll.svcbridge.dll by IImBizNotify failed!!!");
            return false;
        }
        notify->GetNotifications();
    }
    loadTypeShow();
    return true;
}

qel::data::IBizTypeInfo* notice_center_mgr_impl::find_type(const std::wstring& typeCode) const {
    const auto found = m_mapType.find(typeCode);
    return found == m_mapType.end() ? nullptr : found->second;
}

type_show_info_impl* notice_center_mgr_impl::find_show(const std::wstring& typeCode) const {
    const auto found = m_mapTypeShow.find(typeCode);
    return found == m_mapTypeShow.end() ? nullptr : found->second;
}

bool notice_center_mgr_impl::GetTypeShow(const wchar_t* typeCode, qel::glb::itype_show_info** out) {
    if (is_empty(typeCode)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_INFO, L"notice_center_mgr_impl::GetTypeShow typeCode is null or empty!");
        return false;
    }
    std::lock_guard hold(lock_);
    type_show_info_impl* show = find_show(typeCode);
    return show && show->clone(out);
}

bool notice_center_mgr_impl::GetAllTypeShow(qel::kx::ivec_dll** out) {
    if (!out) return false;
    std::lock_guard hold(lock_);
    auto* list = new qel::kx::ivec_dll_impl;
    *out = list;
    for (auto& [code, show] : m_mapTypeShow) {
        qel::glb::itype_show_info* copy = nullptr;
        if (show->clone(&copy)) list->push_back(copy);
    }
    return true;
}

bool notice_center_mgr_impl::GetTypesOfGroup(const wchar_t* groupCode, qel::kx::ivec_dll** out) {
    if (!out) return false;
    auto* list = new qel::kx::ivec_dll_impl;
    *out = list;
    if (!groupCode) return true;
    std::lock_guard hold(lock_);
    for (auto& [code, type] : m_mapType) {
        if (!same(type->bizGroupCode, groupCode)) continue;
        qel::glb::itype_show_info* copy = nullptr;
        if (type_show_info_impl* show = find_show(code); show && show->clone(&copy)) list->push_back(copy);
    }
    return true;
}

bool notice_center_mgr_impl::GetTypeCodesOfGroup(const wchar_t* groupCode, qel::kx::ivec_str** out) {
    if (!out) return false;
    auto* list = new qel::kx::ivec_str_impl;
    *out = list;
    if (!groupCode) return true;
    std::lock_guard hold(lock_);
    for (auto& [code, type] : m_mapType) {
        if (!same(type->bizGroupCode, groupCode)) continue;
        if (type_show_info_impl* show = find_show(code)) list->push_back(text(show->typeCode));
    }
    return true;
}

bool notice_center_mgr_impl::IsShowType_2(const wchar_t* typeCode) {
    if (is_empty(typeCode)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_INFO, L"notice_center_mgr_impl::IsShowType typeCode is null or empty!");
        return false;
    }
    std::lock_guard hold(lock_);
    return find_show(typeCode) != nullptr;
}

bool notice_center_mgr_impl::IsShowType(const wchar_t* groupCode) {
    if (!groupCode) return false;
    std::lock_guard hold(lock_);
    for (auto& [code, type] : m_mapType)
        if (same(type->bizGroupCode, groupCode) && IsShowType_2(text(type->typeCode))) return true;
    return false;
}

bool notice_center_mgr_impl::HasBizMsgType(uint32_t requestId) {
    std::lock_guard hold(lock_);
    return m_mapPendingFetch.count(requestId) != 0;
}

bool notice_center_mgr_impl::GetBizMsgTypeValue(uint32_t requestId, bool* isEvent) {
    std::lock_guard hold(lock_);
    const auto found = m_mapPendingFetch.find(requestId);
    if (found == m_mapPendingFetch.end()) return false;
    if (isEvent) *isEvent = found->second->isEvent;
    return true;
}

void notice_center_mgr_impl::SetState(int32_t state) {
    std::lock_guard hold(lock_);
    m_state = state;
}

int32_t notice_center_mgr_impl::GetState() {
    std::lock_guard hold(lock_);
    return m_state;
}

}  // namespace statebank
