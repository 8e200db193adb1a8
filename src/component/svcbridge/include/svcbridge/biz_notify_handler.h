#pragma once

#include <cstdint>
#include <memory>

#include "parlo/service/result/config_results.h"

namespace qel::pub {

// The result handlers of the business-notice facade, in the result-handler frame. A successful
// answer goes into the notification centre (biz_catalogue.h); the event carries the request's
// code as a new text (wparam and obj1) where the request named one, else nothing.
// GetBizTypesByGroup's only completes the request.
class BizNotifyHandler {
public:
    using BizGroupResult = parlo::service::result::BizGroupResult;
    using BizGroupsResult = parlo::service::result::BizGroupsResult;
    using BizTemplateResult = parlo::service::result::BizTemplateResult;
    using BizTemplatesResult = parlo::service::result::BizTemplatesResult;
    using BizTypeResult = parlo::service::result::BizTypeResult;
    using BizTypesResult = parlo::service::result::BizTypesResult;
    using EventTemplateResult = parlo::service::result::EventTemplateResult;
    using EventTemplatesResult = parlo::service::result::EventTemplatesResult;
    using NotificationsResult = parlo::service::result::NotificationsResult;

    static void OnGetNotifications(std::uint32_t reqid, std::shared_ptr<NotificationsResult> result);
    static void OnGetBizGroup(std::uint32_t reqid, std::shared_ptr<BizGroupResult> result);
    static void OnGetBizGroups(std::uint32_t reqid, std::shared_ptr<BizGroupsResult> result);
    static void OnGetBizType(std::uint32_t reqid, std::shared_ptr<BizTypeResult> result);
    static void OnGetBizTypes(std::uint32_t reqid, std::shared_ptr<BizTypesResult> result);
    static void OnGetBizTypesByGroup(std::uint32_t reqid, std::shared_ptr<BizTypesResult> result);
    static void OnGetEventTemplate(std::uint32_t reqid, std::shared_ptr<EventTemplateResult> result);
    static void OnGetEventTemplates(std::uint32_t reqid, std::shared_ptr<EventTemplatesResult> result);
    static void OnGetBizTemplate(std::uint32_t reqid, std::shared_ptr<BizTemplateResult> result);
    static void OnGetBizTemplates(std::uint32_t reqid, std::shared_ptr<BizTemplatesResult> result);
};

}  // namespace qel::pub
