#pragma once

#include "interface/notice_interface.h"

namespace qel::data {

// The notice store ("INoticeOp"): stateless, reads on the business database, writes queued to
// the business write thread.
class NoticeOp final : public db_transaction_slots<INoticeOp> {
public:
    NoticeOp();

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;

    bool reserved15(void*) override { return false; }
    bool reserved16(void*) override { return false; }
    bool get_biznotice_by_biztypecode_sendtime(isqlite3_table** out) override;
    bool get_eventnotice_by_biztypecode_sendtime(isqlite3_table** out) override;
    int32_t GetBizTypeCount(const wchar_t* typeCode) override;
    int32_t GetEventTypeCount(const wchar_t* typeCode) override;

    ITypeLatestInfo* create_TypeLatestInfo(ITypeLatestInfo** out) override;
    bool InsertLatestInfo(ITypeLatestInfo* pLatestInfo) override;
    bool InsertReadLatestInfos(qel::kx::ivec_dll* lst) override;
    bool ReadLatestInfo(const wchar_t* typeCode, ITypeLatestInfo** out) override;
    bool get_typelatestmsg(qel::kx::ivec_dll** out) override;
    bool SetLatestRead(const wchar_t* typeCode) override;
    bool update_typelatestmsg_unreadcount() override;
    bool SetLatestUnreadCount(const wchar_t* typeCode, int32_t count) override;
    bool DeleteLatestInfo(const wchar_t* typeCode) override;

    IBizGroupInfo* create_BizGroup(IBizGroupInfo** out) override;
    bool InsertGroup(IBizGroupInfo* pInfo) override;
    bool InsertGroups(qel::kx::ivec_dll* lst) override;
    bool UpdateGroupCodeOfType(const wchar_t* typeCode, const wchar_t* groupCode) override;
    bool ReadGroup(const wchar_t* groupCode, IBizGroupInfo** out) override;
    bool get_bizgroup(qel::kx::ivec_dll** out) override;

    IBizTypeInfo* create_BizType(IBizTypeInfo** out) override;
    bool InsertType(IBizTypeInfo* pInfo) override;
    bool InsertTypes(qel::kx::ivec_dll* lst) override;
    bool ReadType(const wchar_t* bizTypeCode, IBizTypeInfo** out) override;
    bool get_biztype(qel::kx::ivec_dll** out) override;

    IEventTemplateInfo* create_EventTemplate(IEventTemplateInfo** out) override;
    bool InsertEventTemplate(IEventTemplateInfo* pInfo) override;
    bool InsertEventTemplates(qel::kx::ivec_dll* lst) override;
    bool ReadEventTemplate(const wchar_t* eventCode, IEventTemplateInfo** out) override;
    bool get_eventtemplate(qel::kx::ivec_dll** out) override;

    IBizTemplateInfo* create_BizTemplate(IBizTemplateInfo** out) override;
    bool InsertBizTemplate(IBizTemplateInfo* pInfo) override;
    bool InsertBizTemplates(qel::kx::ivec_dll* lst) override;
    bool ReadBizTemplate(const wchar_t* templateCode, IBizTemplateInfo** out) override;
    bool get_biztemplate(qel::kx::ivec_dll** out) override;

    IEventNoticeInfo* create_EventNotice(IEventNoticeInfo** out) override;
    IMiniEventNoticeInfo* create_MiniEventNotice(IMiniEventNoticeInfo** out) override;
    bool InsertEventNotice(IEventNoticeInfo* pInfo) override;
    bool InsertEventNotices(qel::kx::ivec_dll* lst) override;
    bool UpdateEventStatus(const wchar_t* msgId, int32_t status) override;
    bool ReadEventNotice(const wchar_t* msgId, IEventNoticeInfo** out) override;
    bool get_eventnotice(qel::kx::ivec_dll** out) override;
    bool ReadEventNotices(const wchar_t* bizTypeCode, qel::kx::ivec_dll** out) override;
    bool SetEventNoticeRead(const wchar_t* bizTypeCode) override;
    bool DeleteEventNotice(const wchar_t* msgId) override;
    bool DeleteEventNotices(IMiniEventNoticeInfo* pMiniInfo) override;
    bool delete_eventnotice_by_status(int32_t status) override;
    bool DeleteEventNotices(const wchar_t* bizTypeCode) override;
    bool DeleteEventNotices(qel::kx::ivec_str* pVecMsgId) override;

    IBizNoticeInfo* create_BizNotice(IBizNoticeInfo** out) override;
    bool InsertBizNotice(IBizNoticeInfo* pInfo) override;
    bool InsertBizNotices(qel::kx::ivec_dll* lst) override;
    bool ReadBizNotice(const wchar_t* msgId, IBizNoticeInfo** out) override;
    bool get_biznotice(qel::kx::ivec_dll** out) override;
    bool ReadBizNotices(const wchar_t* bizTypeCode, int64_t before, int32_t count,
                        qel::kx::ivec_dll** out) override;
    bool ReadBizNotices(const wchar_t* bizTypeCode, qel::kx::ivec_dll** out) override;
    bool SetBizNoticeRead(const wchar_t* bizTypeCode) override;
    bool DeleteBizNotice(const wchar_t* msgId) override;
    bool DeleteBizNotices(const wchar_t* bizTypeCode) override;
    bool UpdateEventNotice(const wchar_t* msgId, IEventNoticeInfo* pInfo) override;
};

}  // namespace qel::data
