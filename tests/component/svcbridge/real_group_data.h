#pragma once

// The group handlers over the real global data: statebank's managers (with data.dll and
// recstore.dll) bound into the bridge's manager table, the host events recorded, the log lines
// kept, and the follow-up requests the handlers start recorded instead of sent.

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "bridge_log.h"
#include "event_recorder.h"
#include "interface/ipemo_op.h"
#include "interface/statebank_wrapper.h"
#include "null_group_facade.h"
#include "parlo/types/group.h"
#include "statebank_fixture.h"
#include "svcbridge/request_mgr.h"

namespace svcbridge_test {

// The requests a handler starts, as "GetGroupInfo(77,1)" lines, in order; none reaches an SDK.
class RecordedFollowUps : public null_group_facade {
public:
    uint32_t GetGroupInfo(uint32_t group, int32_t fetchMembers) override {
        return note(L"GetGroupInfo(" + std::to_wstring(group) + L"," + std::to_wstring(fetchMembers) + L")");
    }
    uint32_t GetGroupMembers(uint32_t group, uint32_t limit) override {
        return note(L"GetGroupMembers(" + std::to_wstring(group) + L"," + std::to_wstring(limit) + L")");
    }
    uint32_t GetGroupMember(uint32_t group, uint32_t user) override {
        return note(L"GetGroupMember(" + std::to_wstring(group) + L"," + std::to_wstring(user) + L")");
    }
    uint32_t GetUserTalkStatusGroup(uint32_t group, uint32_t user) override {
        return note(L"GetUserTalkStatusGroup(" + std::to_wstring(group) + L"," + std::to_wstring(user) +
                    L")");
    }
    std::vector<std::wstring> calls() {
        std::lock_guard<std::mutex> hold(mutex_);
        return calls_;
    }

private:
    uint32_t note(std::wstring call) {
        std::lock_guard<std::mutex> hold(mutex_);
        calls_.push_back(std::move(call));
        return static_cast<uint32_t>(calls_.size());
    }
    std::mutex mutex_;
    std::vector<std::wstring> calls_;
};

// A result record of type `Result` with `code` and `message`.
template <class Result>
std::shared_ptr<Result> withCode(int32_t code, const wchar_t* message = L"") {
    auto result = std::make_shared<Result>();
    result->resultcode = code;
    result->resultmsg = message;
    return result;
}

struct Member {
    uint32_t user;
    std::wstring nickName;
    int32_t identity = 0;
};

class RealGroupData : public StatebankTest {
protected:
    static constexpr uint32_t kSelf = 10086;

    void SetUp() override;
    void TearDown() override;

    qel::glb::itribe_mgr* tribes() { return globals_.tribe_mgr.get(); }
    qel::glb::iuser_lst_mgr* users() { return globals_.user_lst_mgr.get(); }
    // The cached record (no reference), or null.
    qel::glb::itribe_info* cached(uint32_t group) { return tribes()->find_tribe(group); }
    // Stores group `number` of `type` with `members`, its member list complete or not.
    void cacheGroup(uint32_t number, int32_t type, std::initializer_list<Member> members = {},
                    bool complete = true);
    // Puts a user with `nickname` into the user list.
    void knowUser(uint32_t user, const std::wstring& nickname);
    std::wstring nicknameOf(uint32_t user);

    // Files `params` under a new request id and answers it through `handler` with `result`.
    template <class Result>
    void answer(void (*handler)(uint32_t, std::shared_ptr<Result>), qel::pub::ParamList params,
                std::shared_ptr<Result> result) {
        const uint32_t id = nextId_++;
        qel::pub::requestMgr().AddRequest(id, std::move(params), "group handler test");
        handler(id, std::move(result));
    }

    // (type, id, wparam, lparam) of every event posted so far.
    std::vector<std::vector<intptr_t>> posted();

    RecordedFollowUps followUps;
    std::optional<EventRecorder> events;
    std::optional<BridgeLog> log;

private:
    fake_host bankHost_;
    qel::kx::statebank_wrapper globals_;
    uint32_t nextId_ = 0x7000'0000;
};

inline parlo::types::GroupMember sdkMember(uint32_t user, const std::wstring& nickName,
                                           int32_t identity = 0) {
    parlo::types::GroupMember member;
    member.userMember = user;
    member.nickName = nickName;
    member.memberIdentity = static_cast<parlo::types::GroupMemberIdentity>(identity);
    return member;
}

}  // namespace svcbridge_test
