// The notice store's operations beyond the table family: refusals, summary rows and computed
// figures per type, transactions, event-notice updates and deletions, the paged business read.
#include <functional>
#include <set>

#include "framework/text.h"
#include "interface/container_impl.h"
#include "notice_fixture.h"

namespace {

using qel::data::IBizNoticeInfo;
using qel::data::IEventNoticeInfo;
using qel::data::INoticeOp;
using qel::kx::iface_holder;
using qel::kx::ivec_dll;

class NoticeStore : public NoticeStoreTest {
protected:
    void biz_notice(const wchar_t* msgId, const wchar_t* type, const wchar_t* business, int64_t time,
                    int32_t read) {
        iface_holder<IBizNoticeInfo> notice(op_->create_BizNotice(nullptr));
        notice->msgId->assign(msgId);
        notice->bizTypeCode->assign(type);
        notice->businessId->assign(business);
        notice->sendTime = time;
        notice->isRead = read;
        ASSERT_TRUE(op_->InsertBizNotice(notice.get()));
    }

    void event_notice(const wchar_t* msgId, int32_t status, int32_t user, int32_t group, const wchar_t* dep,
                      int64_t time, const wchar_t* type = L"t") {
        iface_holder<IEventNoticeInfo> notice(op_->create_EventNotice(nullptr));
        notice->msgId->assign(msgId);
        notice->bizTypeCode->assign(type);
        notice->status = status;
        notice->userNumber = user;
        notice->groupNumber = group;
        notice->depId->assign(dep);
        notice->sendTime = time;
        ASSERT_TRUE(op_->InsertEventNotice(notice.get()));
    }

    // "msgId" lines of a list of business notices.
    static std::string ids(ivec_dll* list) {
        std::string text;
        for (list->move_first(); !list->is_end(); list->move_next())
            text +=
                qel::kx::utility::wide_to_utf8(static_cast<IBizNoticeInfo*>(list->get())->msgId->c_str()) +
                "\n";
        return text;
    }

    std::string page(const wchar_t* type, int64_t before, int32_t count, bool* answer = nullptr) {
        ivec_dll* list = nullptr;
        const bool ran = op_->ReadBizNotices(type, before, count, &list);
        if (answer) *answer = ran;
        if (!list) return "<no list>";
        iface_holder<ivec_dll> held(list);
        return ids(list);
    }
};

struct refusal_case {
    const wchar_t* line;  // level and text as the log writes them
    std::function<bool(INoticeOp&)> refused;
};

TEST_F(NoticeStore, EveryRefusalWritesItsLineAtItsLevelAnswersFalseAndQueuesNothing) {
    using op = INoticeOp;
    const refusal_case cases[] = {
        {L"258 NoticeOp::GetBizTypeCount(LPCTSTR typeCode) typeCode is null or empty!",
         [](op& o) { return o.GetBizTypeCount(L"") != 0; }},
        {L"258 NoticeOp::GetEventTypeCount(LPCTSTR typeCode) typeCode is null or empty!",
         [](op& o) { return o.GetEventTypeCount(nullptr) != 0; }},
        {L"258 NoticeOp::InsertLatestInfo(ITypeLatestInfo* pLatestInfo) pLatestInfo is null!",
         [](op& o) { return o.InsertLatestInfo(nullptr); }},
        {L"258 NoticeOp::InsertReadLatestInfos(qel::kx::ivec_dll* lst) lst is null!",
         [](op& o) { return o.InsertReadLatestInfos(nullptr); }},
        {L"258 NoticeOp::ReadLatestInfo(LPCTSTR typeCode, ITypeLatestInfo** out) typeCode is null!",
         [](op& o) {
             qel::data::ITypeLatestInfo* out = nullptr;
             return o.ReadLatestInfo(nullptr, &out) || out;
         }},
        {L"268 NoticeOp::SetLatestRead typeCode is null!", [](op& o) { return o.SetLatestRead(nullptr); }},
        {L"268 NoticeOp::SetLatestUnreadCount typeCode is null!",
         [](op& o) { return o.SetLatestUnreadCount(nullptr, 3); }},
        {L"268 NoticeOp::DeleteLatestInfo typeCode is null!",
         [](op& o) { return o.DeleteLatestInfo(nullptr); }},
        {L"258 NoticeOp::InsertGroup(IBizGroupInfo* pInfo) pInfo is null!",
         [](op& o) { return o.InsertGroup(nullptr); }},
        {L"258 NoticeOp::InsertGroups(qel::kx::ivec_dll* lst) lst is null!",
         [](op& o) { return o.InsertGroups(nullptr); }},
        {L"258 NoticeOp::ReadGroup(LPCTSTR groupCode, IBizGroupInfo** out) groupCode is null!",
         [](op& o) {
             qel::data::IBizGroupInfo* out = nullptr;
             return o.ReadGroup(nullptr, &out) || out;
         }},
        {L"258 NoticeOp::InsertType(IBizTypeInfo* pInfo) pInfo is null!",
         [](op& o) { return o.InsertType(nullptr); }},
        {L"258 NoticeOp::InsertTypes(qel::kx::ivec_dll* lst) lst is null!",
         [](op& o) { return o.InsertTypes(nullptr); }},
        {L"258 NoticeOp::UpdateGroupCodeOfType typeCode or groupCode is null!",
         [](op& o) { return o.UpdateGroupCodeOfType(L"t", nullptr); }},
        {L"258 NoticeOp::ReadType(LPCTSTR bizTypeCode, IBizTypeInfo** out) bizTypeCode is null!",
         [](op& o) {
             qel::data::IBizTypeInfo* out = nullptr;
             return o.ReadType(nullptr, &out) || out;
         }},
        {L"258 NoticeOp::InsertEventTemplate(IEventTemplateInfo* pInfo) pInfo is null!",
         [](op& o) { return o.InsertEventTemplate(nullptr); }},
        {L"258 NoticeOp::InsertEventTemplates(qel::kx::ivec_dll* lst) lst is null!",
         [](op& o) { return o.InsertEventTemplates(nullptr); }},
        {L"258 NoticeOp::ReadEventTemplate(LPCTSTR eventCode, IEventTemplateInfo** out) eventCode is null!",
         [](op& o) {
             qel::data::IEventTemplateInfo* out = nullptr;
             return o.ReadEventTemplate(nullptr, &out) || out;
         }},
        {L"258 NoticeOp::InsertBizTemplate(IBizTemplateInfo* pInfo) pInfo is null!",
         [](op& o) { return o.InsertBizTemplate(nullptr); }},
        {L"258 NoticeOp::InsertBizTemplates(qel::kx::ivec_dll* lst) lst is null!",
         [](op& o) { return o.InsertBizTemplates(nullptr); }},
        {L"258 NoticeOp::ReadBizTemplate(IBizTemplateInfo** out)  tempCode is null or empty!",
         [](op& o) {
             qel::data::IBizTemplateInfo* out = nullptr;
             return o.ReadBizTemplate(L"", &out) || out;
         }},
        {L"258 NoticeOp::InsertEventNotice(IEventNoticeInfo* pInfo) pInfo is null!",
         [](op& o) { return o.InsertEventNotice(nullptr); }},
        {L"258 NoticeOp::InsertEventNotices(qel::kx::ivec_dll* lst) lst is null!",
         [](op& o) { return o.InsertEventNotices(nullptr); }},
        {L"258 NoticeOp::UpdateEventNotice(IEventNoticeInfo* pInfo) pInfo is null!",
         [](op& o) { return o.UpdateEventNotice(L"m", nullptr); }},
        {L"258 NoticeOp::UpdateEventStatus msgId is null!",
         [](op& o) { return o.UpdateEventStatus(nullptr, 1); }},
        {L"258 NoticeOp::ReadEventNotice(LPCTSTR msgId, IEventNoticeInfo** out) msgId is null!",
         [](op& o) {
             IEventNoticeInfo* out = nullptr;
             return o.ReadEventNotice(nullptr, &out) || out;
         }},
        {L"258 NoticeOp::ReadEventNotices(LPCTSTR bizTypeCode, qel::kx::ivec_dll** out) bizTypeCode is null!",
         [](op& o) {
             ivec_dll* out = nullptr;
             return o.ReadEventNotices(nullptr, &out) || out;
         }},
        {L"258 NoticeOp::SetEventNoticeRead typeCode is null or empty!",
         [](op& o) { return o.SetEventNoticeRead(L""); }},
        {L"258 NoticeOp::DeleteEventNotices msgId is null or empty!",
         [](op& o) { return o.DeleteEventNotice(L""); }},
        {L"258 NoticeOp::DeleteEventNotices(qel::data::IMiniEventNoticeInfo* pMiniInfo) pMiniInfo is null!",
         [](op& o) { return o.DeleteEventNotices(static_cast<qel::data::IMiniEventNoticeInfo*>(nullptr)); }},
        {L"258 NoticeOp::DeleteEventNotices bizTypeCode is null or empty!",
         [](op& o) { return o.DeleteEventNotices(L""); }},
        {L"258 NoticeOp::DeleteEventNotices pVecMsgId is null!",
         [](op& o) { return o.DeleteEventNotices(static_cast<qel::kx::ivec_str*>(nullptr)); }},
        {L"258 NoticeOp::InsertBizNotice(IBizNoticeInfo* pInfo) pInfo is null!",
         [](op& o) { return o.InsertBizNotice(nullptr); }},
        {L"258 NoticeOp::InsertBizNotices(qel::kx::ivec_dll* lst) lst is null!",
         [](op& o) { return o.InsertBizNotices(nullptr); }},
        {L"258 NoticeOp::ReadBizNotice(LPCTSTR bizTypeCode, LPCTSTR bussId, IBizNoticeInfo** out)  msgId is null!",
         [](op& o) {
             IBizNoticeInfo* out = nullptr;
             return o.ReadBizNotice(nullptr, &out) || out;
         }},
        {L"258 NoticeOp::ReadBizNotices(LPCTSTR bizTypeCode, qel::kx::ivec_dll** out) bizTypeCode is null!",
         [](op& o) {
             ivec_dll* out = nullptr;
             return o.ReadBizNotices(nullptr, &out) || out;
         }},
        {L"258 NoticeOp::SetBizNoticeRead typeCode is null or empty!",
         [](op& o) { return o.SetBizNoticeRead(L""); }},
        {L"258 NoticeOp::DeleteBizNotice msgId is null or empty!",
         [](op& o) { return o.DeleteBizNotice(nullptr); }},
        {L"258 NoticeOp::DeleteBizNotices bizTypeCode is null or empty!",
         [](op& o) { return o.DeleteBizNotices(L""); }},
    };
    for (const auto& c : cases) {
        const auto before = host_.log.lines().size();
        EXPECT_FALSE(c.refused(*op_)) << qel::kx::utility::wide_to_utf8(c.line);
        const auto lines = host_.log.lines();
        ASSERT_EQ(lines.size(), before + 1) << qel::kx::utility::wide_to_utf8(c.line);
        EXPECT_EQ(lines.back(), c.line);
    }
    drain_business();
    EXPECT_EQ(business_batches(), L"");
}

TEST_F(NoticeStore, AnEmptyCodeIsRefusedOnlyWhereTheOperationSaysSo) {
    qel::data::IBizTypeInfo* type = nullptr;
    EXPECT_FALSE(op_->ReadType(L"", &type));
    ivec_dll* list = nullptr;
    EXPECT_TRUE(op_->ReadBizNotices(L"", &list));
    iface_holder<ivec_dll> held(list);
    EXPECT_TRUE(op_->SetLatestRead(L""));
    EXPECT_EQ(lines_with(L"NoticeOp::"), L"");
    drain_business();
    EXPECT_EQ(business_batches(), L"1;");
}

TEST_F(NoticeStore, TheNewestNoticesPerTypeComeNewestFirstAndTheUnreadOnesAreCounted) {
    biz_notice(L"a1", L"A", L"x", 100, 0);
    biz_notice(L"a2", L"A", L"x", 300, 1);
    biz_notice(L"a3", L"A", L"y", 300, 0);
    biz_notice(L"b1", L"B", L"x", 200, 0);
    drain_business();
    isqlite3_table* table = nullptr;
    ASSERT_TRUE(op_->get_biznotice_by_biztypecode_sendtime(&table));
    iface_holder<isqlite3_table> held(table);
    ASSERT_EQ(table->row_count(), 3);
    std::set<std::string> newest;
    for (int32_t row = 0; row < 2; ++row) {
        table->set_row(row);
        newest.insert(table->field_value("msgId", ""));
    }
    EXPECT_EQ(newest, (std::set<std::string>{"a2", "a3"}));
    table->set_row(2);
    EXPECT_STREQ(table->field_value("msgId", ""), "b1");

    EXPECT_EQ(op_->GetBizTypeCount(L"A"), 2);
    EXPECT_EQ(op_->GetBizTypeCount(L"C"), 0);
    EXPECT_EQ(op_->GetEventTypeCount(L"A"), 0);
}

TEST_F(NoticeStore, ASummaryRowMarkedReadAfterItsInsertKeepsZeroUnread) {
    iface_holder<qel::data::ITypeLatestInfo> latest(op_->create_TypeLatestInfo(nullptr));
    latest->typeCode->assign(L"it's");
    latest->unreadCount = 7;
    latest->sendTime = int64_t{1} << 40;
    ASSERT_TRUE(op_->InsertLatestInfo(latest.get()));
    ASSERT_TRUE(op_->SetLatestRead(L"it's"));
    drain_business();
    EXPECT_EQ(business_rows("select typeCode, unreadCount, sendTime from TypeLatestMsg", 3),
              "it's|0|1099511627776\n");

    ASSERT_TRUE(op_->SetLatestUnreadCount(L"it's", 4));
    drain_business();
    EXPECT_EQ(business_rows("select unreadCount from TypeLatestMsg"), "4\n");
    ASSERT_TRUE(op_->update_typelatestmsg_unreadcount());
    drain_business();
    EXPECT_EQ(business_rows("select unreadCount from TypeLatestMsg"), "0\n");
    ASSERT_TRUE(op_->DeleteLatestInfo(L"it's"));
    drain_business();
    EXPECT_EQ(business_rows("select count(*) from TypeLatestMsg"), "0\n");
}

TEST_F(NoticeStore, ItsTransactionIsOnTheBusinessDatabaseNotTheUsersOne) {
    ASSERT_TRUE(op_->BeginTransaction());
    ASSERT_GE(handle(L"isqlite3_db")
                  ->execDML(L"insert into sync_msg (type, session_id, timestamp) values (1, 2, 3);"),
              1);
    ASSERT_GE(handle(L"ibiz_db")->execDML(L"insert into BizGroup (groupCode) values ('g');"), 1);
    ASSERT_TRUE(op_->RollbackTransaction());
    EXPECT_EQ(user_rows("select count(*) from sync_msg"), "1\n");
    EXPECT_EQ(business_rows("select count(*) from BizGroup"), "0\n");
    EXPECT_FALSE(op_->reserved15(nullptr));
    EXPECT_FALSE(op_->reserved16(op_));
}

TEST_F(NoticeStore, ARoleTypeKeepsItsLowSixteenBitsAndAGroupCodeMovesItsType) {
    ASSERT_GE(handle(L"ibiz_db")
                  ->execDML(L"insert into BizType (typeCode, roleType, bizGroupCode) values ('t''1', "
                            L"65537, 'old'); insert into BizGroup (groupCode, roleType) values ('g', "
                            L"65537);"),
              2);
    qel::data::IBizTypeInfo* type = nullptr;
    ASSERT_TRUE(op_->ReadType(L"t'1", &type));
    iface_holder<qel::data::IBizTypeInfo> held_type(type);
    EXPECT_EQ(type->roleType, 1);
    qel::data::IBizGroupInfo* group = nullptr;
    ASSERT_TRUE(op_->ReadGroup(L"g", &group));
    iface_holder<qel::data::IBizGroupInfo> held_group(group);
    EXPECT_EQ(group->roleType, 1);

    ASSERT_TRUE(op_->UpdateGroupCodeOfType(L"t'1", L"new'"));
    ASSERT_TRUE(op_->UpdateGroupCodeOfType(L"absent", L"x"));
    drain_business();
    EXPECT_EQ(business_rows("select typeCode, bizGroupCode from BizType", 2), "t'1|new'\n");
}

TEST_F(NoticeStore, ATypesContentFormatSurvivesARestart) {
    iface_holder<qel::data::IBizTypeInfo> type(op_->create_BizType(nullptr));
    type->typeCode->assign(L"t");
    type->pcContentShowFormat = 3;
    ASSERT_TRUE(op_->InsertType(type.get()));
    drain_business();
    op_->release();
    op_ = nullptr;
    stop_store();
    start_store();
    op_ = make<INoticeOp>(L"INoticeOp");
    ivec_dll* list = nullptr;
    ASSERT_TRUE(op_->get_biztype(&list));
    iface_holder<ivec_dll> held(list);
    ASSERT_EQ(list->size(), 1);
    list->move_first();
    EXPECT_EQ(static_cast<qel::data::IBizTypeInfo*>(list->get())->pcContentShowFormat, 3);
}

TEST_F(NoticeStore, AnEventNoticeUpdateFindsItsRowByTheArgumentAndKeepsTheStoredId) {
    event_notice(L"m'1", 3, 1, 2, L"D-1", 100);
    drain_business();
    iface_holder<IEventNoticeInfo> changed(op_->create_EventNotice(nullptr));
    changed->msgId->assign(L"other");
    changed->depId->assign(L"D-17");
    changed->summary->assign(L"it's done");
    changed->status = 9;
    changed->sendTime = int64_t{1} << 35;
    ASSERT_TRUE(op_->UpdateEventNotice(L"m'1", changed.get()));
    ASSERT_TRUE(op_->UpdateEventNotice(nullptr, changed.get()));
    drain_business();
    EXPECT_EQ(business_rows("select msgId, depId, summary, status, sendTime from EventNotice", 5),
              "m'1|D-17|it's done|9|34359738368\n");

    ASSERT_TRUE(op_->UpdateEventStatus(L"m'1", 4));
    drain_business();
    EXPECT_EQ(business_rows("select status from EventNotice"), "4\n");
}

TEST_F(NoticeStore, TheSelectionDeleteRemovesOnlyStrictlyOlderRowsMatchingAllFourValues) {
    event_notice(L"old", 3, 1, 2, L"D", 100);
    event_notice(L"same-time", 3, 1, 2, L"D", 200);
    event_notice(L"other-status", 4, 1, 2, L"D", 100);
    event_notice(L"other-user", 3, 9, 2, L"D", 100);
    event_notice(L"other-group", 3, 1, 9, L"D", 100);
    event_notice(L"other-dep", 3, 1, 2, L"D'9", 100);
    drain_business();
    iface_holder<qel::data::IMiniEventNoticeInfo> selection(op_->create_MiniEventNotice(nullptr));
    selection->status = 3;
    selection->userNumber = 1;
    selection->groupNumber = 2;
    selection->depId->assign(L"D");
    selection->sendTime = 200;
    ASSERT_TRUE(op_->DeleteEventNotices(selection.get()));
    drain_business();
    EXPECT_EQ(business_rows("select msgId from EventNotice order by msgId"),
              "other-dep\nother-group\nother-status\nother-user\nsame-time\n");
}

TEST_F(NoticeStore, EventNoticesAreDeletedByIdListTypeAndStatus) {
    event_notice(L"a'1", 1, 0, 0, L"", 1, L"A");
    event_notice(L"a2", 2, 0, 0, L"", 2, L"A");
    event_notice(L"b1", 2, 0, 0, L"", 3, L"B");
    event_notice(L"b2", 5, 0, 0, L"", 4, L"B");
    drain_business();
    iface_holder<qel::kx::ivec_str> none(new qel::kx::ivec_str_impl);
    ASSERT_TRUE(op_->DeleteEventNotices(none.get()));
    drain_business();
    EXPECT_EQ(business_rows("select count(*) from EventNotice"), "4\n");

    iface_holder<qel::kx::ivec_str> listed(new qel::kx::ivec_str_impl);
    listed->push_back(L"a'1");
    listed->push_back(L"absent");
    ASSERT_TRUE(op_->DeleteEventNotices(listed.get()));
    ASSERT_TRUE(op_->delete_eventnotice_by_status(5));
    ASSERT_TRUE(op_->SetEventNoticeRead(L"B"));
    drain_business();
    EXPECT_EQ(business_rows("select msgId, isRead from EventNotice order by msgId", 2), "a2|0\nb1|1\n");

    ASSERT_TRUE(op_->DeleteEventNotices(L"A"));
    ASSERT_TRUE(op_->DeleteEventNotice(L"b1"));
    drain_business();
    EXPECT_EQ(business_rows("select count(*) from EventNotice"), "0\n");
    EXPECT_EQ(lines_with(L"NoticeOp::DeleteEventNotice("),
              L"271 NoticeOp::DeleteEventNotice(LPCTSTR msgId) msgId=b1\n");
}

TEST_F(NoticeStore, BusinessNoticesAreMarkedReadAndDeletedByIdAndType) {
    biz_notice(L"a1", L"A", L"x", 1, 0);
    biz_notice(L"a2", L"A", L"y", 2, 0);
    biz_notice(L"b1", L"B", L"x", 3, 0);
    ASSERT_TRUE(op_->SetBizNoticeRead(L"A"));
    ASSERT_TRUE(op_->DeleteBizNotice(L"a2"));
    drain_business();
    EXPECT_EQ(business_rows("select msgId, isRead from BizNotice order by msgId", 2), "a1|1\nb1|0\n");
    ASSERT_TRUE(op_->DeleteBizNotices(L"B"));
    drain_business();
    EXPECT_EQ(business_rows("select msgId from BizNotice"), "a1\n");
    EXPECT_EQ(lines_with(L"NoticeOp::DeleteBiz"),
              L"271 NoticeOp::DeleteBizNotice(LPCTSTR msgId) msgId=a2\n"
              L"271 NoticeOp::DeleteBizNotices(LPCTSTR bizTypeCode) bizTypeCode=B\n");
}

TEST_F(NoticeStore, APageHoldsTheNewestNoticeOfEachBusinessObjectNewestFirst) {
    biz_notice(L"x1", L"T", L"x", 100, 0);
    biz_notice(L"x2", L"T", L"x", 400, 0);
    biz_notice(L"y1", L"T", L"y", 300, 0);
    biz_notice(L"z1", L"T", L"z", 150, 0);
    biz_notice(L"z2", L"T", L"z", 200, 0);
    biz_notice(L"other", L"U", L"x", 900, 0);
    drain_business();
    bool answer = false;
    EXPECT_EQ(page(L"T", 0, 10, &answer), "x2\ny1\nz2\n");
    EXPECT_TRUE(answer);
    EXPECT_EQ(page(L"T", 0, 2), "x2\ny1\n");
    EXPECT_EQ(page(L"T", 350, 10), "y1\nz2\n");
    EXPECT_EQ(page(L"T", 200, 10, &answer), "");
    EXPECT_TRUE(answer);
    EXPECT_EQ(page(nullptr, 0, 10, &answer), "");
    EXPECT_FALSE(answer);

    ivec_dll* list = nullptr;
    ASSERT_TRUE(op_->ReadBizNotices(L"T", &list));
    iface_holder<ivec_dll> held(list);
    EXPECT_EQ(ids(list), "x1\nz1\nz2\ny1\nx2\n");
}

TEST_F(NoticeStore, TwoRequestsGiveTwoObjectsThatSeeEachOthersWrites) {
    auto* second = make<INoticeOp>(L"INoticeOp");
    iface_holder<INoticeOp> held(second);
    EXPECT_NE(second, op_);
    EXPECT_STREQ(second->name(), L"INoticeOp");
    biz_notice(L"m", L"T", L"x", 1, 0);
    drain_business();
    IBizNoticeInfo* read = nullptr;
    ASSERT_TRUE(second->ReadBizNotice(L"m", &read));
    iface_holder<IBizNoticeInfo> held_read(read);
    EXPECT_STREQ(read->bizTypeCode->c_str(), L"T");
}

}  // namespace
