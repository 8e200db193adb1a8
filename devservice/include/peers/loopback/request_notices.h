#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "peers/loopback/lc_service.h"
#include "peers/loopback/service_store.h"

// Applications and invitations of the friend, group and enterprise services as event notices to
// their receivers: the services describe each request once they accepted it, a notifier delivers
// it (tests may hand in their own).
namespace loopback {

struct RequestNotice {
    std::string type_code;   // "friend", "group" or "enter"
    std::string event_code;  // "apply-friend", "apply-group", "invite-group", "quit-group", "remove-group",
                             // "apply-enter", "invite-enter"
    std::string data_json;   // the notice's "data" object
};

// Called with the receivers of a request and its notice; unset, a request reaches nobody.
using RequestNotifier =
    std::function<void(const std::vector<std::uint32_t>& receivers, const RequestNotice&)>;

// Delivers each notice with `deliver_event_notice` to every receiver's links, in the session of
// its business type as stored (`store_biz_type`: id and role type; a type not stored is not
// delivered), at a time strictly rising from `clock` (microseconds since 1970; the system clock
// by default). Notices carry whole seconds: tests hand in a clock a second apart per notice.
RequestNotifier deliver_request_notices(LongConnectionService& service, ServiceStore& store,
                                        std::function<std::uint64_t()> clock = {});

// The business types "friend", "group" and "enter" (no group, version 1, their sessions 12, 13
// and 14 of role type 5) and the event templates of their requests, so that a client renders
// the notices.
void store_request_types(ServiceStore& store);

// A fresh code for the receiver to answer with: `kind`, "-" and a number no earlier code of the
// process had.
std::string request_code(const char* kind);

// A JSON object of the given members, each value already JSON text (numbers as they stand,
// texts through `request_text`).
std::string request_data(const std::vector<std::pair<const char*, std::string>>& members);
// `text` as a JSON string.
std::string request_text(const std::string& text);

}  // namespace loopback
