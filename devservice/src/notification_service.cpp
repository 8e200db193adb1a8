#include "peers/loopback/notification_service.h"

#include <string>
#include <utility>

#include "store_answers.h"

namespace loopback {
namespace {

namespace shared_rpc = ::pro::ferlo::cross::shared::service;

constexpr const char* groupKind = "biz_group";
constexpr const char* typeKind = "biz_type";
constexpr const char* bizTemplateKind = "biz_template";
constexpr const char* eventTemplateKind = "event_template";
constexpr const char* sectionKind = "app_section";

constexpr std::int16_t joinAction = 1;
constexpr std::int16_t leaveAction = 2;

class NotificationHandler : public notification_rpc::NotificationServiceNull {
public:
    explicit NotificationHandler(std::shared_ptr<ServiceStore> store) : store_(std::move(store)) {}

    void getNotifications(notification_rpc::NotificationsResult& reply) override {
        using R = notification_rpc::NotificationsResult;
        if (!admit(*store_, reply, "getNotifications", "")) return;
        answer_list(reply, store_->list<notification_rpc::BizGroup>(groupKind), &R::__set_bizGroups);
        answer_list(reply, store_->list<notification_rpc::BizType>(typeKind), &R::__set_bizTypes);
        answer_list(reply, store_->list<notification_rpc::EventTemplate>(eventTemplateKind),
                    &R::__set_eventTemplates);
        answer_list(reply, store_->list<notification_rpc::BizTemplate>(bizTemplateKind),
                    &R::__set_bizTemplates);
    }

    void getBizGroup(notification_rpc::BizGroupResult& reply, const std::string& groupCode,
                     const int16_t version) override {
        if (!admit(*store_, reply, "getBizGroup",
                   arguments({argument("groupCode", groupCode), argument("version", version)})))
            return;
        answer_one(reply, store_->find<notification_rpc::BizGroup>(groupKind, groupCode),
                   &notification_rpc::BizGroupResult::__set_bizGroup);
    }

    void getBizGroups(notification_rpc::BizGroupsResult& reply) override {
        if (!admit(*store_, reply, "getBizGroups", "")) return;
        answer_list(reply, store_->list<notification_rpc::BizGroup>(groupKind),
                    &notification_rpc::BizGroupsResult::__set_bizGroups);
    }

    void getBizType(notification_rpc::BizTypeResult& reply, const std::string& typeCode,
                    const int16_t version) override {
        if (!admit(*store_, reply, "getBizType",
                   arguments({argument("typeCode", typeCode), argument("version", version)})))
            return;
        answer_one(reply, store_->find<notification_rpc::BizType>(typeKind, typeCode),
                   &notification_rpc::BizTypeResult::__set_bizType);
    }

    void getBizTypes(notification_rpc::BizTypesResult& reply) override {
        if (!admit(*store_, reply, "getBizTypes", "")) return;
        answer_list(reply, store_->list<notification_rpc::BizType>(typeKind),
                    &notification_rpc::BizTypesResult::__set_bizTypes);
    }

    void getBizTypesByGroup(notification_rpc::BizTypesResult& reply, const std::string& groupCode) override {
        if (!admit(*store_, reply, "getBizTypesByGroup", argument("groupCode", groupCode))) return;
        answer_list(reply, store_->list<notification_rpc::BizType>(typeKind, groupCode),
                    &notification_rpc::BizTypesResult::__set_bizTypes);
    }

    void getEventTemplate(notification_rpc::EventTemplateResult& reply, const std::string& eventCode,
                          const int16_t version) override {
        if (!admit(*store_, reply, "getEventTemplate",
                   arguments({argument("eventCode", eventCode), argument("version", version)})))
            return;
        answer_one(reply, store_->find<notification_rpc::EventTemplate>(eventTemplateKind, eventCode),
                   &notification_rpc::EventTemplateResult::__set_eventTemplate);
    }

    void getEventTemplates(notification_rpc::EventTemplatesResult& reply,
                           const std::string& bizTypeCode) override {
        if (!admit(*store_, reply, "getEventTemplates", argument("bizTypeCode", bizTypeCode))) return;
        answer_list(reply, store_->list<notification_rpc::EventTemplate>(eventTemplateKind, bizTypeCode),
                    &notification_rpc::EventTemplatesResult::__set_eventTemplates);
    }

    void getBizTemplate(notification_rpc::BizTemplateResult& reply, const std::string& templateCode,
                        const int16_t version) override {
        if (!admit(*store_, reply, "getBizTemplate",
                   arguments({argument("templateCode", templateCode), argument("version", version)})))
            return;
        answer_one(reply, store_->find<notification_rpc::BizTemplate>(bizTemplateKind, templateCode),
                   &notification_rpc::BizTemplateResult::__set_bizTemplate);
    }

    void getBizTemplates(notification_rpc::BizTemplatesResult& reply,
                         const std::string& bizTypeCode) override {
        if (!admit(*store_, reply, "getBizTemplates", argument("bizTypeCode", bizTypeCode))) return;
        answer_list(reply, store_->list<notification_rpc::BizTemplate>(bizTemplateKind, bizTypeCode),
                    &notification_rpc::BizTemplatesResult::__set_bizTemplates);
    }

    void updateJoinGroupNotificationStatus(shared_rpc::Result& reply, const int32_t groupNumber,
                                           const shared_rpc::GroupNotifyState::type state) override {
        updateNotice(reply, "updateJoinGroupNotificationStatus", joinAction, groupNumber, state);
    }

    void updateLeaveGroupNotificationStatus(shared_rpc::Result& reply, const int32_t groupNumber,
                                            const shared_rpc::GroupNotifyState::type state) override {
        updateNotice(reply, "updateLeaveGroupNotificationStatus", leaveAction, groupNumber, state);
    }

    void getGroupNoticeSetsResult(notification_rpc::GroupNoticeActionSetsResult& reply,
                                  const int32_t groupNumber) override {
        if (!admit(*store_, reply, "getGroupNoticeSetsResult", argument("groupNumber", groupNumber))) return;
        std::vector<notification_rpc::GroupNoticeActionSet> sets;
        for (const auto& setting : store_->notice_settings(groupNumber)) {
            notification_rpc::GroupNoticeActionSet set;
            set.groupNumber = setting.group_number;
            set.actionType = setting.action_type;
            set.notify_state = setting.notify_state;
            sets.push_back(set);
        }
        answer_list(reply, sets, &notification_rpc::GroupNoticeActionSetsResult::__set_groupNoticeActionSets);
    }

private:
    void updateNotice(shared_rpc::Result& reply, const char* method, std::int16_t action,
                      std::int32_t groupNumber, shared_rpc::GroupNotifyState::type state) {
        const auto number = static_cast<std::int32_t>(state);
        if (!admit(*store_, reply, method,
                   arguments({argument("groupNumber", groupNumber), argument("groupNotifyState", number)})))
            return;
        store_->set_notice_state(groupNumber, action, number);
    }

    std::shared_ptr<ServiceStore> store_;
};

class MyPageHandler : public my_page_rpc::MyPageServiceNull {
public:
    explicit MyPageHandler(std::shared_ptr<ServiceStore> store) : store_(std::move(store)) {}

    void getGroupAppList(my_page_rpc::GroupAppResult& reply, const std::string& sid) override {
        if (!admit(*store_, reply, "getGroupAppList", argument("sid", sid))) return;
        answer_list(reply, store_->list<my_page_rpc::MyGroupApp>(sectionKind),
                    &my_page_rpc::GroupAppResult::__set_myGroupApps);
    }

private:
    std::shared_ptr<ServiceStore> store_;
};

}  // namespace

void store_biz_group(ServiceStore& store, const notification_rpc::BizGroup& group) {
    store.put(groupKind, group.groupCode, "", group);
}

void store_biz_type(ServiceStore& store, const notification_rpc::BizType& type) {
    store.put(typeKind, type.typeCode, type.bizGroupCode, type);
}

std::optional<notification_rpc::BizType> find_biz_type(const ServiceStore& store, const std::string& code) {
    return store.find<notification_rpc::BizType>(typeKind, code);
}

void store_biz_template(ServiceStore& store, const notification_rpc::BizTemplate& bizTemplate) {
    store.put(bizTemplateKind, bizTemplate.templateCode, bizTemplate.bizTypeCode, bizTemplate);
}

void store_event_template(ServiceStore& store, const notification_rpc::EventTemplate& eventTemplate) {
    store.put(eventTemplateKind, eventTemplate.eventCode, eventTemplate.bizTypeCode, eventTemplate);
}

bool announces_leaving(const ServiceStore& store, std::int32_t group) {
    for (const auto& setting : store.notice_settings(group))
        if (setting.group_number == group && setting.action_type == leaveAction) return setting.notify_state != 0;
    return false;
}

void store_app_section(ServiceStore& store, const my_page_rpc::MyGroupApp& section) {
    store.put(sectionKind, "", "", section);
}

void install_notice_services(RpcService& service, std::shared_ptr<ServiceStore> store) {
    service.install<notification_rpc::NotificationServiceIf>(std::make_shared<NotificationHandler>(store));
    service.install<my_page_rpc::MyPageServiceIf>(std::make_shared<MyPageHandler>(std::move(store)));
}

}  // namespace loopback
