/*
 * Stands in for the engine's background requests, so a test can check what a manager asked for.
 * Each override flattens its arguments into 64-bit numbers and passes them with a class name to
 * record(), which appends them under the mutex and returns the new count as the id. Ids therefore
 * start at 1 and give the request's place in requests().
 */
#pragma once

#include <cstdint>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "parlo_managers/background_requests.h"

namespace sdk_fakes {

// One request a manager started: its class and its start arguments as numbers, in order.
struct RecordedRequest {
    std::string requestClass;
    std::vector<std::uint64_t> arguments;
    // Compares the class and the whole argument list, order included, so a test can compare
    // complete records.
    bool operator==(const RecordedRequest&) const = default;
};

// Installed for its lifetime in place of the engine: records every background request and runs
// nothing; each gets a new id.
class RecordingRequests final : public parlo::manager::BackgroundRequests {
public:
    RecordingRequests() { parlo::manager::setBackgroundRequests(this); }
    // Passes null whatever is installed by then, so keep only one recorder alive at a time, and
    // let it outlive the calls managers make through it.
    ~RecordingRequests() override { parlo::manager::setBackgroundRequests(nullptr); }
    RecordingRequests(const RecordingRequests&) = delete;
    RecordingRequests& operator=(const RecordingRequests&) = delete;

    std::uint32_t getSyncMsg(std::uint32_t reqid, std::uint32_t sessionId,
                             parlo::types::SessionType sessionType, std::uint64_t beginTime,
                             std::uint64_t endTime, std::uint8_t count, bool includeBegin,
                             bool includeEnd) override {
        // Flags become 1 or 0 and the session type its number: a call with 7, 42, a type of value
        // 1, 100, 200, 20, true, false records {7, 42, 1, 100, 200, 20, 1, 0}.
        return record("parlo::service::im::GetSyncMsgService",
                      {reqid, sessionId, static_cast<std::uint64_t>(sessionType), beginTime, endTime, count,
                       includeBegin, includeEnd});
    }

    std::uint32_t getSyncLatestVersions() override {
        return record("parlo::service::user::GetSyncLatestVersions", {});
    }

    void setUserEntersNeedServerPull(bool need) override {
        // Returns no id but still uses one up: recorded as the second entry, it makes the next
        // request's id 3.
        record("parlo::service::enter::GetUserEnters::setNeedServerPull", {need});
    }

    // A set or list argument records its ids in order, then the arguments after it.
    std::uint32_t getUserFriends(const std::set<std::uint32_t>& friendIds, bool isNotify) override {
        // A set iterates in ascending order without duplicates, so the ids 9 and 3 with notify on
        // record {3, 9, 1}, whatever order they were inserted in.
        std::vector<std::uint64_t> arguments(friendIds.begin(), friendIds.end());
        arguments.push_back(isNotify);
        return record("parlo::service::friends::GetUserFriends", std::move(arguments));
    }

    std::uint32_t getGroupInfo(std::uint32_t groupId, bool isSyncNotify) override {
        return record("parlo::service::group::GetGroupInfo", {groupId, isSyncNotify});
    }

    std::uint32_t getGroupsMembers(const std::vector<std::uint32_t>& groupIds) override {
        // The braces hold two iterators, which select the range constructor: the ids are copied in
        // the caller's order, duplicates kept, and an empty list records no arguments.
        return record("parlo::service::group::GetGroupsMembers", {groupIds.begin(), groupIds.end()});
    }

    std::uint32_t syncGroupVersionRecords(std::uint32_t groupId) override {
        return record("parlo::service::group::SyncGroupVersionRecords", {groupId});
    }

    std::uint32_t syncEnterVersionRecords(std::uint32_t enterId) override {
        return record("parlo::service::enter::SyncEnterVersionRecords", {enterId});
    }

    std::uint32_t getEnterInfo(std::uint32_t enterId, bool isSyncNotify) override {
        return record("parlo::service::enter::GetEnterInfo", {enterId, isSyncNotify});
    }

    std::uint32_t getUserEnters(bool isClear) override {
        return record("parlo::service::enter::GetUserEnters", {isClear});
    }

    std::uint32_t getUserGroups(bool isClear) override {
        return record("parlo::service::group::GetUserGroups", {isClear});
    }

    std::uint32_t getEnterUserInfos(std::uint32_t enterId, const std::vector<std::uint32_t>& userIds,
                                    bool isSyncNotify) override {
        // Braces make one element holding the id; parentheses would make enterId the length. Enter
        // 5 with users 8 and 9 and notify on gives {5, 8, 9, 1}.
        std::vector<std::uint64_t> arguments{enterId};
        arguments.insert(arguments.end(), userIds.begin(), userIds.end());
        arguments.push_back(isSyncNotify);
        return record("parlo::service::enter::GetEnterUserInfos", std::move(arguments));
    }

    std::uint32_t getPublicInfos(const std::vector<std::uint32_t>& userIds, bool isSyncNotify) override {
        std::vector<std::uint64_t> arguments(userIds.begin(), userIds.end());
        arguments.push_back(isSyncNotify);
        return record("parlo::service::user::GetPublicInfos", std::move(arguments));
    }

    // The department id is not a number: the class name carries it.
    std::uint32_t getDeptMemberInfo(std::uint32_t enterId, const std::string& deptId, std::uint32_t userId,
                                    bool isSyncNotify) override {
        // An expected record must carry the id after one space: "d1" ends the class name in
        // "GetDeptMemberInfo d1".
        return record("parlo::service::enter::GetDeptMemberInfo " + deptId, {enterId, userId, isSyncNotify});
    }

    std::vector<RecordedRequest> requests() const {
        // Copies under the lock, so the result stays steady while other threads go on recording.
        std::lock_guard lock(mutex_);
        return requests_;
    }

private:
    std::uint32_t record(std::string requestClass, std::vector<std::uint64_t> arguments) {
        // Held across both the append and the size read, so two threads cannot get the same id.
        std::lock_guard lock(mutex_);
        requests_.push_back({std::move(requestClass), std::move(arguments)});
        return static_cast<std::uint32_t>(requests_.size());
    }

    mutable std::mutex mutex_;
    std::vector<RecordedRequest> requests_;
};

}  // namespace sdk_fakes
