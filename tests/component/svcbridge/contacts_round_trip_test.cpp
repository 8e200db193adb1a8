// The user, friend and search facades of svcbridge.dll in the bridge fixture, against the
// loopback service's user and friend services: what reaches the service, what joins an open
// request, and the events the answers post. One SDK per process: the closed contacts database is
// seen before the fixture signs in, everything else after.
#include <filesystem>
#include <gtest/gtest.h>
#include <peers/loopback/friend_service.h>
#include <peers/loopback/friend_sync_store.h>
#include <peers/loopback/user_account_service.h>
#include <peers/loopback/user_profiles.h>
#include <string>
#include <vector>

#include "bridge_sign_in.h"
#include "interface/istr.h"
#include "interface/pub/iimfriend.h"
#include "interface/pub/iimsearchengine.h"
#include "interface/pub/iimuser.h"
#include "plog_reader.h"

namespace {

using namespace std::chrono_literals;
using bridge_test::BridgeFixture;
using bridge_test::HostEvent;
using std::wstring;

// The user and friend services' own store and desks, installed before the bridge registers.
struct ContactServices {
    std::shared_ptr<loopback::ServiceStore> store = std::make_shared<loopback::ServiceStore>();
    std::shared_ptr<loopback::SignInDesk> codes = std::make_shared<loopback::SignInDesk>();
    std::shared_ptr<loopback::RegistrationDesk> registration = std::make_shared<loopback::RegistrationDesk>();
};

ContactServices& contacts() {
    static ContactServices services;
    return services;
}

BridgeFixture& unsignedBridge() {
    return BridgeFixture::instance([](BridgeFixture& bridge) {
        loopback::install_user_account_service(bridge.rpc(), contacts().store, contacts().codes,
                                               contacts().registration);
        loopback::install_friend_service(bridge.rpc(), contacts().store);
    });
}

BridgeFixture& signedInBridge() {
    unsignedBridge();
    auto& signedIn = bridge_test::SignedIn();
    EXPECT_TRUE(signedIn.signedIn);
    return signedIn.bridge;
}

bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s) {
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= deadline) return false;
        std::this_thread::sleep_for(5ms);
    }
    return true;
}

std::vector<std::string> callsOf(const std::string& method) {
    std::vector<std::string> found;
    for (const auto& call : contacts().store->calls_of(method)) found.push_back(call.arguments);
    return found;
}

parlo::types::SearchParam keyword(const wchar_t* text) {
    parlo::types::SearchParam param;
    param.keyword = text;
    return param;
}

std::vector<HostEvent> eventsWithLparam(BridgeFixture& bridge, int32_t id, uint32_t reqid) {
    std::vector<HostEvent> found;
    for (const auto& event : bridge.host().events(id))
        if (event.lparam == static_cast<intptr_t>(reqid)) found.push_back(event);
    return found;
}

// Runs first: before the sign-in no contacts database is open, and a search fails there.
TEST(ContactsRoundTrip, ASearchOfAClosedContactsDatabaseIsAnsweredWithAnEmptyList) {
    BridgeFixture& bridge = unsignedBridge();
    auto* search = bridge.facade<qel::pub::IImSearchEngine>(L"IImSearchEngine");
    ASSERT_NE(search, nullptr);
    const uint32_t id = search->SearchFriendInfo(keyword(L"zhang"), parlo::types::SearchFriendOption::NickName);
    ASSERT_NE(id, 0u);
    ASSERT_TRUE(bridge.host().wait_for_event(24202, [&](const HostEvent& e) { return e.lparam == id; }));
    ASSERT_TRUE(bridge.wait_for_completion(id));
    const auto answers = eventsWithLparam(bridge, 24202, id);
    ASSERT_EQ(answers.size(), 1u);
    auto* hits = static_cast<qel::pub::ISearchFriendResult*>(answers[0].obj1.get());
    ASSERT_NE(hits, nullptr);
    EXPECT_EQ(answers[0].wparam, reinterpret_cast<intptr_t>(hits));
    EXPECT_TRUE(hits->result.empty());
    EXPECT_EQ(bridge.host().log().count(L"SearchEngineServiceHandler::OnSearchFriendInfo failed!!! reqid: " +
                                        std::to_wstring(id) + L", resultcode: 60200"),
              1);
    EXPECT_EQ(bridge.host().log().count(L"reqid '" + std::to_wstring(id) + L"' not exsit"), 0);
}

TEST(ContactsRoundTrip, EqualSearchesAreTwoRequestsAndAnEmptyKeywordFindsNothing) {
    BridgeFixture& bridge = signedInBridge();
    auto* search = bridge.facade<qel::pub::IImSearchEngine>(L"IImSearchEngine");
    ASSERT_NE(search, nullptr);
    const auto option = parlo::types::SearchFriendOption::NickName;
    const uint32_t first = search->SearchFriendInfo(keyword(L"u"), option);
    const uint32_t second = search->SearchFriendInfo(keyword(L"u"), option);
    const uint32_t empty = search->SearchFriendInfo(keyword(L""), option);
    EXPECT_NE(first, second);
    for (uint32_t id : {first, second, empty}) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(bridge.host().wait_for_event(24202, [&](const HostEvent& e) { return e.lparam == id; }));
        ASSERT_TRUE(bridge.wait_for_completion(id));
        EXPECT_EQ(eventsWithLparam(bridge, 24202, id).size(), 1u);
    }
    const auto none = eventsWithLparam(bridge, 24202, empty);
    EXPECT_TRUE(static_cast<qel::pub::ISearchFriendResult*>(none[0].obj1.get())->result.empty());
    EXPECT_EQ(bridge.host().log().count(L"reqid: " + std::to_wstring(empty) + L", resultcode"), 0);
}

}  // namespace
