#pragma once

#include <memory>
#include <optional>
#include <rpc/MyPageService.h>
#include <rpc/NotificationService.h>

#include "peers/loopback/rpc_service.h"
#include "peers/loopback/service_store.h"

// The notification and my-page services over a ServiceStore. Every call is recorded with its
// arguments; a refused method answers its refusal's code and text without payload; otherwise
// code 200 "ok" with what the store holds, in the order it was added. A list the store has no
// entry for is left out of the reply; a single definition not stored answers 404.
namespace loopback {

namespace notification_rpc = ::pro::ferlo::nq::cross::client::notification::service;
namespace my_page_rpc = ::pro::ferlo::operation::cross::server::basic::service;

// Filling the store, under the keys the services look them up by.
void store_biz_group(ServiceStore& store, const notification_rpc::BizGroup& group);
void store_biz_type(ServiceStore& store, const notification_rpc::BizType& type);
void store_biz_template(ServiceStore& store, const notification_rpc::BizTemplate& bizTemplate);
void store_event_template(ServiceStore& store, const notification_rpc::EventTemplate& eventTemplate);
// The stored business type of `code`.
std::optional<notification_rpc::BizType> find_biz_type(const ServiceStore& store, const std::string& code);
// Whether the group's own leaving setting announces a member's quitting to every member (not
// only to the managers), as updateLeaveGroupNotificationStatus set it.
bool announces_leaving(const ServiceStore& store, std::int32_t group);
// The sections of the application list, whatever sid asks.
void store_app_section(ServiceStore& store, const my_page_rpc::MyGroupApp& section);

// Installs both services of `store` in `service`.
void install_notice_services(RpcService& service, std::shared_ptr<ServiceStore> store);

}  // namespace loopback
