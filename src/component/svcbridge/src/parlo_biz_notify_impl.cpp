#include "svcbridge/parlo_biz_notify_impl.h"

#include "parlo/service/biz_notify.h"
#include "svcbridge/biz_notify_handler.h"
#include "svcbridge/request_mgr.h"

namespace qel::pub {

using parlo::service::BizNotify;

uint32_t ParloBizNotifyImpl::GetNotifications() {
    return requestMgr().DoRequest(BizNotify::GetNotifications, "BizNotify::GetNotifications",
                                  BizNotifyHandler::OnGetNotifications);
}

uint32_t ParloBizNotifyImpl::GetBizGroup(const std::wstring& groupCode) {
    return requestMgr().DoRequest(BizNotify::GetBizGroup, "BizNotify::GetBizGroup",
                                  BizNotifyHandler::OnGetBizGroup, groupCode);
}

uint32_t ParloBizNotifyImpl::GetBizGroups() {
    return requestMgr().DoRequest(BizNotify::GetBizGroups, "BizNotify::GetBizGroups",
                                  BizNotifyHandler::OnGetBizGroups);
}

uint32_t ParloBizNotifyImpl::GetBizType(const std::wstring& typeCode) {
    return requestMgr().DoRequest(BizNotify::GetBizType, "BizNotify::GetBizType",
                                  BizNotifyHandler::OnGetBizType, typeCode);
}

uint32_t ParloBizNotifyImpl::GetBizTypes() {
    return requestMgr().DoRequest(BizNotify::GetBizTypes, "BizNotify::GetBizTypes",
                                  BizNotifyHandler::OnGetBizTypes);
}

uint32_t ParloBizNotifyImpl::GetBizTypesByGroup(const std::wstring& groupCode) {
    return requestMgr().DoRequest(BizNotify::GetBizTypesByGroup, "BizNotify::GetBizTypesByGroup",
                                  BizNotifyHandler::OnGetBizTypesByGroup, groupCode);
}

uint32_t ParloBizNotifyImpl::GetEventTemplate(const std::wstring& eventCode) {
    return requestMgr().DoRequest(BizNotify::GetEventTemplate, "BizNotify::GetEventTemplate",
                                  BizNotifyHandler::OnGetEventTemplate, eventCode);
}

uint32_t ParloBizNotifyImpl::GetEventTemplates(const std::wstring& bizTypeCode) {
    return requestMgr().DoRequest(BizNotify::GetEventTemplates, "BizNotify::GetEventTemplates",
                                  BizNotifyHandler::OnGetEventTemplates, bizTypeCode);
}

uint32_t ParloBizNotifyImpl::GetBizTemplate(const std::wstring& templateCode) {
    return requestMgr().DoRequest(BizNotify::GetBizTemplate, "BizNotify::GetBizTemplate",
                                  BizNotifyHandler::OnGetBizTemplate, templateCode);
}

uint32_t ParloBizNotifyImpl::GetBizTemplates(const std::wstring& bizTypeCode) {
    return requestMgr().DoRequest(BizNotify::GetBizTemplates, "BizNotify::GetBizTemplates",
                                  BizNotifyHandler::OnGetBizTemplates, bizTypeCode);
}

ParloBizNotifyImpl& bizNotifyFacade() {
    static ParloBizNotifyImpl facade;
    return facade;
}

}  // namespace qel::pub
