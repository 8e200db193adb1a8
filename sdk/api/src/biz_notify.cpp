// The business-notice facade: notice groups, types, templates and event templates, and the
// user's notifications. The single-item lookups ask for version 0: the newest definition.

#include "parlo/service/biz_notify.h"

#include "parlo_clients/notification.h"
#include "parlo_core/utils.h"
#include "parlo_services/service_center_mgr.h"

namespace parlo::service {

namespace {

using common::Utils;
using manager::serviceCenterMgr;

constexpr std::int16_t kNewestVersion = 0;

}  // namespace

BizNotify& BizNotify::operator=(const BizNotify&) = default;
BizNotify& BizNotify::operator=(BizNotify&&) = default;

std::uint32_t BizNotify::GetBizGroup(const std::wstring& groupCode,
                                     result::ResultCallback<result::BizGroupResult> callback) {
    return serviceCenterMgr.doService<notification::GetBizGroup>(callback, Utils::toUTF8(groupCode),
                                                                 kNewestVersion);
}

std::uint32_t BizNotify::GetBizGroups(result::ResultCallback<result::BizGroupsResult> callback) {
    return serviceCenterMgr.doService<notification::GetBizGroups>(callback);
}

std::uint32_t BizNotify::GetBizTemplate(const std::wstring& templateCode,
                                        result::ResultCallback<result::BizTemplateResult> callback) {
    return serviceCenterMgr.doService<notification::GetBizTemplate>(callback, Utils::toUTF8(templateCode),
                                                                    kNewestVersion);
}

std::uint32_t BizNotify::GetBizTemplates(const std::wstring& bizTypeCode,
                                         result::ResultCallback<result::BizTemplatesResult> callback) {
    return serviceCenterMgr.doService<notification::GetBizTemplates>(callback, Utils::toUTF8(bizTypeCode));
}

std::uint32_t BizNotify::GetBizType(const std::wstring& typeCode,
                                    result::ResultCallback<result::BizTypeResult> callback) {
    return serviceCenterMgr.doService<notification::GetBizType>(callback, Utils::toUTF8(typeCode),
                                                                kNewestVersion);
}

std::uint32_t BizNotify::GetBizTypes(result::ResultCallback<result::BizTypesResult> callback) {
    return serviceCenterMgr.doService<notification::GetBizTypes>(callback);
}

std::uint32_t BizNotify::GetBizTypesByGroup(const std::wstring& groupCode,
                                            result::ResultCallback<result::BizTypesResult> callback) {
    return serviceCenterMgr.doService<notification::GetBizTypesByGroup>(callback, Utils::toUTF8(groupCode));
}

std::uint32_t BizNotify::GetEventTemplate(const std::wstring& eventCode,
                                          result::ResultCallback<result::EventTemplateResult> callback) {
    return serviceCenterMgr.doService<notification::GetEventTemplate>(callback, Utils::toUTF8(eventCode),
                                                                      kNewestVersion);
}

std::uint32_t BizNotify::GetEventTemplates(const std::wstring& bizTypeCode,
                                           result::ResultCallback<result::EventTemplatesResult> callback) {
    return serviceCenterMgr.doService<notification::GetEventTemplates>(callback, Utils::toUTF8(bizTypeCode));
}

std::uint32_t BizNotify::GetNotifications(result::ResultCallback<result::NotificationsResult> callback) {
    return serviceCenterMgr.doService<notification::GetNotifications>(callback);
}

}  // namespace parlo::service
