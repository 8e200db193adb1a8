// The business-notice catalogue answers over the real notification centre and its business
// database: what each answer stores, which inserts it makes and what it posts.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "bridge_globals.h"
#include "fake_notice_center.h"
#include "interface/istr.h"
#include "notice_center_fixture.h"
#include "svcbridge/biz_notify_handler.h"
#include "svcbridge/request_mgr.h"

namespace svcbridge_test {
namespace {

using namespace qel::data;
using qel::kx::ivec_dll;
using qel::pub::BizNotifyHandler;
using qel::pub::MakeParamList;

// Hands the catalogue's creations and inserts to the real centre and notes each insert with the
// number of records it carried ("InsertGroups:2").
class CountingCentre : public fake_notices::notice_center {
public:
    // Keeps a reference and owns nothing, so the real centre has to outlive this object.
    explicit CountingCentre(qel::glb::inotice_center_mgr& real) : real_(real) {}

    // With refuseGroups set the && ends before the real centre is reached: the caller gets false
    // and *out keeps the value it had. Creations are not noted in calls, only inserts are.
    bool CreateBizGroup(IBizGroupInfo** out) override { return !refuseGroups && real_.CreateBizGroup(out); }
    bool CreateBizType(IBizTypeInfo** out) override { return real_.CreateBizType(out); }
    bool CreateEventTemplate(IEventTemplateInfo** out) override { return real_.CreateEventTemplate(out); }
    bool CreateBizTemplate(IBizTemplateInfo** out) override { return real_.CreateBizTemplate(out); }
    bool InsertGroup(IBizGroupInfo* info) override {
        // note() returns true, so the && only fixes the order: the call is noted first, then the
        // real centre's answer is returned. An insert the real centre refuses is therefore still
        // in calls.
        return note(L"InsertGroup", 1) && real_.InsertGroup(info);
    }
    bool InsertType(IBizTypeInfo* info) override { return note(L"InsertType", 1) && real_.InsertType(info); }
    bool InsertEventTemplate(IEventTemplateInfo* info) override {
        return note(L"InsertEventTemplate", 1) && real_.InsertEventTemplate(info);
    }
    bool InsertBizTemplate(IBizTemplateInfo* info) override {
        return note(L"InsertBizTemplate", 1) && real_.InsertBizTemplate(info);
    }
    bool InsertGroups(ivec_dll* list) override {
        // The size is taken before the list is handed on, so the note tells what the handler
        // passed, not what the centre stored.
        return note(L"InsertGroups", list->size()) && real_.InsertGroups(list);
    }
    bool InsertTypes(ivec_dll* list) override {
        return note(L"InsertTypes", list->size()) && real_.InsertTypes(list);
    }
    bool InsertEventTemplates(ivec_dll* list) override {
        return note(L"InsertEventTemplates", list->size()) && real_.InsertEventTemplates(list);
    }
    bool InsertBizTemplates(ivec_dll* list) override {
        return note(L"InsertBizTemplates", list->size()) && real_.InsertBizTemplates(list);
    }

    // Grows in call order through a whole test; a test that wants to see only later inserts clears
    // it first.
    std::vector<std::wstring> calls;
    bool refuseGroups = false;

private:
    // The true result lets it stand to the left of && in the inserts. note(L"InsertGroups", 2)
    // appends "InsertGroups:2".
    bool note(const wchar_t* what, int count) {
        calls.push_back(std::wstring(what) + L":" + std::to_wstring(count));
        return true;
    }
    qel::glb::inotice_center_mgr& real_;
};

// Puts the counting wrapper between the handlers and the real centre: handlers reach the centre
// through table_ and are counted, while the tests read back through center() and leave calls
// untouched.
class BizCatalogue : public WithBridgeGlobals<NoticeCenterTest> {
protected:
    void SetUp() override {
        WithBridgeGlobals<NoticeCenterTest>::SetUp();
        // A fatal assertion in the base SetUp ends only that function. Without this check the next
        // line would dereference a centre that may not exist.
        if (HasFatalFailure()) return;
        // The table below gets a plain pointer and counting_ keeps the ownership, so the wrapper
        // has to live as long as handlers may use the table.
        counting_ = std::make_unique<CountingCentre>(*center());
        *table_.notice_center.out() = counting_.get();
    }

    // Files a pending request the way the sending side would and returns its id for the answer
    // handler. The handler gets the code back from this filed parameter, which is how a failed
    // answer without content can still post it.
    static uint32_t file(const std::wstring& code, const std::string& operation) {
        // Static, so the ids keep rising over the tests of one process and no id is filed twice by
        // this function: the first one is 82001.
        static uint32_t next = 82000;
        qel::pub::requestMgr().AddRequest(++next, MakeParamList(code), "BizNotify::" + operation);
        return next;
    }
    // R cannot be deduced from a lambda, so callers name the result type; the lambda then converts
    // to the std::function. The code is set before fill runs, so fill could still change it.
    template <class R>
    static std::shared_ptr<R> answer(int32_t code, const std::function<void(R&)>& fill = {}) {
        auto made = std::make_shared<R>();
        made->resultcode = code;
        // Calling an empty std::function throws, and the default argument is empty.
        if (fill) fill(*made);
        return made;
    }
    static parlo::types::BizGroup group(const wchar_t* code, uint32_t id) {
        parlo::types::BizGroup made;
        made.groupCode = code;
        made.groupName = std::wstring(L"name of ") + code;
        made.id = id;
        // 65535 is the largest unsigned 16-bit value. If it passed through a signed 16-bit
        // variable on its way to the wider field, it would be stored as -1.
        made.roleType = 65535;
        made.maxShowSize = 65535;
        made.version = 3;
        return made;
    }
    static parlo::types::EventTemplate eventTemplate(const wchar_t* code) {
        parlo::types::EventTemplate made;
        made.eventCode = code;
        made.bizTypeCode = L"t1";
        made.reminder = parlo::types::Reminder::REMINDER_YES;
        return made;
    }

    std::unique_ptr<CountingCentre> counting_;
};

TEST_F(BizCatalogue, ABundleStoresAllFourKindsCallingEachInsertOnceAndWidensSixteenBitValues) {
    parlo::types::BizType type;
    type.typeCode = L"t1";
    type.bizGroupCode = L"g1";
    type.typeName = L"Type one";
    type.id = 8;
    type.mobileRemindType = 3;
    // Above 32767 on purpose: read as a signed 16-bit value, 40000 would become 40000 - 65536 =
    // -25536.
    type.expiredDays = 40000;
    parlo::types::BizTemplate bizTemplate;
    bizTemplate.templateCode = L"b1";
    bizTemplate.bizTypeCode = L"t1";
    bizTemplate.subjectBgcolor = L"#fff";
    BizNotifyHandler::OnGetNotifications(file(L"", "GetNotifications"),
                                         answer<BizNotifyHandler::NotificationsResult>(200, [&](auto& r) {
                                             r.bizGroups = {group(L"g1", 7), group(L"g2", 9)};
                                             r.bizTypes = {type};
                                             r.bizTemplates = {bizTemplate};
                                         }));
    // The exact comparison fixes the order of the kinds as well as the counts. The answer has no
    // event templates, yet their insert is still called, with an empty list.
    EXPECT_EQ(counting_->calls,
              (std::vector<std::wstring>{L"InsertGroups:2", L"InsertTypes:1", L"InsertEventTemplates:0",
                                         L"InsertBizTemplates:1"}));
    const auto posted = recorder_->events();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].id, 24276);
    EXPECT_EQ(posted[0].wparam, 0);
    EXPECT_EQ(posted[0].obj1, nullptr);

    IBizGroupInfo* stored = nullptr;
    // The ASSERT keeps the lines below from using a null record. A record that was read is given
    // back with release() once its fields are compared.
    ASSERT_TRUE(center()->ReadGroup(L"g1", &stored));
    EXPECT_EQ(stored->roleId, 7);
    EXPECT_EQ(stored->roleType, 65535);
    EXPECT_EQ(stored->maxShowSize, 65535);
    EXPECT_EQ(stored->version, 3);
    EXPECT_STREQ(stored->groupName->c_str(), L"name of g1");
    stored->release();
    IBizTypeInfo* storedType = nullptr;
    ASSERT_TRUE(center()->ReadType(L"t1", &storedType));
    EXPECT_EQ(storedType->roleId, 8);
    EXPECT_EQ(storedType->expiredDays, 40000);
    EXPECT_STREQ(storedType->typeName->c_str(), L"Type one");
    storedType->release();
    IBizTemplateInfo* storedTemplate = nullptr;
    ASSERT_TRUE(center()->ReadBizTemplate(L"b1", &storedTemplate));
    EXPECT_STREQ(storedTemplate->subjectBgcolor->c_str(), L"#fff");
    storedTemplate->release();
    // Looks at the database rows themselves, since the reads above go through the centre. The
    // "order by" makes the expected text independent of the storage order.
    EXPECT_TRUE(biz_rows_become("select groupCode from BizGroup order by groupCode", 1, "g1\ng2\n"));

    // An empty bundle still hands each kind to the centre once; a failed one stores nothing.
    counting_->calls.clear();
    BizNotifyHandler::OnGetNotifications(file(L"", "GetNotifications"),
                                         answer<BizNotifyHandler::NotificationsResult>(200));
    // The failed answer carries a group on purpose: a handler that stored before looking at the
    // code would add "InsertGroups:1" to the calls.
    BizNotifyHandler::OnGetNotifications(file(L"", "GetNotifications"),
                                         answer<BizNotifyHandler::NotificationsResult>(
                                             500, [&](auto& r) { r.bizGroups = {group(L"g3", 1)}; }));
    EXPECT_EQ(counting_->calls,
              (std::vector<std::wstring>{L"InsertGroups:0", L"InsertTypes:0", L"InsertEventTemplates:0",
                                         L"InsertBizTemplates:0"}));
    // The recorder was not cleared, so this covers the three answers of the test in order: full,
    // empty, failed.
    EXPECT_EQ(recorder_->ids(), (std::vector<int32_t>{24276, 24276, 24277}));
}

TEST_F(BizCatalogue, EventTemplatesPostTheirCodesInTheAnswersOrderAndARefusedRecordIsSkipped) {
    BizNotifyHandler::OnGetEventTemplates(
        file(L"t1", "GetEventTemplates"), answer<BizNotifyHandler::EventTemplatesResult>(200, [&](auto& r) {
            // Neither sorted nor reversed, so a list that had been put in order on the way would
            // not match e3, e1, e2 below.
            r.eventTemplates = {eventTemplate(L"e3"), eventTemplate(L"e1"), eventTemplate(L"e2")};
        }));
    // Only a code in this answer: the "t2" expected below can come only from the filed request.
    BizNotifyHandler::OnGetEventTemplates(file(L"t2", "GetEventTemplates"),
                                          answer<BizNotifyHandler::EventTemplatesResult>(500));
    const auto posted = recorder_->events();
    ASSERT_EQ(posted.size(), 2u);
    // Walks the list with the list's own cursor; move_first() makes the result independent of
    // where an earlier reader left it. The object has to be an ivec_str, as the cast is unchecked.
    const auto codesOf = [](qel::kx::interface_base* object) {
        std::vector<std::wstring> codes;
        auto* list = static_cast<qel::kx::ivec_str*>(object);
        for (list->move_first(); !list->is_end(); list->move_next()) codes.push_back(list->get());
        return codes;
    };
    const std::pair<int32_t, const wchar_t*> wanted[] = {{24284, L"t1"}, {24285, L"t2"}};
    for (std::size_t i = 0; i < 2; ++i) {
        EXPECT_EQ(posted[i].id, wanted[i].first);
        // The same pointer travels twice, as a number in wparam and as an object in obj1; lparam
        // and obj2 pair up likewise.
        EXPECT_EQ(posted[i].wparam, reinterpret_cast<intptr_t>(posted[i].obj1));
        EXPECT_EQ(textOf(posted[i].obj1), wanted[i].second);
        EXPECT_EQ(posted[i].lparam, reinterpret_cast<intptr_t>(posted[i].obj2));
    }
    EXPECT_EQ(codesOf(posted[0].obj2), (std::vector<std::wstring>{L"e3", L"e1", L"e2"}));
    EXPECT_TRUE(codesOf(posted[1].obj2).empty());
    IEventTemplateInfo* stored = nullptr;
    ASSERT_TRUE(center()->ReadEventTemplate(L"e1", &stored));
    EXPECT_EQ(stored->reminder, static_cast<int32_t>(parlo::types::Reminder::REMINDER_YES));
    stored->release();

    // A group the centre makes no record for is logged and skipped; the others are stored.
    counting_->refuseGroups = true;
    BizNotifyHandler::OnGetBizGroups(
        file(L"", "GetBizGroups"),
        answer<BizNotifyHandler::BizGroupsResult>(200, [&](auto& r) { r.bizGroups = {group(L"g5", 5)}; }));
    // The only group was refused, so the insert gets an empty list but is still made. Just the
    // last call is compared, because calls also holds the insert of the event templates.
    EXPECT_EQ(counting_->calls.back(), L"InsertGroups:0");
    EXPECT_EQ(host_.log.count(L"BizNotifyHandler::SaveBizGroup pGroup is null!"), 1);
}

TEST_F(BizCatalogue, ASingleRecordIsStoredOnSuccessAndItsCodeIsPostedEitherWay) {
    BizNotifyHandler::OnGetBizGroup(
        file(L"g7", "GetBizGroup"),
        answer<BizNotifyHandler::BizGroupResult>(200, [&](auto& r) { r.bizGroup = group(L"g7", 7); }));
    // This answer holds a complete group, so the single insert below shows that the code, not
    // missing data, kept g8 out.
    BizNotifyHandler::OnGetBizGroup(
        file(L"g8", "GetBizGroup"),
        answer<BizNotifyHandler::BizGroupResult>(404, [&](auto& r) { r.bizGroup = group(L"g8", 8); }));
    EXPECT_EQ(counting_->calls, (std::vector<std::wstring>{L"InsertGroup:1"}));
    const auto posted = recorder_->events();
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].id, 24286);
    EXPECT_EQ(textOf(posted[0].obj1), L"g7");
    EXPECT_EQ(posted[1].id, 24287);
    EXPECT_EQ(textOf(posted[1].obj1), L"g8");
    EXPECT_EQ(posted[1].wparam, reinterpret_cast<intptr_t>(posted[1].obj1));
    IBizGroupInfo* stored = nullptr;
    EXPECT_TRUE(center()->ReadGroup(L"g7", &stored));
    // The read above is an EXPECT, which goes on after a failure, so the record may be null here.
    if (stored) stored->release();
    EXPECT_EQ(host_.log.count(L"OnGetBizGroup code=404, groupCode=g8"), 1);
}

}  // namespace
}  // namespace svcbridge_test
