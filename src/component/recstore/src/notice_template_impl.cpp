#include "recstore/notice_template_impl.h"

#include "framework/text.h"
#include "recstore/databases.h"
#include "recstore/notice_records.h"
#include "recstore/notice_refusals.h"
#include "recstore/notice_tables.h"
#include "recstore/notice_writes.h"

namespace qel::data {
namespace {

namespace family = notice_family;
namespace tables = notice_tables;
using notice_refusals::refusal;
using notice_refusals::refuse;
using notice_writes::literal;
using notice_writes::post_statement;

bool is_empty(const wchar_t* text) {
    return !text || !*text;
}

bool newest_per_type(const wchar_t* sql, isqlite3_table** out) {
    isqlite3_db* const business = recstore::databases().business;
    return business && out && business->getTable(sql, out);
}

// Rows of `table` of the type that are not read, the code bound.
int32_t count_unread(const char* sql, const wchar_t* typeCode) {
    isqlite3_db* const business = recstore::databases().business;
    isqlite3_stmt* statement = nullptr;
    if (!business || !business->compileStatement(sql, &statement)) return 0;
    qel::kx::iface_holder<isqlite3_stmt> held_statement(statement);
    statement->bind_text(1, typeCode);
    isqlite3_query* rows = nullptr;
    if (!statement->execQuery(&rows)) return 0;
    qel::kx::iface_holder<isqlite3_query> held_rows(rows);
    const int64_t count = rows->get_int64(0, 0);
    return count < 0 ? 0 : static_cast<int32_t>(count);
}

family::binder bind_code(const wchar_t* code) {
    return [code](isqlite3_stmt& statement) { statement.bind_text(1, code); };
}

template <class Record>
bool insert_one(const family::table<Record>& table, Record* record, refusal refused) {
    return record ? family::insert_one(table, *record) : refuse(refused);
}

template <class Record>
bool insert_many(const family::table<Record>& table, qel::kx::ivec_dll* list, refusal refused) {
    return list ? family::insert_many(table, *list) : refuse(refused);
}

template <class Record>
bool read_one(const family::table<Record>& table, const wchar_t* key, Record** out, refusal refused) {
    return key ? family::read_one(table, key, out) : refuse(refused);
}

}  // namespace

NoticeOp::NoticeOp() : db_transaction_slots(recstore::databases().business) {}

const wchar_t* NoticeOp::name() {
    return kx::recstore_names::INoticeOp;
}

bool NoticeOp::get_biznotice_by_biztypecode_sendtime(isqlite3_table** out) {
    return newest_per_type(
        L"select * from BizNotice as t where \t\tnot exists(select 1 from BizNotice where "
        L"bizTypeCode = t.bizTypeCode and sendTime > t.sendTime) order by sendTime desc;",
        out);
}

bool NoticeOp::get_eventnotice_by_biztypecode_sendtime(isqlite3_table** out) {
    return newest_per_type(
        L"select * from EventNotice as t where \t\tnot exists(select 1 from EventNotice where "
        L"bizTypeCode = t.bizTypeCode and sendTime > t.sendTime) order by sendTime desc;",
        out);
}

int32_t NoticeOp::GetBizTypeCount(const wchar_t* typeCode) {
    if (is_empty(typeCode)) return refuse(refusal::GetBizTypeCount);
    return count_unread("select count(*) from BizNotice where bizTypeCode = ? and isRead = 0;", typeCode);
}

int32_t NoticeOp::GetEventTypeCount(const wchar_t* typeCode) {
    if (is_empty(typeCode)) return refuse(refusal::GetEventTypeCount);
    return count_unread("select count(*) from EventNotice where bizTypeCode = ? and isRead = 0;", typeCode);
}

// Summary rows per type.

ITypeLatestInfo* NoticeOp::create_TypeLatestInfo(ITypeLatestInfo** out) {
    return family::create<TypeLatestInfoImpl>(out);
}

bool NoticeOp::InsertLatestInfo(ITypeLatestInfo* pLatestInfo) {
    return insert_one(tables::type_latest, pLatestInfo, refusal::InsertLatestInfo);
}

bool NoticeOp::InsertReadLatestInfos(qel::kx::ivec_dll* lst) {
    return insert_many(tables::type_latest, lst, refusal::InsertReadLatestInfos);
}

bool NoticeOp::ReadLatestInfo(const wchar_t* typeCode, ITypeLatestInfo** out) {
    return read_one(tables::type_latest, typeCode, out, refusal::ReadLatestInfo);
}

bool NoticeOp::get_typelatestmsg(qel::kx::ivec_dll** out) {
    return family::read_all(tables::type_latest, out);
}

bool NoticeOp::SetLatestRead(const wchar_t* typeCode) {
    if (!typeCode) return refuse(refusal::SetLatestRead);
    return post_statement(L"update TypeLatestMsg set unreadCount=0 where typeCode=" + literal(typeCode) +
                          L";");
}

bool NoticeOp::update_typelatestmsg_unreadcount() {
    return post_statement(L"update TypeLatestMsg set unreadCount=0;");
}

bool NoticeOp::SetLatestUnreadCount(const wchar_t* typeCode, int32_t count) {
    if (!typeCode) return refuse(refusal::SetLatestUnreadCount);
    return post_statement(L"update TypeLatestMsg set unreadCount=" + std::to_wstring(count) +
                          L" where typeCode=" + literal(typeCode) + L";");
}

bool NoticeOp::DeleteLatestInfo(const wchar_t* typeCode) {
    if (!typeCode) return refuse(refusal::DeleteLatestInfo);
    return post_statement(L"delete from TypeLatestMsg where typeCode=" + literal(typeCode) + L";");
}

// Groups.

IBizGroupInfo* NoticeOp::create_BizGroup(IBizGroupInfo** out) {
    return family::create<BizGroupImpl>(out);
}

bool NoticeOp::InsertGroup(IBizGroupInfo* pInfo) {
    return insert_one(tables::biz_group, pInfo, refusal::InsertGroup);
}

bool NoticeOp::InsertGroups(qel::kx::ivec_dll* lst) {
    return insert_many(tables::biz_group, lst, refusal::InsertGroups);
}

bool NoticeOp::UpdateGroupCodeOfType(const wchar_t* typeCode, const wchar_t* groupCode) {
    if (!typeCode || !groupCode) return refuse(refusal::UpdateGroupCodeOfType);
    return post_statement(L"update BizType set bizGroupCode=" + literal(groupCode) + L" where typeCode=" +
                          literal(typeCode) + L";");
}

bool NoticeOp::ReadGroup(const wchar_t* groupCode, IBizGroupInfo** out) {
    return read_one(tables::biz_group, groupCode, out, refusal::ReadGroup);
}

bool NoticeOp::get_bizgroup(qel::kx::ivec_dll** out) {
    return family::read_all(tables::biz_group, out);
}

// Types.

IBizTypeInfo* NoticeOp::create_BizType(IBizTypeInfo** out) {
    return family::create<BizTypeImpl>(out);
}

bool NoticeOp::InsertType(IBizTypeInfo* pInfo) {
    return insert_one(tables::biz_type, pInfo, refusal::InsertType);
}

bool NoticeOp::InsertTypes(qel::kx::ivec_dll* lst) {
    return insert_many(tables::biz_type, lst, refusal::InsertTypes);
}

bool NoticeOp::ReadType(const wchar_t* bizTypeCode, IBizTypeInfo** out) {
    return read_one(tables::biz_type, bizTypeCode, out, refusal::ReadType);
}

bool NoticeOp::get_biztype(qel::kx::ivec_dll** out) {
    return family::read_all(tables::biz_type, out);
}

// Event templates.

IEventTemplateInfo* NoticeOp::create_EventTemplate(IEventTemplateInfo** out) {
    return family::create<EventTemplateImpl>(out);
}

bool NoticeOp::InsertEventTemplate(IEventTemplateInfo* pInfo) {
    return insert_one(tables::event_template, pInfo, refusal::InsertEventTemplate);
}

bool NoticeOp::InsertEventTemplates(qel::kx::ivec_dll* lst) {
    return insert_many(tables::event_template, lst, refusal::InsertEventTemplates);
}

bool NoticeOp::ReadEventTemplate(const wchar_t* eventCode, IEventTemplateInfo** out) {
    return read_one(tables::event_template, eventCode, out, refusal::ReadEventTemplate);
}

bool NoticeOp::get_eventtemplate(qel::kx::ivec_dll** out) {
    return family::read_all(tables::event_template, out);
}

// Business templates.

IBizTemplateInfo* NoticeOp::create_BizTemplate(IBizTemplateInfo** out) {
    return family::create<BizTemplateImpl>(out);
}

bool NoticeOp::InsertBizTemplate(IBizTemplateInfo* pInfo) {
    return insert_one(tables::biz_template, pInfo, refusal::InsertBizTemplate);
}

bool NoticeOp::InsertBizTemplates(qel::kx::ivec_dll* lst) {
    return insert_many(tables::biz_template, lst, refusal::InsertBizTemplates);
}

bool NoticeOp::ReadBizTemplate(const wchar_t* templateCode, IBizTemplateInfo** out) {
    if (is_empty(templateCode)) return refuse(refusal::ReadBizTemplate);
    return family::read_one(tables::biz_template, templateCode, out);
}

bool NoticeOp::get_biztemplate(qel::kx::ivec_dll** out) {
    return family::read_all(tables::biz_template, out);
}

// Event notices.

IEventNoticeInfo* NoticeOp::create_EventNotice(IEventNoticeInfo** out) {
    return family::create<EventNoticeImpl>(out);
}

IMiniEventNoticeInfo* NoticeOp::create_MiniEventNotice(IMiniEventNoticeInfo** out) {
    return family::create<MiniEventNoticeImpl>(out);
}

bool NoticeOp::InsertEventNotice(IEventNoticeInfo* pInfo) {
    return insert_one(tables::event_notice, pInfo, refusal::InsertEventNotice);
}

bool NoticeOp::InsertEventNotices(qel::kx::ivec_dll* lst) {
    return insert_many(tables::event_notice, lst, refusal::InsertEventNotices);
}

bool NoticeOp::UpdateEventStatus(const wchar_t* msgId, int32_t status) {
    if (!msgId) return refuse(refusal::UpdateEventStatus);
    return post_statement(L"update EventNotice set status=" + std::to_wstring(status) + L" where msgId=" +
                          literal(msgId) + L";");
}

bool NoticeOp::ReadEventNotice(const wchar_t* msgId, IEventNoticeInfo** out) {
    return read_one(tables::event_notice, msgId, out, refusal::ReadEventNotice);
}

bool NoticeOp::get_eventnotice(qel::kx::ivec_dll** out) {
    return family::read_all(tables::event_notice, out);
}

bool NoticeOp::ReadEventNotices(const wchar_t* bizTypeCode, qel::kx::ivec_dll** out) {
    if (!bizTypeCode) return refuse(refusal::ReadEventNotices);
    return family::read_list(tables::event_notice, L"where bizTypeCode = ? order by sendTime asc",
                             bind_code(bizTypeCode), out);
}

bool NoticeOp::SetEventNoticeRead(const wchar_t* bizTypeCode) {
    if (is_empty(bizTypeCode)) return refuse(refusal::SetEventNoticeRead);
    return post_statement(L"update EventNotice set isRead=1 where bizTypeCode=" + literal(bizTypeCode) +
                          L";");
}

bool NoticeOp::DeleteEventNotice(const wchar_t* msgId) {
    if (is_empty(msgId)) return refuse(refusal::DeleteEventNotice);
    notice_refusals::log_deletion(L"NoticeOp::DeleteEventNotice(LPCTSTR msgId) msgId=%ls", msgId);
    return post_statement(L"delete from EventNotice where msgId=" + literal(msgId) + L";");
}

bool NoticeOp::DeleteEventNotices(IMiniEventNoticeInfo* pMiniInfo) {
    if (!pMiniInfo) return refuse(refusal::DeleteEventNoticesBySelection);
    return post_statement(L"delete from EventNotice where status=" + std::to_wstring(pMiniInfo->status) +
                          L" and userNumber=" + std::to_wstring(pMiniInfo->userNumber) +
                          L" and groupNumber=" + std::to_wstring(pMiniInfo->groupNumber) + L" and depId=" +
                          literal(pMiniInfo->depId->c_str()) + L" and sendTime<" +
                          std::to_wstring(pMiniInfo->sendTime) + L";");
}

bool NoticeOp::delete_eventnotice_by_status(int32_t status) {
    return post_statement(L"delete from EventNotice where status=" + std::to_wstring(status) + L";");
}

bool NoticeOp::DeleteEventNotices(const wchar_t* bizTypeCode) {
    if (is_empty(bizTypeCode)) return refuse(refusal::DeleteEventNoticesByType);
    return post_statement(L"delete from EventNotice where bizTypeCode=" + literal(bizTypeCode) + L";");
}

bool NoticeOp::DeleteEventNotices(qel::kx::ivec_str* pVecMsgId) {
    if (!pVecMsgId) return refuse(refusal::DeleteEventNoticesByIds);
    std::wstring ids;
    for (pVecMsgId->move_first(); !pVecMsgId->is_end(); pVecMsgId->move_next())
        ids += (ids.empty() ? L"" : L", ") + literal(pVecMsgId->get());
    return post_statement(L"delete from EventNotice where msgId in (" + ids + L");");
}

bool NoticeOp::UpdateEventNotice(const wchar_t* msgId, IEventNoticeInfo* pInfo) {
    if (!pInfo) return refuse(refusal::UpdateEventNotice);
    const IEventNoticeInfo& r = *pInfo;
    return post_statement(
        L"update EventNotice set msgType=" + std::to_wstring(r.msgType) + L", noticeType=" +
        std::to_wstring(r.noticeType) + L", bizTypeCode=" + literal(r.bizTypeCode->c_str()) +
        L", eventCode=" + literal(r.eventCode->c_str()) + L", businessId=" + literal(r.businessId->c_str()) +
        L", summary=" + literal(r.summary->c_str()) + L", content=" + literal(r.content->c_str()) +
        L", version=" + literal(r.version->c_str()) + L", messageSource=" +
        literal(r.messageSource->c_str()) + L", sendTime=" + std::to_wstring(r.sendTime) + L", data=" +
        literal(r.data->c_str()) + L", userNumber=" + std::to_wstring(r.userNumber) + L", groupNumber=" +
        std::to_wstring(r.groupNumber) + L", depId=" + literal(r.depId->c_str()) + L", isRead=" +
        std::to_wstring(r.isRead) + L", status=" + std::to_wstring(r.status) + L" where msgId=" +
        literal(msgId) + L";");
}

// Business notices.

IBizNoticeInfo* NoticeOp::create_BizNotice(IBizNoticeInfo** out) {
    return family::create<BizNoticeImpl>(out);
}

bool NoticeOp::InsertBizNotice(IBizNoticeInfo* pInfo) {
    return insert_one(tables::biz_notice, pInfo, refusal::InsertBizNotice);
}

bool NoticeOp::InsertBizNotices(qel::kx::ivec_dll* lst) {
    return insert_many(tables::biz_notice, lst, refusal::InsertBizNotices);
}

bool NoticeOp::ReadBizNotice(const wchar_t* msgId, IBizNoticeInfo** out) {
    return read_one(tables::biz_notice, msgId, out, refusal::ReadBizNotice);
}

bool NoticeOp::get_biznotice(qel::kx::ivec_dll** out) {
    return family::read_all(tables::biz_notice, out);
}

bool NoticeOp::ReadBizNotices(const wchar_t* bizTypeCode, int64_t before, int32_t count,
                              qel::kx::ivec_dll** out) {
    // The page is handed out in every case, also empty with a false answer.
    auto* page = new qel::kx::ivec_dll_impl;
    if (out) {
        *out = page;
    } else {
        page->release();
        return false;
    }
    if (!bizTypeCode) return refuse(refusal::ReadBizNotices);
    const std::wstring tail =
        std::wstring(
            L"as t where bizTypeCode = ?1 and not exists(select 1 from BizNotice where bizTypeCode = "
            L"t.bizTypeCode and businessId = t.businessId and sendTime > t.sendTime)") +
        (before != 0 ? L" and sendTime < ?2" : L"") + L" order by sendTime desc limit ?3";
    return family::select_rows<IBizNoticeInfo>(
        tables::biz_notice, tail,
        [bizTypeCode, before, count](isqlite3_stmt& statement) {
            statement.bind_text(1, bizTypeCode);
            if (before != 0) statement.bind_int64(2, before);
            statement.bind_int(3, count);
        },
        [page](IBizNoticeInfo* record) { page->push_back(record); });
}

bool NoticeOp::ReadBizNotices(const wchar_t* bizTypeCode, qel::kx::ivec_dll** out) {
    if (!bizTypeCode) return refuse(refusal::ReadBizNotices);
    return family::read_list(tables::biz_notice, L"where bizTypeCode = ? order by sendTime asc",
                             bind_code(bizTypeCode), out);
}

bool NoticeOp::SetBizNoticeRead(const wchar_t* bizTypeCode) {
    if (is_empty(bizTypeCode)) return refuse(refusal::SetBizNoticeRead);
    return post_statement(L"update BizNotice set isRead=1 where bizTypeCode=" + literal(bizTypeCode) + L";");
}

bool NoticeOp::DeleteBizNotice(const wchar_t* msgId) {
    if (is_empty(msgId)) return refuse(refusal::DeleteBizNotice);
    notice_refusals::log_deletion(L"NoticeOp::DeleteBizNotice(LPCTSTR msgId) msgId=%ls", msgId);
    return post_statement(L"delete from BizNotice where msgId=" + literal(msgId) + L";");
}

bool NoticeOp::DeleteBizNotices(const wchar_t* bizTypeCode) {
    if (is_empty(bizTypeCode)) return refuse(refusal::DeleteBizNotices);
    notice_refusals::log_deletion(L"NoticeOp::DeleteBizNotices(LPCTSTR bizTypeCode) bizTypeCode=%ls",
                                  bizTypeCode);
    return post_statement(L"delete from BizNotice where bizTypeCode=" + literal(bizTypeCode) + L";");
}

}  // namespace qel::data
