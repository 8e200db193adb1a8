// The business-notice reads against the loopback's notification service.
#include "parlo_clients/notification.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>
#include <vector>

#include "clients_test_support.h"
#include "parlo_services/service_center_mgr.h"

namespace clients_test {
namespace {

using namespace std::chrono_literals;
using parlo::manager::serviceCenterMgr;
using parlo::service::result::BaseResult;
namespace notification = parlo::service::notification;
namespace result = parlo::service::result;
namespace types = parlo::types;

// Exercises the business-notice reads in two ways: one read is examined closely, down to its
// sequence number and threads, and then a table of reads is run through the same success and
// refusal checks. A table row knows how to start its read and how to judge the record delivered,
// so the loops need no knowledge of its type. The tests for a signed-out user, an exception reply
// and a cancel pick single rows by index. The text here is the wide form of the UTF-8 message
// given to the store when a read is refused.
const std::wstring refusedText = L"没有权限查看该通知";

// Collects one code from each entry, in list order. The two member pointers let one helper serve
// every record type here that carries a list.
template <class Record, class Entry>
std::vector<std::wstring> codesOf(const std::shared_ptr<BaseResult>& delivered,
                                  std::list<Entry> Record::*list, std::wstring Entry::*code) {
    std::vector<std::wstring> codes;
    // The cast is unchecked, so Record must be the type the request really delivers; the list
    // pointer passed in decides it.
    for (const auto& entry : static_cast<const Record&>(*delivered).*list) codes.push_back(entry.*code);
    return codes;
}

// Adds nothing to its base; it gives these tests a suite of their own and NoticeReadTest something
// to extend.
class NotificationTest : public ClientsTest {};

TEST_F(NotificationTest, GetBizGroupsDeliversTheStoredGroupsOnceOnTheWorkerAndLogsUnderItsOwnName) {
    // The middle group carries the awkward values: an id above 65535, which would not survive 16
    // bits, a negative role type and a name outside ASCII.
    auto wide = bizGroup(2);
    wide.id = 70000;
    wide.roleType = -3;
    wide.groupName = "业务通知组";
    loopback::store_biz_group(store(), bizGroup(1));
    loopback::store_biz_group(store(), wide);
    loopback::store_biz_group(store(), bizGroup(3));
    // The service also counts calls made before the test body, so the check below is relative to
    // this number.
    const auto callsBefore = service().calls().size();

    const std::uint32_t reqid = serviceCenterMgr.doService<notification::GetBizGroups>(deliveries.callback());
    ASSERT_NE(reqid, 0u);
    // Waits for the request to be over and not just for a first delivery, so the count that
    // follows would catch a second one.
    ASSERT_TRUE(settled(reqid));
    ASSERT_EQ(deliveries.list().size(), 1u);

    const auto calls = service().calls();
    ASSERT_EQ(calls.size(), callsBefore + 1);
    EXPECT_EQ(calls.back().service, "ZedorAveruvNotificationService");
    EXPECT_EQ(calls.back().method, "getBizGroups");
    // The reqid doubles as the call's sequence number, which ties a call seen by the service to
    // the request that made it.
    EXPECT_EQ(calls.back().seqid, static_cast<std::int32_t>(reqid));
    EXPECT_TRUE(calls.back().encrypted);

    const auto delivered = deliveries.list().front();
    EXPECT_EQ(delivered.reqid, reqid);
    const auto record = std::static_pointer_cast<result::BizGroupsResult>(delivered.result);
    EXPECT_EQ(record->resultcode, 200);
    EXPECT_EQ(record->resultmsg, L"ok");
    ASSERT_EQ(record->bizGroups.size(), 3u);
    EXPECT_EQ(codesOf(delivered.result, &result::BizGroupsResult::bizGroups, &types::BizGroup::groupCode),
              (std::vector<std::wstring>{L"G1", L"G2", L"G3"}));
    // The list has no index access, so std::next steps to the group with the awkward values.
    const auto& second = *std::next(record->bizGroups.begin());
    EXPECT_EQ(second.id, 70000u);
    // Compared as a number, which works whether or not the enumeration names -3.
    EXPECT_EQ(static_cast<std::int16_t>(second.roleType), -3);
    EXPECT_EQ(second.groupName, L"业务通知组");
    EXPECT_EQ(second.remark, L"remark 2");

    const std::string name = "parlo::service::notification::GetBizGroups";
    const auto started = linesWith(" reqid=", name + "::doService");
    ASSERT_EQ(started.size(), 1u);
    EXPECT_EQ(started[0].message, " reqid=" + std::to_string(reqid) + ",");
    EXPECT_EQ(started[0].severity, parlo::log::info);
    // The start line is written on the calling thread, before the work is handed over.
    EXPECT_EQ(started[0].threadId, static_cast<long>(gettid()));
    const auto completed = linesWith(" reqid=", name + "::onCompleted");
    ASSERT_EQ(completed.size(), 1u);
    EXPECT_EQ(completed[0].message, " reqid=" + std::to_string(reqid) + ", code=200, message=ok");
    // The completion line and the callback share one thread, and the next check shows that it is
    // not the caller's.
    EXPECT_EQ(completed[0].threadId, delivered.thread);
    EXPECT_NE(delivered.thread, static_cast<long>(gettid()));
}

// One business-notice method: how a test starts it, what the service and the log see, the
// payload it delivers from the store below, and whether a payload is the default one.
struct NoticeRead {
    // Serves also as the key for refusing and allowing the read in the store, so it must be the
    // service's own method name.
    const char* method;
    std::function<std::uint32_t(parlo::service::ResultCallback)> start;
    // The arguments as the store records them, with no space after a comma; empty for a read that
    // takes none.
    std::string wireArguments;
    // Appended directly after " reqid=N,", so a value that is not empty starts with a space and
    // ends with a comma.
    std::string loggedArguments;
    std::function<void(const std::shared_ptr<BaseResult>&)> checkPayload;
    // Needed for failed reads, where the record arrives with its code but its payload must be
    // untouched.
    std::function<bool(const std::shared_ptr<BaseResult>&)> payloadIsDefault;
};

// Binds the arguments now and takes the callback later, which gives reads with different argument
// lists one common type.
template <class Request, class... Args>
std::function<std::uint32_t(parlo::service::ResultCallback)> starting(Args... arguments) {
    // The arguments are copied into the closure, because the row outlives them, and are passed on
    // as copies, so a row can be started more than once.
    return [=](parlo::service::ResultCallback callback) {
        return serviceCenterMgr.doService<Request>(std::move(callback), arguments...);
    };
}

// Builds the default-payload check for the reads that deliver a list; both types are deduced from
// the member pointer.
template <class Record, class Member>
std::function<bool(const std::shared_ptr<BaseResult>&)> emptyList(Member Record::*list) {
    return [list](const std::shared_ptr<BaseResult>& delivered) {
        return (static_cast<const Record&>(*delivered).*list).empty();
    };
}

// Builds the table anew on each call. The expected payloads match what NoticeReadTest::SetUp
// stores, so the two must be changed together.
std::vector<NoticeRead> noticeReads() {
    using Codes = std::vector<std::wstring>;
    // Row order matters, since tests pick rows by index: 0 is getBizGroup, 5 is getBizTemplate and
    // 8 is getEventTemplates. A new row is best added at the end. The versions -1, 0, 7 and 32767
    // cover a negative number, zero and the top of the signed 16-bit range.
    return {
        {"getBizGroup", starting<notification::GetBizGroup>(std::string("G2"), std::int16_t{-1}),
         "groupCode=G2,version=-1", " groupCode=G2, version=-1,",
         [](const auto& delivered) {
             const auto& group = static_cast<const result::BizGroupResult&>(*delivered).bizGroup;
             EXPECT_EQ(group.groupCode, L"G2");
             EXPECT_EQ(group.id, 102u);
             EXPECT_EQ(group.groupImgUrl, L"https://img.example/g2");
         },
         [](const auto& delivered) {
             const auto& group = static_cast<const result::BizGroupResult&>(*delivered).bizGroup;
             // Text and numbers are both tested, so a payload filled only in part would be
             // noticed.
             return group.groupCode.empty() && group.groupName.empty() && group.id == 0 && group.version == 0;
         }},
        {"getBizGroups", starting<notification::GetBizGroups>(), "", "",
         [](const auto& delivered) {
             EXPECT_EQ(codesOf(delivered, &result::BizGroupsResult::bizGroups, &types::BizGroup::groupCode),
                       (Codes{L"G1", L"G2"}));
         },
         emptyList(&result::BizGroupsResult::bizGroups)},
        {"getBizType", starting<notification::GetBizType>(std::string("T3"), std::int16_t{7}),
         "typeCode=T3,version=7", " typeCode=T3, version=7,",
         [](const auto& delivered) {
             const auto& type = static_cast<const result::BizTypeResult&>(*delivered).bizType;
             EXPECT_EQ(type.typeCode, L"T3");
             EXPECT_EQ(type.bizGroupCode, L"G1");
             EXPECT_EQ(type.prefixUrl, L"https://prefix.example/");
             EXPECT_EQ(type.remark, L"");
         },
         [](const auto& delivered) {
             const auto& type = static_cast<const result::BizTypeResult&>(*delivered).bizType;
             return type.typeCode.empty() && type.prefixUrl.empty() && type.id == 0 && type.expiredDays == 0;
         }},
        {"getBizTypes", starting<notification::GetBizTypes>(), "", "",
         [](const auto& delivered) {
             EXPECT_EQ(codesOf(delivered, &result::BizTypesResult::bizTypes, &types::BizType::typeCode),
                       (Codes{L"T1", L"T2", L"T3"}));
         },
         emptyList(&result::BizTypesResult::bizTypes)},
        {"getBizTypesByGroup", starting<notification::GetBizTypesByGroup>(std::string("G1")), "groupCode=G1",
         " groupCode=G1,",
         [](const auto& delivered) {
             // T2 belongs to G2 and has to be missing, while T1 and T3 keep their stored order.
             EXPECT_EQ(codesOf(delivered, &result::BizTypesResult::bizTypes, &types::BizType::typeCode),
                       (Codes{L"T1", L"T3"}));
         },
         emptyList(&result::BizTypesResult::bizTypes)},
        {"getBizTemplate", starting<notification::GetBizTemplate>(std::string("B2"), std::int16_t{0}),
         "templateCode=B2,version=0", " templateCode=B2, version=0,",
         [](const auto& delivered) {
             const auto& made = static_cast<const result::BizTemplateResult&>(*delivered).bizTemplate;
             EXPECT_EQ(made.templateCode, L"B2");
             // The stored reminder is YES and the default one is NO, so this value can only have
             // come from the service.
             EXPECT_EQ(made.reminder, types::Reminder::REMINDER_YES);
             EXPECT_EQ(made.pointUrl, L"https://point.example/2");
             EXPECT_EQ(made.contentLengthLimit, 500);
         },
         [](const auto& delivered) {
             const auto& made = static_cast<const result::BizTemplateResult&>(*delivered).bizTemplate;
             return made.templateCode.empty() && made.pointUrl.empty() && made.count == 0 &&
                    made.reminder == types::Reminder::REMINDER_NO;
         }},
        {"getBizTemplates", starting<notification::GetBizTemplates>(std::string("T1")), "bizTypeCode=T1",
         " bizTypeCode=T1,",
         [](const auto& delivered) {
             // B2 is stored under T2, between the two expected here, so a read that ignored the
             // type code would fail.
             EXPECT_EQ(codesOf(delivered, &result::BizTemplatesResult::bizTemplates,
                               &types::BizTemplate::templateCode),
                       (Codes{L"B1", L"B3"}));
         },
         emptyList(&result::BizTemplatesResult::bizTemplates)},
        {"getEventTemplate", starting<notification::GetEventTemplate>(std::string("E2"), std::int16_t{32767}),
         "eventCode=E2,version=32767", " eventCode=E2, version=32767,",
         [](const auto& delivered) {
             const auto& made = static_cast<const result::EventTemplateResult&>(*delivered).eventTemplate;
             EXPECT_EQ(made.eventCode, L"E2");
             // The braces arrive as stored: the read delivers the format and does not fill it in.
             EXPECT_EQ(made.contentFormat, L"{name} joined");
             EXPECT_EQ(made.actionUrl, L"");
         },
         [](const auto& delivered) {
             const auto& made = static_cast<const result::EventTemplateResult&>(*delivered).eventTemplate;
             return made.eventCode.empty() && made.actionType == 0 &&
                    made.reminder == types::Reminder::REMINDER_NO;
         }},
        {"getEventTemplates", starting<notification::GetEventTemplates>(std::string("T1")), "bizTypeCode=T1",
         " bizTypeCode=T1,",
         [](const auto& delivered) {
             // E3 is stored under T2 and must not show up.
             EXPECT_EQ(codesOf(delivered, &result::EventTemplatesResult::eventTemplates,
                               &types::EventTemplate::eventCode),
                       (Codes{L"E1", L"E2"}));
         },
         emptyList(&result::EventTemplatesResult::eventTemplates)},
    };
}

class NoticeReadTest : public NotificationTest {
protected:
    void SetUp() override {
        // The base set-up comes first; the definitions are then added to its store.
        NotificationTest::SetUp();
        loopback::store_biz_group(store(), bizGroup(1));
        loopback::store_biz_group(store(), bizGroup(2));
        // The types alternate between two groups, so reading by group has something to leave out
        // in the middle. The business templates below do the same with two types.
        loopback::store_biz_type(store(), bizType(1, "G1"));
        loopback::store_biz_type(store(), bizType(2, "G2"));
        loopback::store_biz_type(store(), bizType(3, "G1"));
        loopback::store_biz_template(store(), bizTemplate(1, "T1"));
        loopback::store_biz_template(store(), bizTemplate(2, "T2"));
        loopback::store_biz_template(store(), bizTemplate(3, "T1"));
        loopback::store_event_template(store(), eventTemplate(1, "T1"));
        loopback::store_event_template(store(), eventTemplate(2, "T1"));
        loopback::store_event_template(store(), eventTemplate(3, "T2"));
    }

    // Runs the read once; its only delivery.
    Deliveries::Delivery runOnce(const NoticeRead& read) {
        // Each run collects into its own object, so reads in a loop cannot see each other's
        // deliveries.
        Deliveries local;
        const std::uint32_t reqid = read.start(local.callback());
        // These are EXPECT checks because googletest's ASSERT macros can only be used in functions
        // that return void.
        EXPECT_NE(reqid, 0u);
        EXPECT_TRUE(settled(reqid));
        const auto list = local.list();
        EXPECT_EQ(list.size(), 1u);
        // With nothing delivered the caller gets an empty Delivery, so callers assert on its
        // result before reading it.
        return list.empty() ? Deliveries::Delivery{} : list.front();
    }
};

TEST_F(NoticeReadTest, EachReadSendsItsArgumentsLogsThemAndDeliversItsPayload) {
    for (const NoticeRead& read : noticeReads()) {
        SCOPED_TRACE(read.method);
        // Calls pile up over the loop, so each read is measured against the count just before it.
        const auto callsBefore = store().calls().size();
        const auto delivered = runOnce(read);
        ASSERT_TRUE(delivered.result);
        EXPECT_EQ(delivered.result->resultcode, 200);
        read.checkPayload(delivered.result);

        const auto calls = store().calls();
        ASSERT_EQ(calls.size(), callsBefore + 1);
        EXPECT_EQ(calls.back().method, read.method);
        EXPECT_EQ(calls.back().arguments, read.wireArguments);
        // The comma closes the number, so reqid 1 does not also match the lines of reqid 12.
        const auto started = linesWith(" reqid=" + std::to_string(delivered.reqid) + ",");
        ASSERT_FALSE(started.empty());
        // The first match is the start line. For the first row and reqid 7 it reads " reqid=7,
        // groupCode=G2, version=-1,".
        EXPECT_EQ(started[0].message,
                  " reqid=" + std::to_string(delivered.reqid) + "," + read.loggedArguments);
    }
}

TEST_F(NoticeReadTest, ARefusedReadDeliversTheServiceCodeAndTextWithTheDefaultPayload) {
    for (const NoticeRead& read : noticeReads()) {
        SCOPED_TRACE(read.method);
        store().refuse(read.method, {403, "没有权限查看该通知"});
        const auto delivered = runOnce(read);
        ASSERT_TRUE(delivered.result);
        EXPECT_EQ(delivered.result->resultcode, 403);
        EXPECT_EQ(delivered.result->resultmsg, refusedText);
        // The code and text are the service's, but the payload keeps its initial values, so
        // callers can read it without checking the code first.
        EXPECT_TRUE(read.payloadIsDefault(delivered.result));
        // Lifts the refusal again, so that it covers just this read.
        store().allow(read.method);
    }
}

TEST_F(NoticeReadTest, SignedOutGetBizTemplateEndsNotLoggedInWithoutReachingTheService) {
    signOut();
    // Counted after signing out, so a call made by that step would not disturb the comparison.
    const auto callsBefore = service().calls().size();
    const auto delivered = runOnce(noticeReads()[5]);
    ASSERT_TRUE(delivered.result);
    const auto record = std::static_pointer_cast<result::BizTemplateResult>(delivered.result);
    EXPECT_EQ(record->resultcode, 60010);
    EXPECT_EQ(record->resultmsg, L"你当前尚未登录, 请先登录后再进行操作!");
    EXPECT_EQ(record->bizTemplate.reminder, types::Reminder::REMINDER_NO);
    EXPECT_TRUE(record->bizTemplate.templateCode.empty());
    EXPECT_EQ(record->bizTemplate.version, 0);
    // Nothing reached the service, so 60010 was produced on the client's side.
    EXPECT_EQ(service().calls().size(), callsBefore);
    EXPECT_TRUE(store().calls().empty());
}

TEST_F(NoticeReadTest, AnExceptionReplyIsADataErrorWithTheDefaultPayload) {
    // The service answers with an exception in place of a result. Its text does not reach the
    // caller, who gets 60101 and the client's own message.
    service().set_fault(loopback::RpcFault::exception("definitions unavailable"));
    const auto delivered = runOnce(noticeReads()[0]);
    ASSERT_TRUE(delivered.result);
    EXPECT_EQ(delivered.result->resultcode, 60101);
    EXPECT_EQ(delivered.result->resultmsg, L"数据异常, 序列化失败!");
    EXPECT_TRUE(noticeReads()[0].payloadIsDefault(delivered.result));
}

TEST_F(NoticeReadTest, ACancelWhileTheServiceDelaysEndsCancelledOnce) {
    // Far longer than the cancel needs, so the reply cannot arrive first and turn the outcome into
    // a 200.
    service().set_reply_delay(30s);
    const std::uint32_t reqid = noticeReads()[8].start(deliveries.callback());
    ASSERT_NE(reqid, 0u);
    // Waits until the service has recorded the call, so the cancel hits a request that is waiting
    // for its reply and not one that is still queued.
    ASSERT_TRUE(eventually([] { return !store().calls_of("getEventTemplates").empty(); }));
    serviceCenterMgr.cancelTask(reqid);
    // Once the request is over no further delivery is expected, so the single record taken next is
    // the final one.
    ASSERT_TRUE(settled(reqid));
    const auto record = deliveries.only<result::EventTemplatesResult>();
    EXPECT_EQ(record->resultcode, 60002);
    EXPECT_EQ(record->resultmsg, L"操作已取消");
    EXPECT_TRUE(record->eventTemplates.empty());
}

}  // namespace
}  // namespace clients_test
