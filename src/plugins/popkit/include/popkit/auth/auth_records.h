#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qel::data {
class IEventNoticeInfo;
}  // namespace qel::data

namespace qel::popkit {

// One authorisation request (a notice of the notice centre of type "friend", "group" or
// "enter") as a self-contained record: its state, who asks, the request text and the code the
// service wants back. A record is filled once by `parse`; afterwards only its status changes.
class auth_info_base {
public:
    virtual ~auth_info_base() = default;
    // False (and a log line) for a missing notice, a status outside the kind's set, no data or
    // data that is not JSON; a JSON value that is no object reads every key as missing.
    virtual bool parse(data::IEventNoticeInfo* notice) = 0;
    virtual bool is_same_request(const std::shared_ptr<auth_info_base>& other) const = 0;
    // A request waiting for my answer.
    virtual bool is_pending() const = 0;
    virtual void assign(const std::shared_ptr<auth_info_base>& other) = 0;

    int32_t status = 0;
    std::wstring businessId;
    int32_t userNumber = 0;
    std::wstring nickName;
    std::wstring message;
    int64_t sendTime = 0;
    std::wstring code;
    std::wstring msgId;
    std::wstring version;

protected:
    void assign_common(const auth_info_base& other);
};

// A friend request.
class auth_buddy_info : public auth_info_base {
public:
    bool parse(data::IEventNoticeInfo* notice) override;
    bool is_same_request(const std::shared_ptr<auth_info_base>& other) const override;
    bool is_pending() const override { return status == 3; }
    void assign(const std::shared_ptr<auth_info_base>& other) override;
};

// A request about a group: an application to it, an invitation into it, or a notice of it.
class auth_tribe_info : public auth_info_base {
public:
    bool parse(data::IEventNoticeInfo* notice) override;
    bool is_same_request(const std::shared_ptr<auth_info_base>& other) const override;
    bool is_pending() const override { return status == 102 || status == 103; }
    void assign(const std::shared_ptr<auth_info_base>& other) override;

    int32_t groupNumber = 0;
    std::wstring groupName;
};

// A request about an enterprise.
class auth_ent_info : public auth_info_base {
public:
    bool parse(data::IEventNoticeInfo* notice) override;
    bool is_same_request(const std::shared_ptr<auth_info_base>& other) const override;
    bool is_pending() const override { return status == 202 || status == 203; }
    void assign(const std::shared_ptr<auth_info_base>& other) override;

    int32_t enterId = 0;
    std::wstring enterName;
    std::wstring deptId;
    std::wstring deptName;
};

// The record of a notice's business type code: "friend", "group", "enter"; null for any other.
std::shared_ptr<auth_info_base> make_auth_record(const std::wstring& biz_type_code);

}  // namespace qel::popkit
