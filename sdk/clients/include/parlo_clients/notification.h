#pragma once

// The notification service's request classes: business-notice definitions, the notice-setting
// reads and updates of chat groups, and all definitions at once. None keeps a local copy.

#include <rpc/NotificationService.h>
#include <tuple>

#include "parlo/service/result/config_results.h"
#include "parlo/service/result/group_results.h"
#include "parlo/types/contact_enums.h"
#include "parlo_clients/service_request.h"

namespace parlo::service::notification {

namespace rpc = ::pro::ferlo::nq::cross::client::notification::service;
namespace rpc_shared = ::pro::ferlo::cross::shared::service;

// One row per method of the service.
namespace rows {

template <class Args, class Presult, class Reply, class Record>
struct Notification : MethodTypes<Args, Presult, Reply, Record> {
    static constexpr const char* service = "ZedorAveruvNotificationService";
};

struct GetBizGroup
    : Notification<rpc::NotificationService_getBizGroup_pargs, rpc::NotificationService_getBizGroup_presult,
                   rpc::BizGroupResult, result::BizGroupResult> {
    static constexpr const char* method = "getBizGroup";
    static constexpr auto arguments = std::tuple{argument(&Args::groupCode, "groupCode", shown),
                                                 argument(&Args::version, "version", shown)};
    static void fill(Record& record, const Reply& reply);
};

struct GetBizGroups
    : Notification<rpc::NotificationService_getBizGroups_pargs, rpc::NotificationService_getBizGroups_presult,
                   rpc::BizGroupsResult, result::BizGroupsResult> {
    static constexpr const char* method = "getBizGroups";
    static constexpr std::tuple<> arguments{};
    static void fill(Record& record, const Reply& reply);
};

struct GetBizType
    : Notification<rpc::NotificationService_getBizType_pargs, rpc::NotificationService_getBizType_presult,
                   rpc::BizTypeResult, result::BizTypeResult> {
    static constexpr const char* method = "getBizType";
    static constexpr auto arguments =
        std::tuple{argument(&Args::typeCode, "typeCode", shown), argument(&Args::version, "version", shown)};
    static void fill(Record& record, const Reply& reply);
};

struct GetBizTypes
    : Notification<rpc::NotificationService_getBizTypes_pargs, rpc::NotificationService_getBizTypes_presult,
                   rpc::BizTypesResult, result::BizTypesResult> {
    static constexpr const char* method = "getBizTypes";
    static constexpr std::tuple<> arguments{};
    static void fill(Record& record, const Reply& reply);
};

struct GetBizTypesByGroup : Notification<rpc::NotificationService_getBizTypesByGroup_pargs,
                                         rpc::NotificationService_getBizTypesByGroup_presult,
                                         rpc::BizTypesResult, result::BizTypesResult> {
    static constexpr const char* method = "getBizTypesByGroup";
    static constexpr auto arguments = std::tuple{argument(&Args::groupCode, "groupCode", shown)};
    static void fill(Record& record, const Reply& reply);
};

struct GetBizTemplate : Notification<rpc::NotificationService_getBizTemplate_pargs,
                                     rpc::NotificationService_getBizTemplate_presult, rpc::BizTemplateResult,
                                     result::BizTemplateResult> {
    static constexpr const char* method = "getBizTemplate";
    static constexpr auto arguments = std::tuple{argument(&Args::templateCode, "templateCode", shown),
                                                 argument(&Args::version, "version", shown)};
    static void fill(Record& record, const Reply& reply);
};

struct GetBizTemplates : Notification<rpc::NotificationService_getBizTemplates_pargs,
                                      rpc::NotificationService_getBizTemplates_presult,
                                      rpc::BizTemplatesResult, result::BizTemplatesResult> {
    static constexpr const char* method = "getBizTemplates";
    static constexpr auto arguments = std::tuple{argument(&Args::bizTypeCode, "bizTypeCode", shown)};
    static void fill(Record& record, const Reply& reply);
};

struct GetEventTemplate : Notification<rpc::NotificationService_getEventTemplate_pargs,
                                       rpc::NotificationService_getEventTemplate_presult,
                                       rpc::EventTemplateResult, result::EventTemplateResult> {
    static constexpr const char* method = "getEventTemplate";
    static constexpr auto arguments = std::tuple{argument(&Args::eventCode, "eventCode", shown),
                                                 argument(&Args::version, "version", shown)};
    static void fill(Record& record, const Reply& reply);
};

struct GetEventTemplates : Notification<rpc::NotificationService_getEventTemplates_pargs,
                                        rpc::NotificationService_getEventTemplates_presult,
                                        rpc::EventTemplatesResult, result::EventTemplatesResult> {
    static constexpr const char* method = "getEventTemplates";
    static constexpr auto arguments = std::tuple{argument(&Args::bizTypeCode, "bizTypeCode", shown)};
    static void fill(Record& record, const Reply& reply);
};

struct GetGroupNoticeSetsResult
    : Notification<rpc::NotificationService_getGroupNoticeSetsResult_pargs,
                   rpc::NotificationService_getGroupNoticeSetsResult_presult,
                   rpc::GroupNoticeActionSetsResult, result::GroupNoticeActionSetsResult> {
    static constexpr const char* method = "getGroupNoticeSetsResult";
    static constexpr auto arguments = std::tuple{argument(&Args::groupNumber, "groupNumber")};
    static void fill(Record& record, const Reply& reply);
};

// The state goes out as the plain number of the application's enumeration and is not logged.
struct UpdateJoinGroupNotificationStatus
    : Notification<rpc::NotificationService_updateJoinGroupNotificationStatus_pargs,
                   rpc::NotificationService_updateJoinGroupNotificationStatus_presult, rpc_shared::Result,
                   result::BaseResult> {
    static constexpr const char* method = "updateJoinGroupNotificationStatus";
    static constexpr auto arguments =
        std::tuple{argument(&Args::groupNumber, "groupNumber"),
                   argument<types::GroupNotifyState>(&Args::groupNotifyState, "groupNotifyState", unlogged)};
};

struct UpdateLeaveGroupNotificationStatus
    : Notification<rpc::NotificationService_updateLeaveGroupNotificationStatus_pargs,
                   rpc::NotificationService_updateLeaveGroupNotificationStatus_presult, rpc_shared::Result,
                   result::BaseResult> {
    static constexpr const char* method = "updateLeaveGroupNotificationStatus";
    static constexpr auto arguments =
        std::tuple{argument(&Args::groupNumber, "groupNumber"),
                   argument<types::GroupNotifyState>(&Args::groupNotifyState, "groupNotifyState", unlogged)};
};

struct GetNotifications : Notification<rpc::NotificationService_getNotifications_pargs,
                                       rpc::NotificationService_getNotifications_presult,
                                       rpc::NotificationsResult, result::NotificationsResult> {
    static constexpr const char* method = "getNotifications";
    static constexpr std::tuple<> arguments{};
    static void fill(Record& record, const Reply& reply);
};

}  // namespace rows

// The request classes, one per method.
class GetBizGroup final : public ServiceRequest<rows::GetBizGroup> {};
class GetBizGroups final : public ServiceRequest<rows::GetBizGroups> {};
class GetBizType final : public ServiceRequest<rows::GetBizType> {};
class GetBizTypes final : public ServiceRequest<rows::GetBizTypes> {};
class GetBizTypesByGroup final : public ServiceRequest<rows::GetBizTypesByGroup> {};
class GetBizTemplate final : public ServiceRequest<rows::GetBizTemplate> {};
class GetBizTemplates final : public ServiceRequest<rows::GetBizTemplates> {};
class GetEventTemplate final : public ServiceRequest<rows::GetEventTemplate> {};
class GetEventTemplates final : public ServiceRequest<rows::GetEventTemplates> {};
class GetGroupNoticeSetsResult final : public ServiceRequest<rows::GetGroupNoticeSetsResult> {};
class UpdateJoinGroupNotificationStatus final
    : public ServiceRequest<rows::UpdateJoinGroupNotificationStatus> {};
class UpdateLeaveGroupNotificationStatus final
    : public ServiceRequest<rows::UpdateLeaveGroupNotificationStatus> {};
class GetNotifications final : public ServiceRequest<rows::GetNotifications> {};

}  // namespace parlo::service::notification

namespace parlo::service {

extern template class ServiceRequest<notification::rows::GetBizGroup>;
extern template class ServiceRequest<notification::rows::GetBizGroups>;
extern template class ServiceRequest<notification::rows::GetBizType>;
extern template class ServiceRequest<notification::rows::GetBizTypes>;
extern template class ServiceRequest<notification::rows::GetBizTypesByGroup>;
extern template class ServiceRequest<notification::rows::GetBizTemplate>;
extern template class ServiceRequest<notification::rows::GetBizTemplates>;
extern template class ServiceRequest<notification::rows::GetEventTemplate>;
extern template class ServiceRequest<notification::rows::GetEventTemplates>;
extern template class ServiceRequest<notification::rows::GetGroupNoticeSetsResult>;
extern template class ServiceRequest<notification::rows::UpdateJoinGroupNotificationStatus>;
extern template class ServiceRequest<notification::rows::UpdateLeaveGroupNotificationStatus>;
extern template class ServiceRequest<notification::rows::GetNotifications>;

}  // namespace parlo::service
