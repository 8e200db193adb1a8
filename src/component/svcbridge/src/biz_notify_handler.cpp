#include "svcbridge/biz_notify_handler.h"

#include <list>
#include <string>

#include "interface/container_impl.h"
#include "interface/event_ids.h"
#include "interface/log_interface.h"
#include "interface/statebank_wrapper.h"
#include "svcbridge/biz_catalogue.h"
#include "svcbridge/bridge_state.h"
#include "svcbridge/handler_support.h"
#include "svcbridge/post_objects.h"
#include "svcbridge/result_callback.h"

namespace qel::pub {
namespace {

namespace ev = qel::kx::events;
using glb::inotice_center_mgr;
using parlo::service::result::BaseResult;

constexpr std::int32_t kSuccess = 200;

// How one record kind reaches the notification centre: its conversion and its two inserts.
template <class Sdk, class Record>
struct CatalogueKind {
    Record* (*save)(inotice_center_mgr&, const Sdk&);
    bool (inotice_center_mgr::*insertOne)(Record*);
    bool (inotice_center_mgr::*insertMany)(kx::ivec_dll*);
};

constexpr CatalogueKind<parlo::types::BizGroup, data::IBizGroupInfo> kGroups{
    SaveBizGroup, &inotice_center_mgr::InsertGroup, &inotice_center_mgr::InsertGroups};
constexpr CatalogueKind<parlo::types::BizType, data::IBizTypeInfo> kTypes{
    SaveBizType, &inotice_center_mgr::InsertType, &inotice_center_mgr::InsertTypes};
constexpr CatalogueKind<parlo::types::EventTemplate, data::IEventTemplateInfo> kEventTemplates{
    SaveBizEventTemplate, &inotice_center_mgr::InsertEventTemplate,
    &inotice_center_mgr::InsertEventTemplates};
constexpr CatalogueKind<parlo::types::BizTemplate, data::IBizTemplateInfo> kBizTemplates{
    SaveBizBizTemplate, &inotice_center_mgr::InsertBizTemplate, &inotice_center_mgr::InsertBizTemplates};

inotice_center_mgr* noticeCentre() {
    kx::statebank_wrapper* table = bridgeState().globalData.load();
    return table ? table->notice_center.get() : nullptr;
}

// Converts every record of the list into `container`, hands it to the centre's list insert
// (also when empty) and clears it again, releasing the records.
template <class Sdk, class Record>
void storeList(inotice_center_mgr& centre, kx::ivec_dll& container, const std::list<Sdk>& list,
               const CatalogueKind<Sdk, Record>& kind) {
    for (const Sdk& item : list)
        if (Record* record = kind.save(centre, item)) container.push_back(record);
    (centre.*kind.insertMany)(&container);
    container.clear(true);
}

template <class Sdk, class Record>
void storeOne(const Sdk& item, const CatalogueKind<Sdk, Record>& kind) {
    inotice_center_mgr* centre = noticeCentre();
    if (!centre) return;
    Record* record = kind.save(*centre, item);
    if (!record) return;
    // The centre keeps a copy of its own.
    (centre->*kind.insertOne)(record);
    record->release();
}

template <class Sdk, class Record>
void storeAll(const std::list<Sdk>& list, const CatalogueKind<Sdk, Record>& kind) {
    inotice_center_mgr* centre = noticeCentre();
    if (!centre) return;
    kx::iface_holder<kx::ivec_dll> container(new kx::ivec_dll_impl);
    storeList(*centre, *container.get(), list, kind);
}

std::int32_t eventFor(const BaseResult& answer, std::int32_t succeeded, std::int32_t failed) {
    return answer.resultcode == kSuccess ? succeeded : failed;
}

// The request's code as wparam and as the first object.
void postCode(std::int32_t eventId, const std::wstring& code) {
    kx::istr* text = NewText(code);
    postTypedWithObjects(ev::type_service, eventId, reinterpret_cast<intptr_t>(text), 0, text);
}

// A single record asked for by its code: logged with the code, stored on success, and the
// code posted either way.
template <class Result, class Sdk, class Record>
void answerOne(const CallbackSite& site, std::uint32_t reqid, std::shared_ptr<Result> result,
               const wchar_t* logFormat, const Sdk Result::*item, const CatalogueKind<Sdk, Record>& kind,
               std::int32_t succeeded, std::int32_t failed) {
    RunResultCallback(site, reqid, std::move(result), [&](const FiledArguments& args, Result& answer) {
        const auto code = args.Get<std::wstring>(0);
        QEL_LOG_INFO(logFormat, answer.resultcode, code.c_str());
        if (answer.resultcode == kSuccess) storeOne(answer.*item, kind);
        postCode(eventFor(answer, succeeded, failed), code);
    });
}

// A list asked for as a whole: stored on success, the event without payload.
template <class Result, class Sdk, class Record>
void answerList(const CallbackSite& site, std::uint32_t reqid, std::shared_ptr<Result> result,
                const std::list<Sdk> Result::*list, const CatalogueKind<Sdk, Record>& kind,
                std::int32_t succeeded, std::int32_t failed) {
    RunResultCallback(site, reqid, std::move(result), [&](const FiledArguments&, Result& answer) {
        if (answer.resultcode == kSuccess) storeAll(answer.*list, kind);
        notify_event(ev::type_service, eventFor(answer, succeeded, failed), 0, 0, nullptr);
    });
}

}  // namespace

void BizNotifyHandler::OnGetNotifications(std::uint32_t reqid, std::shared_ptr<NotificationsResult> result) {
    RunResultCallback(QEL_CALLBACK_SITE(L"BizNotifyHandler::OnGetNotifications"), reqid, std::move(result),
                      [](const FiledArguments&, NotificationsResult& answer) {
                          QEL_LOG_INFO(L"OnGetNotifications code=%d", answer.resultcode);
                          if (answer.resultcode != kSuccess) {
                              notify_event(ev::type_service, ev::EVT_GET_NOTIFICATIONS_FAILED, 0, 0, nullptr);
                              return;
                          }
                          if (inotice_center_mgr* centre = noticeCentre()) {
                              kx::iface_holder<kx::ivec_dll> container(new kx::ivec_dll_impl);
                              storeList(*centre, *container.get(), answer.bizGroups, kGroups);
                              storeList(*centre, *container.get(), answer.bizTypes, kTypes);
                              storeList(*centre, *container.get(), answer.eventTemplates, kEventTemplates);
                              storeList(*centre, *container.get(), answer.bizTemplates, kBizTemplates);
                          }
                          notify_event(ev::type_service, ev::EVT_GET_NOTIFICATIONS_SUCCESS, 0, 0, nullptr);
                      });
}

void BizNotifyHandler::OnGetBizGroup(std::uint32_t reqid, std::shared_ptr<BizGroupResult> result) {
    answerOne(QEL_CALLBACK_SITE(L"BizNotifyHandler::OnGetBizGroup"), reqid, std::move(result),
              L"OnGetBizGroup code=%d, groupCode=%ls", &BizGroupResult::bizGroup, kGroups,
              ev::EVT_GET_BIZ_GROUP_SUCCESS, ev::EVT_GET_BIZ_GROUP_FAILED);
}

void BizNotifyHandler::OnGetBizGroups(std::uint32_t reqid, std::shared_ptr<BizGroupsResult> result) {
    answerList(QEL_CALLBACK_SITE(L"BizNotifyHandler::OnGetBizGroups"), reqid, std::move(result),
               &BizGroupsResult::bizGroups, kGroups, ev::EVT_GET_BIZ_GROUPS_SUCCESS,
               ev::EVT_GET_BIZ_GROUPS_FAILED);
}

void BizNotifyHandler::OnGetBizType(std::uint32_t reqid, std::shared_ptr<BizTypeResult> result) {
    answerOne(QEL_CALLBACK_SITE(L"BizNotifyHandler::OnGetBizType"), reqid, std::move(result),
              L"OnGetBizType code=%d, typeCode=%ls", &BizTypeResult::bizType, kTypes,
              ev::EVT_GET_BIZ_TYPE_SUCCESS, ev::EVT_GET_BIZ_TYPE_FAILED);
}

void BizNotifyHandler::OnGetBizTypes(std::uint32_t reqid, std::shared_ptr<BizTypesResult> result) {
    answerList(QEL_CALLBACK_SITE(L"BizNotifyHandler::OnGetBizTypes"), reqid, std::move(result),
               &BizTypesResult::bizTypes, kTypes, ev::EVT_GET_BIZ_TYPES_SUCCESS,
               ev::EVT_GET_BIZ_TYPES_FAILED);
}

void BizNotifyHandler::OnGetBizTypesByGroup(std::uint32_t reqid, std::shared_ptr<BizTypesResult> result) {
    // The answer is learnt through the other requests: nothing is stored or posted.
    RunResultCallback(QEL_CALLBACK_SITE(L"BizNotifyHandler::OnGetBizTypesByGroup"), reqid, std::move(result),
                      [](const FiledArguments&, BizTypesResult&) {});
}

void BizNotifyHandler::OnGetEventTemplate(std::uint32_t reqid, std::shared_ptr<EventTemplateResult> result) {
    answerOne(QEL_CALLBACK_SITE(L"BizNotifyHandler::OnGetEventTemplate"), reqid, std::move(result),
              L"OnGetEventTemplate code=%d, eventCode=%ls", &EventTemplateResult::eventTemplate,
              kEventTemplates, ev::EVT_GET_EVENT_TEMPLATE_SUCCESS, ev::EVT_GET_EVENT_TEMPLATE_FAILED);
}

void BizNotifyHandler::OnGetEventTemplates(std::uint32_t reqid,
                                           std::shared_ptr<EventTemplatesResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"BizNotifyHandler::OnGetEventTemplates"), reqid, std::move(result),
        [](const FiledArguments& args, EventTemplatesResult& answer) {
            const auto code = args.Get<std::wstring>(0);
            auto* eventCodes = new kx::ivec_str_impl;
            if (answer.resultcode == kSuccess) {
                for (const parlo::types::EventTemplate& item : answer.eventTemplates)
                    eventCodes->push_back(item.eventCode.c_str());
                storeAll(answer.eventTemplates, kEventTemplates);
            }
            kx::istr* text = NewText(code);
            postTypedWithObjects(
                ev::type_service,
                eventFor(answer, ev::EVT_GET_EVENT_TEMPLATES_SUCCESS, ev::EVT_GET_EVENT_TEMPLATES_FAILED),
                reinterpret_cast<intptr_t>(text),
                reinterpret_cast<intptr_t>(static_cast<kx::ivec_str*>(eventCodes)), text, eventCodes);
        });
}

void BizNotifyHandler::OnGetBizTemplate(std::uint32_t reqid, std::shared_ptr<BizTemplateResult> result) {
    answerOne(QEL_CALLBACK_SITE(L"BizNotifyHandler::OnGetBizTemplate"), reqid, std::move(result),
              L"OnGetBizTemplate code=%d, templateCode=%ls", &BizTemplateResult::bizTemplate, kBizTemplates,
              ev::EVT_GET_BIZ_TEMPLATE_SUCCESS, ev::EVT_GET_BIZ_TEMPLATE_FAILED);
}

void BizNotifyHandler::OnGetBizTemplates(std::uint32_t reqid, std::shared_ptr<BizTemplatesResult> result) {
    RunResultCallback(
        QEL_CALLBACK_SITE(L"BizNotifyHandler::OnGetBizTemplates"), reqid, std::move(result),
        [](const FiledArguments& args, BizTemplatesResult& answer) {
            const auto code = args.Get<std::wstring>(0);
            if (answer.resultcode == kSuccess) storeAll(answer.bizTemplates, kBizTemplates);
            postCode(eventFor(answer, ev::EVT_GET_BIZ_TEMPLATES_SUCCESS, ev::EVT_GET_BIZ_TEMPLATES_FAILED),
                     code);
        });
}

}  // namespace qel::pub
