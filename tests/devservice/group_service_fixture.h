#pragma once

// The group service on a real RPC listener, called through the generated client: the fixture of
// the group service's suites.
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "generated_call.h"
#include "keys_fixture.h"
#include "peers/loopback/group_service.h"

namespace loopback_test {

namespace group_rpc = loopback::group_rpc;
namespace shared_rpc = ::pro::ferlo::cross::shared::service;
using Client = group_rpc::GroupServiceClient;

inline const RpcSession kSession{kToken, "hashkey-10001-xyz", kPrivateKey};
inline const auto kUser = static_cast<std::int32_t>(kUserId);

inline group_rpc::GroupInfo card(std::int32_t number, const std::string& name) {
    group_rpc::GroupInfo info;
    info.groupNumber = number;
    info.__set_name(name);
    info.__set_numbers(number % 10);
    return info;
}

inline group_rpc::GroupMember row(std::int32_t user) {
    group_rpc::GroupMember member;
    member.userMember = user;
    member.__set_nickName("user" + std::to_string(user));
    return member;
}

inline group_rpc::GroupMember with_role(std::int32_t user, shared_rpc::GroupMemberIdentity::type role) {
    auto member = row(user);
    member.__set_memberIdentity(role);
    return member;
}

// What a request notifier was handed: each notice with its receivers.
using RequestsTold = std::vector<std::pair<std::vector<std::uint32_t>, loopback::RequestNotice>>;

// Three groups: 5 (the test account and user 2, at version 3), 9 (the test account alone) and 12
// (user 2 alone).
class GroupServiceTest : public KeysFixture {
protected:
    void SetUp() override {
        KeysFixture::SetUp();
        loopback::install_group_service(service_, store_, groups_);
        ASSERT_TRUE(service_.start()) << service_.last_error();
        groups_->put_group(card(5, "五群 five"), {row(kUser), row(2)}, 3);
        groups_->put_group(card(9, "nine"), {row(kUser)});
        groups_->put_group(card(12, "其他群"), {row(2)});
    }

    // Reinstalls the service with a notifier keeping what it is handed.
    std::shared_ptr<RequestsTold> told_requests() {
        auto told = std::make_shared<RequestsTold>();
        loopback::install_group_service(
            service_, store_, groups_,
            [told](const std::vector<std::uint32_t>& receivers, const loopback::RequestNotice& notice) {
                told->push_back({receivers, notice});
            });
        return told;
    }

    // One call written by the generated client, its reply read by it; encrypted under `session_`
    // (the test account's unless a case changes it) unless `plain`.
    RpcSession session_ = kSession;

    template <class Send, class Receive>
    void call(Send send, Receive receive, bool plain = false) {
        generated_call<Client>(service_.port(), "ZedorAveruvGroupService",
                               plain ? std::nullopt : std::optional(session_), send, receive);
    }

    group_rpc::GetGroupInfoResult group_info(std::int32_t number) {
        group_rpc::GetGroupInfoResult result;
        call([&](Client& c) { c.send_getGroupInfo(number); },
             [&](Client& c) { c.recv_getGroupInfo(result); });
        return result;
    }

    std::shared_ptr<loopback::ServiceStore> store_ = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::GroupStore> groups_ = std::make_shared<loopback::GroupStore>();
    loopback::RpcService service_{accounts_};
};

}  // namespace loopback_test
