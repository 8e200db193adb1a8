/*
 * Writes business and event notices as JSON and delivers them to a user. The delivery functions
 * fill in what their caller left out, such as the time, the session or the type, and end in one
 * helper that stores the message first and pushes it afterwards. Times are passed in microseconds,
 * while the JSON carries whole seconds.
 */
#include "peers/loopback/business_notices.h"

#include <chrono>
#include <proto/BaseDefine.pb.h>
#include <proto/SendMsgRequest.pb.h>

#include "json_text.h"
#include "peers/loopback/im_replies.h"
#include "peers/loopback/message_store.h"

namespace loopback {

std::string business_notice_json(std::int32_t notice_type, const std::string& subject, std::uint64_t time,
                                 const std::vector<NoticeRow>& rows) {
    return business_notice_json_of("oa_approve", notice_type, subject, time, rows);
}

namespace {

std::string form_json(const std::vector<NoticeRow>& rows) {
    std::string form = "[";
    for (const NoticeRow& row : rows) {
        // The opening bracket is already one character, so a comma is added from the second row
        // on. No rows give "[]".
        if (form.size() > 1) form += ",";
        form += R"({"name":)" + json_string(row.name) + R"(,"value":)" + json_string(row.value) + "}";
    }
    return form + "]";
}

}  // namespace

std::string business_notice_json_of(const std::string& type_code, std::int32_t notice_type,
                                    const std::string& subject, std::uint64_t time,
                                    const std::vector<NoticeRow>& rows) {
    // The subject also serves as the summary. Texts go through json_string for quoting, while
    // numbers are written bare. The time loses its fraction: 1700000000123456 becomes 1700000000.
    return R"({"msgType":1,"noticeType":)" + std::to_string(notice_type) + R"(,"bizTypeCode":)" +
           json_string(type_code) + R"(,"templateCode":)" + json_string(kNoticeTemplate) +
           R"(,"version":"1-1-1","subject":)" + json_string(subject) + R"(,"summary":)" + json_string(subject) +
           R"(,"form":)" + form_json(rows) + R"(,"enterName":)" + json_string(kNoticeEnterprise) +
           R"(,"linkUrl":"","sendTime":)" + std::to_string(time / 1000000) + "}";
}

std::size_t deliver_business_notice(LongConnectionService& service, ServiceStore& store, std::uint32_t user,
                                    std::int32_t notice_type, const std::string& subject) {
    // The clock is read once here, and this one value then serves for the message id, the stored
    // item, the JSON and the push.
    const auto now = static_cast<std::uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                                    std::chrono::system_clock::now().time_since_epoch())
                                                    .count());
    return deliver_business_notice_at(service, store, user, notice_type, subject, now);
}

std::size_t deliver_business_notice_at(LongConnectionService& service, ServiceStore& store, std::uint32_t user,
                                       std::int32_t notice_type, const std::string& subject, std::uint64_t time) {
    return deliver_business_notice_of(service, store, user, kNoticeSession, "oa_approve", notice_type, subject,
                                      time);
}

namespace {

// Stores the notice `json` of `session` for `user` under the id `msg_id` and pushes it.
std::size_t deliver_notice(LongConnectionService& service, ServiceStore& store, std::uint32_t user,
                           SessionRef session, const std::string& msg_id, const std::string& json,
                           std::uint64_t time) {
    proto::SendMsgRequest message;
    *message.mutable_payload() = business_payload(session, user, msg_id, json);
    // A notice the store does not take is not pushed either, and the caller gets 0. The payload is
    // built once, so the stored and the pushed message have the same id and content.
    if (!store_message(store, message_list_item(time, message.payload()), {user})) return 0;
    return service.push(proto::CID_SendMsg, message, {user, time});
}

}  // namespace

std::size_t deliver_business_notice_of(LongConnectionService& service, ServiceStore& store, std::uint32_t user,
                                       SessionRef session, const std::string& type_code, std::int32_t notice_type,
                                       const std::string& subject, std::uint64_t time) {
    // The id is made of the type code and the time, as in "notice-oa_approve-1700000000123456".
    // The user is not part of it, so two notices of one type need different times to have
    // different ids.
    return deliver_notice(service, store, user, session, "notice-" + type_code + "-" + std::to_string(time),
                          business_notice_json_of(type_code, notice_type, subject, time), time);
}

std::string event_notice_json(const std::string& type_code, const std::string& event_code,
                              const std::string& data_json, std::uint64_t time) {
    // data_json goes in as it is, without quoting, so the caller must pass a complete JSON value.
    // An empty string would leave the object broken.
    return R"({"msgType":1,"noticeType":0,"bizTypeCode":)" + json_string(type_code) + R"(,"eventCode":)" +
           json_string(event_code) + R"(,"version":"1-1-1","sendTime":)" + std::to_string(time / 1000000) +
           R"(,"data":)" + data_json + "}";
}

std::size_t deliver_event_notice(LongConnectionService& service, ServiceStore& store, std::uint32_t user,
                                 SessionRef session, const std::string& type_code, const std::string& event_code,
                                 const std::string& data_json, std::uint64_t time) {
    // Here the id is built from the event code, not the type code, so two events of one type at
    // the same time still differ. The "event-" start keeps these ids apart from those of the other
    // notices.
    return deliver_notice(service, store, user, session, "event-" + event_code + "-" + std::to_string(time),
                          event_notice_json(type_code, event_code, data_json, time), time);
}

}  // namespace loopback
