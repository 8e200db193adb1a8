#include "svcbridge/biz_notify_handler.h"

#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handle_request_result.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using parlo::service::result::BaseResult;

// Completes the request and, when it was filed, posts `succeeded` or `failed` by its code.
void Answer(int line, const wchar_t* handler, std::uint32_t reqid, const std::shared_ptr<BaseResult>& result,
            std::int32_t succeeded, std::int32_t failed) {
    if (!HandleRequestResult(QEL_WFILE, line, handler, reqid, result)) return;
    notify_event(0, result->resultcode == 200 ? succeeded : failed, result->resultcode, 0, nullptr);
}

}  // namespace

void BizNotifyHandler::OnGetNotifications(std::uint32_t reqid, std::shared_ptr<NotificationsResult> result) {
    Answer(__LINE__, L"BizNotifyHandler::OnGetNotifications", reqid, result,
           ev::EVT_GET_NOTIFICATIONS_SUCCESS, ev::EVT_GET_NOTIFICATIONS_FAILED);
}

void BizNotifyHandler::OnGetBizGroup(std::uint32_t reqid, std::shared_ptr<BizGroupResult> result) {
    Answer(__LINE__, L"BizNotifyHandler::OnGetBizGroup", reqid, result, ev::EVT_GET_BIZ_GROUP_SUCCESS,
           ev::EVT_GET_BIZ_GROUP_FAILED);
}

void BizNotifyHandler::OnGetBizGroups(std::uint32_t reqid, std::shared_ptr<BizGroupsResult> result) {
    Answer(__LINE__, L"BizNotifyHandler::OnGetBizGroups", reqid, result, ev::EVT_GET_BIZ_GROUPS_SUCCESS,
           ev::EVT_GET_BIZ_GROUPS_FAILED);
}

void BizNotifyHandler::OnGetBizType(std::uint32_t reqid, std::shared_ptr<BizTypeResult> result) {
    Answer(__LINE__, L"BizNotifyHandler::OnGetBizType", reqid, result, ev::EVT_GET_BIZ_TYPE_SUCCESS,
           ev::EVT_GET_BIZ_TYPE_FAILED);
}

void BizNotifyHandler::OnGetBizTypes(std::uint32_t reqid, std::shared_ptr<BizTypesResult> result) {
    Answer(__LINE__, L"BizNotifyHandler::OnGetBizTypes", reqid, result, ev::EVT_GET_BIZ_TYPES_SUCCESS,
           ev::EVT_GET_BIZ_TYPES_FAILED);
}

void BizNotifyHandler::OnGetBizTypesByGroup(std::uint32_t reqid, std::shared_ptr<BizTypesResult> result) {
    HandleRequestResult(QEL_WFILE, __LINE__, L"BizNotifyHandler::OnGetBizTypesByGroup", reqid, result);
}

void BizNotifyHandler::OnGetEventTemplate(std::uint32_t reqid, std::shared_ptr<EventTemplateResult> result) {
    Answer(__LINE__, L"BizNotifyHandler::OnGetEventTemplate", reqid, result,
           ev::EVT_GET_EVENT_TEMPLATE_SUCCESS, ev::EVT_GET_EVENT_TEMPLATE_FAILED);
}

void BizNotifyHandler::OnGetEventTemplates(std::uint32_t reqid,
                                           std::shared_ptr<EventTemplatesResult> result) {
    Answer(__LINE__, L"BizNotifyHandler::OnGetEventTemplates", reqid, result,
           ev::EVT_GET_EVENT_TEMPLATES_SUCCESS, ev::EVT_GET_EVENT_TEMPLATES_FAILED);
}

void BizNotifyHandler::OnGetBizTemplate(std::uint32_t reqid, std::shared_ptr<BizTemplateResult> result) {
    Answer(__LINE__, L"BizNotifyHandler::OnGetBizTemplate", reqid, result, ev::EVT_GET_BIZ_TEMPLATE_SUCCESS,
           ev::EVT_GET_BIZ_TEMPLATE_FAILED);
}

void BizNotifyHandler::OnGetBizTemplates(std::uint32_t reqid, std::shared_ptr<BizTemplatesResult> result) {
    Answer(__LINE__, L"BizNotifyHandler::OnGetBizTemplates", reqid, result, ev::EVT_GET_BIZ_TEMPLATES_SUCCESS,
           ev::EVT_GET_BIZ_TEMPLATES_FAILED);
}

}  // namespace qel::pub
