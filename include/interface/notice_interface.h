#pragma once

#include <cstdint>

#include "interface/data_interface.h"

// The notice store of the business database (recstore.dll, "INoticeOp") and its eight records.
// Records cross modules by layout: statebank and svcbridge read and write the data members
// directly, so member order and widths are part of the contract. Text members point at string
// objects the record owns; callers assign through them and never replace the pointers.

namespace qel::kx::utility {
// A node of the framework's hash tables; adds nothing the records use.
class hash_node : public interface_base {};
}  // namespace qel::kx::utility

namespace qel::data {

class data_base_interface : public qel::kx::utility::hash_node {};

// The record slots after the interface base: the interface name, a copy as a new record, and
// a copy of another record's members (the members each record names below).
template <class Record, class Base = qel::kx::interface_base>
class notice_record : public Base {
public:
    virtual const wchar_t* type_name() = 0;
    // False for a null out; otherwise a new record that owns one reference for the caller.
    virtual bool clone(Record**) { return false; }
    // False, nothing changed, for a null source.
    virtual bool copy_from(Record*) { return false; }
};

// One summary row per business type (TypeLatestMsg).
class ITypeLatestInfo : public notice_record<ITypeLatestInfo, data_base_interface> {
public:
    int32_t unreadCount = 0;
    int32_t isAuth = 0;
    int64_t sendTime = 0;
    qel::kx::istr* latestContent = nullptr;
    qel::kx::istr* typeCode = nullptr;
};

// A business group (BizGroup).
class IBizGroupInfo : public notice_record<IBizGroupInfo, data_base_interface> {
public:
    int32_t groupType = 1;
    int32_t titleShowFortmat = 0;
    int32_t maxShowSize = 99;
    int32_t version = 0;
    int32_t roleId = 0;
    uint16_t roleType = 0;
    qel::kx::istr* groupName = nullptr;
    qel::kx::istr* groupCode = nullptr;
    qel::kx::istr* groupImgUrl = nullptr;
    qel::kx::istr* remark = nullptr;
};

// A business type (BizType).
class IBizTypeInfo : public notice_record<IBizTypeInfo, data_base_interface> {
public:
    int32_t aggregateFlag = 0;
    int32_t maxShowSize = 99;
    int32_t pcRemindType = 0;
    int32_t pcContentShowFormat = 0;
    int32_t titleShowFortmat = 0;
    int32_t aggregateNum = 0;
    int32_t expiredDays = 0;
    int32_t version = 0;
    int32_t roleId = 0;
    uint16_t roleType = 0;
    qel::kx::istr* bizGroupCode = nullptr;
    qel::kx::istr* typeName = nullptr;
    qel::kx::istr* typeCode = nullptr;
    qel::kx::istr* typeImgUrl = nullptr;
    qel::kx::istr* prefixUrl = nullptr;
    qel::kx::istr* remark = nullptr;
};

// An event template of a business type (EventTemplate).
class IEventTemplateInfo : public notice_record<IEventTemplateInfo> {
public:
    int32_t actionType = 0;
    int32_t feedbackFlag = 0;
    int32_t reminder = -1;
    int32_t version = 0;
    int32_t count = 0;
    qel::kx::istr* bizTypeCode = nullptr;
    qel::kx::istr* eventName = nullptr;
    qel::kx::istr* eventCode = nullptr;
    qel::kx::istr* contentFormat = nullptr;
    qel::kx::istr* actionUrl = nullptr;
    qel::kx::istr* notifyScopeDesc = nullptr;
    qel::kx::istr* remark = nullptr;
};

// A business-notice template of a business type (BizTemplate).
class IBizTemplateInfo : public notice_record<IBizTemplateInfo> {
public:
    int32_t organizationRelation = 0;
    int32_t multiLimit = 0;
    int32_t contentLengthLimit = 0;
    int32_t allowAttach = 0;
    int32_t allowAttachLimit = 0;
    int32_t allowForm = 0;
    int32_t allowFormLimit = 0;
    int32_t allowRich = 0;
    int32_t allowRichLimit = 0;
    int32_t version = 0;
    int32_t count = 0;
    int32_t multiImageText = 0;
    int32_t imagePosition = 0;
    int32_t feedbackFlag = 0;
    int32_t pointShowFortmat = 0;
    int32_t urlType = 0;
    int32_t reminder = -1;
    qel::kx::istr* bizTypeCode = nullptr;
    qel::kx::istr* templateName = nullptr;
    qel::kx::istr* templateCode = nullptr;
    qel::kx::istr* requestParametersSet = nullptr;
    qel::kx::istr* formParametersSet = nullptr;
    qel::kx::istr* richParametersSet = nullptr;
    qel::kx::istr* notifyScopeDesc = nullptr;
    qel::kx::istr* pointName = nullptr;
    qel::kx::istr* pointUrl = nullptr;
    qel::kx::istr* subjectBgcolor = nullptr;
    qel::kx::istr* remark = nullptr;
};

// An event notice (EventNotice). recvMode, msgStamp, loadedFlag and notifyFlag are not stored.
class IEventNoticeInfo : public notice_record<IEventNoticeInfo> {
public:
    int32_t msgType = 1;
    int32_t noticeType = 0;
    int32_t status = 0;
    int32_t recvMode = 0;
    int32_t isRead = 0;
    int64_t sendTime = 0;
    int64_t msgStamp = 0;
    bool loadedFlag = true;
    bool notifyFlag = true;
    qel::kx::istr* msgId = nullptr;
    qel::kx::istr* bizTypeCode = nullptr;
    qel::kx::istr* eventCode = nullptr;
    qel::kx::istr* businessId = nullptr;
    qel::kx::istr* summary = nullptr;
    qel::kx::istr* content = nullptr;
    qel::kx::istr* version = nullptr;
    qel::kx::istr* messageSource = nullptr;
    qel::kx::istr* depId = nullptr;
    int32_t userNumber = 0;
    int32_t groupNumber = 0;
    qel::kx::istr* data = nullptr;
};

// The selection of a bulk deletion of event notices: one event kind for one user, group and
// department, older than sendTime.
class IMiniEventNoticeInfo : public notice_record<IMiniEventNoticeInfo> {
public:
    int32_t status = 0;
    int32_t userNumber = 0;
    int32_t groupNumber = 0;
    int64_t sendTime = 0;
    qel::kx::istr* depId = nullptr;
};

// A business notice (BizNotice). recvMode, feedbackFlag, loadedFlag and detailLink are not
// stored.
class IBizNoticeInfo : public notice_record<IBizNoticeInfo> {
public:
    int32_t msgType = 1;
    int32_t noticeType = 1;
    int32_t recvMode = 0;
    int32_t feedbackFlag = 0;
    int32_t enterId = 0;
    int32_t attachNum = 0;
    int32_t isRead = 0;
    int64_t sendTime = 0;
    bool loadedFlag = true;
    qel::kx::istr* msgId = nullptr;
    qel::kx::istr* bizTypeCode = nullptr;
    qel::kx::istr* templateCode = nullptr;
    qel::kx::istr* businessId = nullptr;
    qel::kx::istr* subject = nullptr;
    qel::kx::istr* summary = nullptr;
    qel::kx::istr* content = nullptr;
    qel::kx::istr* enterName = nullptr;
    qel::kx::istr* imageUrl = nullptr;
    qel::kx::istr* form = nullptr;
    qel::kx::istr* multiContent = nullptr;
    qel::kx::istr* rich = nullptr;
    qel::kx::istr* detailLink = nullptr;
    qel::kx::istr* linkUrl = nullptr;
    qel::kx::istr* pointLink = nullptr;
    qel::kx::istr* version = nullptr;
};

// The notice store on the business database. Reads run on the caller's thread; writes are
// queued to the business write thread and answer true once queued. A null record, list or key
// is refused with a log line, false (0 for a count) and nothing queued. Without the business
// database every operation but the creates answers false, 0 or an empty result.
class INoticeOp : public irecstore_base {
public:
    virtual bool reserved15(void* ignored) = 0;
    virtual bool reserved16(void* ignored) = 0;
    // The newest notice of every type (ties included), newest first; the caller releases the table.
    virtual bool get_biznotice_by_biztypecode_sendtime(isqlite3_table** out) = 0;
    virtual bool get_eventnotice_by_biztypecode_sendtime(isqlite3_table** out) = 0;
    // Unread notices of the type; 0 for a null or empty code or a failed query.
    virtual int32_t GetBizTypeCount(const wchar_t* typeCode) = 0;
    virtual int32_t GetEventTypeCount(const wchar_t* typeCode) = 0;

    virtual ITypeLatestInfo* create_TypeLatestInfo(ITypeLatestInfo** out) = 0;
    virtual bool InsertLatestInfo(ITypeLatestInfo* pLatestInfo) = 0;
    virtual bool InsertReadLatestInfos(qel::kx::ivec_dll* lst) = 0;
    virtual bool ReadLatestInfo(const wchar_t* typeCode, ITypeLatestInfo** out) = 0;
    virtual bool get_typelatestmsg(qel::kx::ivec_dll** out) = 0;
    virtual bool SetLatestRead(const wchar_t* typeCode) = 0;
    virtual bool update_typelatestmsg_unreadcount() = 0;
    virtual bool SetLatestUnreadCount(const wchar_t* typeCode, int32_t count) = 0;
    virtual bool DeleteLatestInfo(const wchar_t* typeCode) = 0;

    virtual IBizGroupInfo* create_BizGroup(IBizGroupInfo** out) = 0;
    virtual bool InsertGroup(IBizGroupInfo* pInfo) = 0;
    virtual bool InsertGroups(qel::kx::ivec_dll* lst) = 0;
    virtual bool UpdateGroupCodeOfType(const wchar_t* typeCode, const wchar_t* groupCode) = 0;
    virtual bool ReadGroup(const wchar_t* groupCode, IBizGroupInfo** out) = 0;
    // By groupCode.
    virtual bool get_bizgroup(qel::kx::ivec_dll** out) = 0;

    virtual IBizTypeInfo* create_BizType(IBizTypeInfo** out) = 0;
    virtual bool InsertType(IBizTypeInfo* pInfo) = 0;
    virtual bool InsertTypes(qel::kx::ivec_dll* lst) = 0;
    virtual bool ReadType(const wchar_t* bizTypeCode, IBizTypeInfo** out) = 0;
    // By typeCode.
    virtual bool get_biztype(qel::kx::ivec_dll** out) = 0;

    virtual IEventTemplateInfo* create_EventTemplate(IEventTemplateInfo** out) = 0;
    virtual bool InsertEventTemplate(IEventTemplateInfo* pInfo) = 0;
    virtual bool InsertEventTemplates(qel::kx::ivec_dll* lst) = 0;
    virtual bool ReadEventTemplate(const wchar_t* eventCode, IEventTemplateInfo** out) = 0;
    // By bizTypeCode.
    virtual bool get_eventtemplate(qel::kx::ivec_dll** out) = 0;

    virtual IBizTemplateInfo* create_BizTemplate(IBizTemplateInfo** out) = 0;
    virtual bool InsertBizTemplate(IBizTemplateInfo* pInfo) = 0;
    virtual bool InsertBizTemplates(qel::kx::ivec_dll* lst) = 0;
    // Refuses an empty code too.
    virtual bool ReadBizTemplate(const wchar_t* templateCode, IBizTemplateInfo** out) = 0;
    // By bizTypeCode.
    virtual bool get_biztemplate(qel::kx::ivec_dll** out) = 0;

    virtual IEventNoticeInfo* create_EventNotice(IEventNoticeInfo** out) = 0;
    virtual IMiniEventNoticeInfo* create_MiniEventNotice(IMiniEventNoticeInfo** out) = 0;
    virtual bool InsertEventNotice(IEventNoticeInfo* pInfo) = 0;
    virtual bool InsertEventNotices(qel::kx::ivec_dll* lst) = 0;
    virtual bool UpdateEventStatus(const wchar_t* msgId, int32_t status) = 0;
    virtual bool ReadEventNotice(const wchar_t* msgId, IEventNoticeInfo** out) = 0;
    // Oldest first.
    virtual bool get_eventnotice(qel::kx::ivec_dll** out) = 0;
    virtual bool ReadEventNotices(const wchar_t* bizTypeCode, qel::kx::ivec_dll** out) = 0;
    virtual bool SetEventNoticeRead(const wchar_t* bizTypeCode) = 0;
    virtual bool DeleteEventNotice(const wchar_t* msgId) = 0;
    // Rows matching the selection's status, numbers and depId that are strictly older.
    virtual bool DeleteEventNotices(IMiniEventNoticeInfo* pMiniInfo) = 0;
    virtual bool delete_eventnotice_by_status(int32_t status) = 0;
    virtual bool DeleteEventNotices(const wchar_t* bizTypeCode) = 0;
    virtual bool DeleteEventNotices(qel::kx::ivec_str* pVecMsgId) = 0;

    virtual IBizNoticeInfo* create_BizNotice(IBizNoticeInfo** out) = 0;
    virtual bool InsertBizNotice(IBizNoticeInfo* pInfo) = 0;
    virtual bool InsertBizNotices(qel::kx::ivec_dll* lst) = 0;
    virtual bool ReadBizNotice(const wchar_t* msgId, IBizNoticeInfo** out) = 0;
    // Oldest first.
    virtual bool get_biznotice(qel::kx::ivec_dll** out) = 0;
    // The newest notice of each business object of the type, older than `before` (0: any),
    // newest first, at most `count`. A new list is handed out in every case.
    virtual bool ReadBizNotices(const wchar_t* bizTypeCode, int64_t before, int32_t count,
                                qel::kx::ivec_dll** out) = 0;
    virtual bool ReadBizNotices(const wchar_t* bizTypeCode, qel::kx::ivec_dll** out) = 0;
    virtual bool SetBizNoticeRead(const wchar_t* bizTypeCode) = 0;
    virtual bool DeleteBizNotice(const wchar_t* msgId) = 0;
    virtual bool DeleteBizNotices(const wchar_t* bizTypeCode) = 0;
    // Rewrites every column but msgId of the notice `msgId` from the record.
    virtual bool UpdateEventNotice(const wchar_t* msgId, IEventNoticeInfo* pInfo) = 0;
};

}  // namespace qel::data
