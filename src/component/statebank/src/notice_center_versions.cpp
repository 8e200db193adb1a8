// Configuration versions of the notification centre: a notice is handled only once its group,
// type and template are cached at least as new as its version text names; until then it waits.
#include <climits>

#include "interface/pub/iim_biz_notify.h"
#include "statebank/notice_center_mgr_impl.h"
#include "statebank/notice_center_support.h"

namespace statebank {

using namespace notice_center;

namespace {

// The decimal value of a run of digits; false beyond the signed 32-bit range.
bool number_of(const std::wstring& digits, int32_t* value) {
    int64_t total = 0;
    for (wchar_t digit : digits) {
        total = total * 10 + (digit - L'0');
        if (total > INT32_MAX) return false;
    }
    *value = static_cast<int32_t>(total);
    return true;
}

}  // namespace

bool notice_center_mgr_impl::parseNoticeVersion(const wchar_t* version, int32_t* group, int32_t* type,
                                                int32_t* templ) {
    if (is_empty(version)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG,
                   L" notice_center_mgr_impl::parseNoticeVersion version is null or empty!");
        return false;
    }
    int32_t values[3] = {0, 0, 0};
    int parts = 0;
    std::wstring digits;
    for (const wchar_t* at = version; *at; ++at) {
        if (*at >= L'0' && *at <= L'9') {
            digits += *at;
        } else if (*at == L'-') {
            if (parts < 2 && !digits.empty()) {
                if (!number_of(digits, &values[parts])) return false;
                ++parts;
            }
            digits.clear();
        }
    }
    if (parts != 2 || digits.empty() || !number_of(digits, &values[2])) return false;
    if (group) *group = values[0];
    if (type) *type = values[1];
    if (templ) *templ = values[2];
    return true;
}

void notice_center_mgr_impl::getNoticeVersion(const wchar_t* typeCode, const wchar_t* templateCode,
                                              version_pair& group, version_pair& type, version_pair& templ,
                                              bool isEvent) {
    if (is_empty(typeCode)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG,
                   L" notice_center_mgr_impl::getNoticeVersion typeCode is null or empty!");
        return;
    }
    if (is_empty(templateCode)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG,
                   L" notice_center_mgr_impl::getNoticeVersion tempCode is null or empty!");
        return;
    }
    qel::data::IBizTypeInfo* cachedType = find_type(typeCode);
    if (cachedType) {
        group.code = text(cachedType->bizGroupCode);
        const auto cachedGroup = m_mapGroup.find(group.code);
        group.version = cachedGroup == m_mapGroup.end() ? -1 : cachedGroup->second->version;
    }
    type = {typeCode, cachedType ? cachedType->version : -1};
    templ.code = templateCode;
    templ.version = -1;
    if (isEvent) {
        if (const auto found = m_mapEventTemplate.find(templateCode); found != m_mapEventTemplate.end())
            templ.version = found->second->version;
    } else if (const auto found = m_mapBizTemplate.find(templateCode); found != m_mapBizTemplate.end()) {
        templ.version = found->second->version;
    }
}

bool notice_center_mgr_impl::checkVersion(const wchar_t* typeCode, const wchar_t* templateCode,
                                          const wchar_t* version, bool askMissing, bool isEvent) {
    if (is_empty(typeCode)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG, L" notice_center_mgr_impl::checkVersion typeCode is null or empty!");
        return false;
    }
    if (is_empty(templateCode)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG, L" notice_center_mgr_impl::checkVersion tempCode is null or empty!");
        return false;
    }
    if (is_empty(version)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG, L" notice_center_mgr_impl::checkVersion version is null or empty!");
        return false;
    }
    int32_t wantedGroup = 0;
    int32_t wantedType = 0;
    int32_t wantedTemplate = 0;
    if (!parseNoticeVersion(version, &wantedGroup, &wantedType, &wantedTemplate)) {
        NOTICE_LOG(QEL_BUG | QEL_LM_BUG,
                   L" notice_center_mgr_impl::checkVersion parseNoticeVersion failed! version = %ls",
                   version);
        return false;
    }
    version_pair group;
    version_pair type;
    version_pair templ;
    getNoticeVersion(typeCode, templateCode, group, type, templ, isEvent);
    qel::kx::iface_holder<qel::pub::IImBizNotify> notify(bridge_facade<qel::pub::IImBizNotify>());
    if (!notify) {
        NOTICE_LOG(QEL_BUG | QEL_LM_ERROR,
                   L"query_interface_ex idll.svcbridge.dll by IImBizNotify failed!!!");
        return false;
    }
    bool current = true;
    if (wantedTemplate > templ.version) {
        current = false;
        if (askMissing) isEvent ? notify->GetEventTemplates(typeCode) : notify->GetBizTemplates(typeCode);
    }
    bool typeCurrent = true;
    if (wantedType > type.version) {
        current = typeCurrent = false;
        if (askMissing) notify->GetBizType(typeCode);
    }
    if (wantedGroup > group.version) {
        qel::data::IBizTypeInfo* cachedType = find_type(typeCode);
        const bool groupless = typeCurrent && cachedType && is_empty(text(cachedType->bizGroupCode));
        if (!groupless) {
            current = false;
            if (askMissing)
                group.code.empty() ? notify->GetBizGroups() : notify->GetBizGroup(group.code.c_str());
        }
    }
    return current;
}

void notice_center_mgr_impl::checkWaitNotices() {
    for (auto at = m_mapWaitEvent.begin(); at != m_mapWaitEvent.end();) {
        qel::data::IEventNoticeInfo* notice = at->second;
        if (!checkVersion(text(notice->bizTypeCode), text(notice->eventCode), text(notice->version), false,
                          true)) {
            ++at;
            continue;
        }
        at = m_mapWaitEvent.erase(at);
        handleEventNotice(notice);
    }
    for (auto at = m_mapWaitBiz.begin(); at != m_mapWaitBiz.end();) {
        qel::data::IBizNoticeInfo* notice = at->second;
        if (!checkVersion(text(notice->bizTypeCode), text(notice->templateCode), text(notice->version), false,
                          false)) {
            ++at;
            continue;
        }
        at = m_mapWaitBiz.erase(at);
        handleBizNotice(notice);
    }
}

}  // namespace statebank
