#include "peers/loopback/request_notices.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>

#include "json_text.h"
#include "peers/loopback/business_notices.h"
#include "peers/loopback/notification_service.h"

namespace loopback {
namespace {

// The stored type's role is the session its notices come in.
std::optional<SessionRef> session_of(const ServiceStore& store, const std::string& type_code) {
    const auto type = find_biz_type(store, type_code);
    if (!type) return std::nullopt;
    return SessionRef{static_cast<std::uint32_t>(type->id), static_cast<std::uint32_t>(type->roleType)};
}

}  // namespace

RequestNotifier deliver_request_notices(LongConnectionService& service, ServiceStore& store,
                                        std::function<std::uint64_t()> clock) {
    if (!clock)
        clock = [] {
            return static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                  std::chrono::system_clock::now().time_since_epoch())
                                                  .count());
        };
    struct rising {
        std::mutex mutex;
        std::uint64_t last = 0;
    };
    auto times = std::make_shared<rising>();
    return [&service, &store, clock, times](const std::vector<std::uint32_t>& receivers,
                                            const RequestNotice& notice) {
        const auto session = session_of(store, notice.type_code);
        if (!session) return;
        for (const std::uint32_t receiver : receivers) {
            std::uint64_t time = 0;
            {
                std::lock_guard hold(times->mutex);
                times->last = std::max(times->last + 1, clock());
                time = times->last;
            }
            deliver_event_notice(service, store, receiver, *session, notice.type_code, notice.event_code,
                                 notice.data_json, time);
        }
    };
}

void store_request_types(ServiceStore& store) {
    const struct {
        const char* code;
        const char* name;
        std::int32_t session;
        std::vector<std::pair<const char*, const char*>> events;  // event code, what the asker does
    } types[] = {{"friend", "好友", 12, {{"apply-friend", "申请加您为好友"}}},
                 {"group",
                  "群组",
                  13,
                  {{"apply-group", "申请加入{{groupName}}"},
                   {"invite-group", "邀请您加入{{groupName}}"},
                   {"quit-group", "退出了{{groupName}}"},
                   {"remove-group", "被管理员移出{{groupName}}"}}},
                 {"enter",
                  "企业",
                  14,
                  {{"apply-enter", "申请加入{{enterName}}"}, {"invite-enter", "邀请您加入{{enterName}}"}}}};
    for (const auto& type : types) {
        notification_rpc::BizType biz;
        biz.typeCode = type.code;
        biz.typeName = type.name;
        biz.version = 1;
        biz.id = type.session;
        biz.roleType = 5;
        store_biz_type(store, biz);
        for (const auto& [event, what] : type.events) {
            notification_rpc::EventTemplate templ;
            templ.bizTypeCode = type.code;
            templ.eventName = event;
            templ.eventCode = event;
            templ.__set_contentFormat(
                std::string(R"(<root><user userNumber="{{userNumber}}">{{nickName}}</user><text>)") + what +
                "</text></root>");
            templ.version = 1;
            store_event_template(store, templ);
        }
    }
}

std::string request_code(const char* kind) {
    static std::atomic<std::uint64_t> issued{0};
    return std::string(kind) + "-" + std::to_string(++issued);
}

std::string request_data(const std::vector<std::pair<const char*, std::string>>& members) {
    std::string json = "{";
    for (const auto& [name, value] : members)
        json += (json.size() > 1 ? "," : "") + json_string(name) + ":" + value;
    return json + "}";
}

std::string request_text(const std::string& text) {
    return json_string(text);
}

}  // namespace loopback
