#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "peers/loopback/business_sessions.h"
#include "peers/loopback/lc_service.h"
#include "peers/loopback/service_store.h"

// Business notices of the program's approval session: the JSON text the notice windows read and
// the delivery of a new notice (stored, then pushed to the user's links).
namespace loopback {

inline constexpr SessionRef kNoticeSession{7, 5};
inline constexpr const char* kNoticeEnterprise = "示例科技有限公司";

// The template of the program's business notices: a bill (a title over name/value rows), which
// the client draws as a card of its own.
inline constexpr const char* kNoticeTemplate = "pure_text_bill";

// One name/value row of a notice's form.
struct NoticeRow {
    std::string name;
    std::string value;
};

// A notice of `notice_type` (1: business notice, 0: event) with `subject` as its subject and
// summary and `rows` as its form, sent at `time` (microseconds). The texts are escaped as JSON
// strings.
std::string business_notice_json(std::int32_t notice_type, const std::string& subject, std::uint64_t time,
                                 const std::vector<NoticeRow>& rows = {});
// The same for a notice of the business type `type_code`.
std::string business_notice_json_of(const std::string& type_code, std::int32_t notice_type,
                                    const std::string& subject, std::uint64_t time,
                                    const std::vector<NoticeRow>& rows = {});

// Stores a new notice for `user` under the service's clock and pushes it to the user's links;
// the number of links it reached.
std::size_t deliver_business_notice(LongConnectionService& service, ServiceStore& store, std::uint32_t user,
                                    std::int32_t notice_type, const std::string& subject);
// The same with the notice's send time given (microseconds since 1970).
std::size_t deliver_business_notice_at(LongConnectionService& service, ServiceStore& store, std::uint32_t user,
                                       std::int32_t notice_type, const std::string& subject, std::uint64_t time);
// A notice of the business type `type_code`, which comes in the type's session `session` (its
// role at the service).
std::size_t deliver_business_notice_of(LongConnectionService& service, ServiceStore& store, std::uint32_t user,
                                       SessionRef session, const std::string& type_code, std::int32_t notice_type,
                                       const std::string& subject, std::uint64_t time);

// An event notice (noticeType 0) of the business type `type_code`: `event_code` names the event
// template its text is rendered from, `data_json` (a JSON object's text, used as it stands) the
// values the template reads and the user and group numbers related notices merge by.
std::string event_notice_json(const std::string& type_code, const std::string& event_code,
                              const std::string& data_json, std::uint64_t time);
// Stores such a notice for `user` and pushes it to the user's links, like a business notice of
// the type's session `session`; the number of links it reached.
std::size_t deliver_event_notice(LongConnectionService& service, ServiceStore& store, std::uint32_t user,
                                 SessionRef session, const std::string& type_code, const std::string& event_code,
                                 const std::string& data_json, std::uint64_t time);

}  // namespace loopback
