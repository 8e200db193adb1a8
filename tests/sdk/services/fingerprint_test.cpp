#include "parlo_services/fingerprint.h"

#include <gtest/gtest.h>
#include <list>
#include <set>
#include <unordered_set>
#include <vector>

#include "engine_test_support.h"
#include "parlo_core/log_capture.h"
#include "parlo_services/request_filter_mgr.h"
#include "parlo_services/service_center_mgr.h"
#include "test_requests.h"

using namespace services_test;
using parlo::manager::Fingerprint;
using parlo::manager::fingerprintOf;
namespace fingerprint = parlo::manager::fingerprint;

namespace {

struct DirectoryRecord {
    int id = 0;
};

enum class Signed : int { minusOne = -1 };

// The application's listener of a send, of its own class.
class Listener : public parlo::handler::ISendMessageHandler {
public:
    void OnThreadAttch(std::uint32_t, const std::wstring&) override {}
    void OnSendSuccess(std::uint32_t, const std::wstring&, std::uint64_t) override {}
    void OnSendError(std::uint32_t, const std::wstring&, int, const std::wstring&) override {}
};

}  // namespace

TEST(Fingerprint, EqualAndDifferentCalls) {
    const std::uint64_t emptyText = 2166136261u;
    EXPECT_EQ(fingerprintOf(std::string()), Fingerprint{emptyText});
    EXPECT_EQ(fingerprintOf(""), Fingerprint{emptyText});
    EXPECT_EQ(fingerprintOf("0"), fingerprintOf(std::string("0")));
    const char* pointer = "abc";
    EXPECT_EQ(fingerprintOf(5, pointer), fingerprintOf(5, "abc"));
    EXPECT_NE(fingerprintOf(5, 6), fingerprintOf(6, 5));
    EXPECT_EQ(fingerprintOf(5u), Fingerprint{5});
    EXPECT_EQ(fingerprintOf(true), Fingerprint{1});
    EXPECT_EQ(fingerprintOf(-1), Fingerprint{~std::uint64_t{0}});
    EXPECT_EQ(fingerprintOf(Signed::minusOne), fingerprintOf(std::int64_t{-1}));
    EXPECT_EQ(fingerprintOf(0xFFFFFFFFu), Fingerprint{0xFFFFFFFFu});
    EXPECT_EQ(fingerprintOf(-0.0), fingerprintOf(0.0));
    EXPECT_NE(fingerprintOf(1.5), fingerprintOf(2.5));
}

TEST(Fingerprint, WideTextIsHashedAsUtf16LowByteFirst) {
    EXPECT_EQ(fingerprint::ofWide(L"a"), fingerprint::ofText(std::string("a\0", 2)));
    // Outside the basic plane: a surrogate pair, D83D DE00.
    EXPECT_EQ(fingerprint::ofWide(L"\U0001F600"), fingerprint::ofText(std::string("\x3D\xD8\x00\xDE", 4)));
    auto item = std::make_shared<parlo::types::MessageItem>(L"m-1", 1, parlo::types::SessionType::Unknown, 2,
                                                            0, parlo::types::MessageType::MSG_TYPE_UNKNOWN);
    EXPECT_EQ(fingerprintOf(item), Fingerprint{fingerprint::ofWide(L"m-1")});
    EXPECT_EQ(fingerprintOf(std::shared_ptr<parlo::types::MessageItem>()), Fingerprint{0});
}

TEST(Fingerprint, ContainersCountTheirElementsInAnyOrder) {
    EXPECT_EQ(fingerprintOf(std::list<int>{3, 1, 2}), fingerprintOf(std::list<int>{1, 2, 3}));
    EXPECT_EQ(fingerprintOf(std::vector<std::wstring>{L"b", L"a"}),
              fingerprintOf(std::vector<std::wstring>{L"a", L"b"}));
    EXPECT_EQ(fingerprintOf(std::set<std::string>{"x", "y"}),
              fingerprintOf(std::unordered_set<std::string>{"y", "x"}));
    EXPECT_NE(fingerprintOf(std::set<std::string>{"x", "y"}), fingerprintOf(std::set<std::string>{"x", "z"}));
    EXPECT_NE(fingerprintOf(std::set<std::string>{"x"}), fingerprintOf(std::set<std::string>{"x", "y"}));
    EXPECT_EQ(fingerprintOf(std::vector<int>{}, 7), fingerprintOf(7));
    // More values than a fingerprint keeps in place.
    EXPECT_EQ(fingerprintOf(std::vector<int>{6, 5, 4, 3, 2, 1}, 7),
              fingerprintOf(std::list<int>{1, 2, 3, 4, 5, 6}, 7));
    EXPECT_NE(fingerprintOf(std::vector<int>{1, 2, 3, 4, 5, 6}),
              fingerprintOf(std::vector<int>{1, 2, 3, 4, 5, 7}));
    EXPECT_EQ(fingerprintOf(std::vector<int>{1, 2, 3, 4, 5}), (Fingerprint{1, 2, 3, 4, 5}));
}

TEST(Fingerprint, AnArgumentWithoutARuleIsWarnedAndHasNoFingerprint) {
    parlo::log::CapturingAppender capture;
    EXPECT_FALSE(fingerprintOf(1, DirectoryRecord{}));
    EXPECT_FALSE(fingerprintOf(std::vector<DirectoryRecord>{}));
    EXPECT_TRUE(capture.contains("(anonymous namespace)::DirectoryRecord is unknown!!"));
}

TEST(Fingerprint, AHandlerIsWarnedAndCountsAsZero) {
    parlo::log::CapturingAppender capture;
    using Interface = parlo::handler::ISendMessageHandler;
    const auto one = std::make_shared<Listener>();
    const auto other = std::make_shared<Listener>();
    EXPECT_EQ(fingerprintOf(std::string("m-1"), one), (Fingerprint{fingerprint::ofText("m-1"), 0}));
    EXPECT_EQ(fingerprintOf(one), fingerprintOf(other));
    EXPECT_EQ(fingerprintOf(std::shared_ptr<Interface>(one)), Fingerprint{0});
    EXPECT_EQ(fingerprintOf(std::shared_ptr<Interface>()), Fingerprint{0});
    EXPECT_EQ(fingerprintOf(static_cast<Interface*>(one.get())), Fingerprint{0});
    EXPECT_TRUE(capture.contains("(anonymous namespace)::Listener> is unknown!!"));
    EXPECT_TRUE(capture.contains("ISendMessageHandler* is unknown!!"));
    // A pointer to a record is no handler: its contents may differ.
    EXPECT_FALSE(fingerprintOf(std::make_shared<DirectoryRecord>()));
}

// A resend names its message by id and hands its own listener: a second resend of the same
// message while the first runs joins it, whatever its listener.
TEST(RequestFilterMgr, AResendOfTheSameMessageWithAnyHandlerJoinsTheRunningOne) {
    gate().reset();
    using Resend = GatedRequest<std::string, std::shared_ptr<Listener>, std::uint32_t>;
    Deliveries deliveries;
    const auto send = [&](const char* msgId, std::uint32_t flag) {
        return parlo::manager::serviceCenterMgr.doService<Resend>(deliveries.callback(), std::string(msgId),
                                                                  std::make_shared<Listener>(), flag);
    };
    const auto first = send("m-1", 0);
    EXPECT_NE(first, 0u);
    EXPECT_EQ(send("m-1", 0), first);
    EXPECT_NE(send("m-2", 0), first);
    EXPECT_NE(send("m-1", 1), first);
    gate().open();
    EXPECT_TRUE(deliveries.waitFor(3));
}

// Calls of a class that deletes messages by a set of ids: different sets are different calls.
TEST(RequestFilterMgr, CallsWithDifferentSetsDoNotJoin) {
    gate().reset();
    using DeleteByIds = GatedRequest<std::set<std::string>>;
    Deliveries deliveries;
    const auto first = parlo::manager::serviceCenterMgr.doService<DeleteByIds>(
        deliveries.callback(), std::set<std::string>{"a", "b"});
    const auto other = parlo::manager::serviceCenterMgr.doService<DeleteByIds>(deliveries.callback(),
                                                                               std::set<std::string>{"c"});
    const auto same = parlo::manager::serviceCenterMgr.doService<DeleteByIds>(
        deliveries.callback(), std::set<std::string>{"b", "a"});
    EXPECT_NE(other, first);
    EXPECT_EQ(same, first);
    gate().open();
    EXPECT_TRUE(deliveries.waitFor(2));
}

TEST(RequestFilterMgr, ACallWithAnUnknownArgumentNeitherJoinsNorIsJoined) {
    gate().reset();
    using ByRecord = GatedRequest<DirectoryRecord>;
    Deliveries deliveries;
    parlo::log::CapturingAppender capture;
    const auto first =
        parlo::manager::serviceCenterMgr.doService<ByRecord>(deliveries.callback(), DirectoryRecord{});
    const auto second =
        parlo::manager::serviceCenterMgr.doService<ByRecord>(deliveries.callback(), DirectoryRecord{});
    EXPECT_NE(first, second);
    EXPECT_TRUE(capture.contains("DirectoryRecord is unknown!!"));
    gate().open();
    EXPECT_TRUE(deliveries.waitFor(2));
}

// A registration hands back its record, which its withdrawal takes: the filter keeps no index of
// its own by id (the request centre's entry holds the record).
TEST(RequestFilterMgr, FindsTheOldestMatchAndForgetsRemovedRequests) {
    parlo::manager::RequestFilterMgr filter;
    parlo::log::CapturingAppender capture;
    const auto r11 = filter.addRequest(11, "Cls", 5, "abc");
    const auto r12 = filter.addRequest(12, "Cls", 5, "abc");
    const auto r13 = filter.addRequest(13, "Cls", 6, "abc");
    EXPECT_EQ(filter.findExists("Cls", 5, std::string("abc")), 11u);
    EXPECT_EQ(filter.findExists("Other", 5, "abc"), 0u);
    // One buffer naming two classes in turn: each is found by its text.
    std::string name = "Other";
    const auto r16 = filter.addRequest(16, name, 5, "abc");
    name = "Cls";
    EXPECT_EQ(filter.findExists(name, 5, "abc"), 11u);
    name = "Other";
    EXPECT_EQ(filter.findExists(name, 5, "abc"), 16u);
    filter.removeRequest(16, r16);
    filter.removeRequest(11, r11);
    EXPECT_EQ(filter.findExists("Cls", 5, "abc"), 12u);
    // A call without a fingerprint is not registered: its empty record withdraws nothing, silently.
    const auto unregistered = filter.addRequest(99, "Cls", DirectoryRecord{});
    EXPECT_TRUE(unregistered.empty());
    filter.removeRequest(99, unregistered);
    // An id registered already stays as it is: the second registration hands back nothing to take.
    EXPECT_TRUE(filter.addRequest(12, "Cls", 5, "abc").empty());
    filter.removeRequest(12, r12);
    EXPECT_EQ(filter.findExists("Cls", 5, "abc"), 0u);
    filter.removeRequest(13, r13);
    EXPECT_EQ(filter.findExists("Cls", 6, "abc"), 0u);
    // Registered again after the class's last one left; and one with a long fingerprint.
    const std::vector<int> many{9, 8, 7, 6, 5};
    const auto r14 = filter.addRequest(14, "Cls", 5, "abc");
    const auto r15 = filter.addRequest(15, "Cls", many);
    EXPECT_FALSE(r14.empty());
    EXPECT_EQ(filter.findExists("Cls", 5, "abc"), 14u);
    EXPECT_EQ(filter.findExists("Cls", std::vector<int>{5, 6, 7, 8, 9}), 15u);
    EXPECT_EQ(filter.findExists("Cls", std::vector<int>{5, 6, 7, 8}), 0u);
    filter.removeRequest(14, r14);
    filter.removeRequest(15, r15);
    EXPECT_EQ(filter.findExists("Cls", many), 0u);
    EXPECT_TRUE(capture.contains("Cls is exists in request list!!! reqInfo.reqid=11,"));
    EXPECT_FALSE(capture.contains("not exsits"));
}

// A list of records is unknown record by record, whatever their number, and has no fingerprint.
TEST(Fingerprint, AListOfRecordsWarnsOncePerRecord) {
    parlo::log::CapturingAppender capture;
    EXPECT_FALSE(fingerprintOf(std::list<DirectoryRecord>(3), 7));
    std::size_t warnings = 0;
    for (const auto& record : capture.records())
        warnings += record.message == "(anonymous namespace)::DirectoryRecord is unknown!!";
    EXPECT_EQ(warnings, 3u);
}
