#pragma once

#include <cstdint>

#include "interface/containers.h"
#include "interface/interface_base.h"
#include "interface/istr.h"
#include "interface/notice_interface.h"

// The notification centre of the global data ("inotice_center_mgr") and its per-type summary
// record. Operation order is the contract between modules.
namespace qel::glb {

// The summary of one notice type (object id 2011): business or event flag, unread count, time
// and content of the latest notice. Handed out as copies; the texts belong to the record.
class itype_show_info : public kx::interface_base {
public:
    static constexpr int32_t object_id = 2011;

    int32_t isBiz = 0;
    int32_t unreadCount = 0;
    int64_t sendTime = 0;
    kx::istr* typeCode = nullptr;
    kx::istr* typeName = nullptr;
    kx::istr* latestContent = nullptr;

    virtual bool clone(itype_show_info** out) = 0;
    virtual bool reserved_show(void* ignored) = 0;
    virtual bool copy_from(itype_show_info* other) = 0;
};

class inotice_center_mgr : public kx::interface_base {
public:
    virtual bool CreateBizGroup(data::IBizGroupInfo** out) = 0;
    virtual bool CreateBizType(data::IBizTypeInfo** out) = 0;
    virtual bool CreateEventTemplate(data::IEventTemplateInfo** out) = 0;
    virtual bool CreateBizTemplate(data::IBizTemplateInfo** out) = 0;
    virtual bool CreateEventNotice(data::IEventNoticeInfo** out) = 0;
    virtual bool CreateBizNotice(data::IBizNoticeInfo** out) = 0;
    virtual bool CreateMiniEventNotice(data::IMiniEventNoticeInfo** out) = 0;
    virtual bool Init() = 0;
    virtual bool GetNoticeTypes(const wchar_t* groupCode, kx::ivec_dll** out) = 0;
    // 1: the type and its group, 2: a type without a known group, -1: unknown type.
    virtual int32_t GetNoticeLevel(const wchar_t* typeCode, data::IBizGroupInfo** group,
                                   data::IBizTypeInfo** type) = 0;
    virtual bool GetAllTypeShow(kx::ivec_dll** out) = 0;
    virtual bool GetTypeShow(const wchar_t* typeCode, itype_show_info** out) = 0;
    virtual bool GetTypeOfGroup(const wchar_t* groupCode, int32_t* unreadTotal, itype_show_info** out) = 0;
    virtual bool GetTypesOfGroup(const wchar_t* groupCode, kx::ivec_dll** out) = 0;
    virtual bool GetTypeCodesOfGroup(const wchar_t* groupCode, kx::ivec_str** out) = 0;
    virtual bool IsShowType(const wchar_t* groupCode) = 0;
    virtual bool IsShowType_2(const wchar_t* typeCode) = 0;
    virtual bool HasBizMsgType(uint32_t requestId) = 0;
    virtual bool GetBizMsgTypeValue(uint32_t requestId, bool* isEvent) = 0;
    virtual bool SetNoticeRead(const wchar_t* typeCode) = 0;
    virtual bool RoleInfoToSessionInfo(uint32_t roleId, uint16_t roleType, kx::istr** code, int32_t* level,
                                       int32_t* sessionType) = 0;
    virtual void SetTypeRead(uint32_t roleId, uint16_t roleType) = 0;
    virtual void SetAllRead() = 0;
    virtual void DeleteTypeNotices(uint32_t roleId, uint16_t roleType) = 0;
    virtual void SetUnreadMsgCount(const wchar_t* typeCode, int32_t count) = 0;
    virtual void reserved_count(void* ignored) = 0;
    virtual int32_t GetUnreadCountByGroup(const wchar_t* groupCode) = 0;
    virtual int32_t GetUnreadCountByType(const wchar_t* typeCode) = 0;
    virtual int32_t GetUnreadCountByTypeAndBusiId(const wchar_t* typeCode, const wchar_t* businessId) = 0;
    virtual void SetState(int32_t state) = 0;
    virtual int32_t GetState() = 0;
    virtual bool InsertGroup(data::IBizGroupInfo* info) = 0;
    virtual bool InsertGroups(kx::ivec_dll* list) = 0;
    virtual bool GetGroupIconUrl(const wchar_t* groupCode, kx::istr** out) = 0;
    virtual bool ReadGroup(const wchar_t* groupCode, data::IBizGroupInfo** out) = 0;
    virtual bool GetAllGroups(kx::ivec_dll** out) = 0;
    virtual bool InsertType(data::IBizTypeInfo* info) = 0;
    virtual bool InsertTypes(kx::ivec_dll* list) = 0;
    virtual bool UpdateGroupCodeOfType(const wchar_t* typeCode, const wchar_t* groupCode) = 0;
    virtual bool GetTypeIconUrl(const wchar_t* typeCode, kx::istr** out) = 0;
    virtual bool ReadType(const wchar_t* typeCode, data::IBizTypeInfo** out) = 0;
    virtual bool GetShowTypes(kx::ivec_dll** out) = 0;
    virtual bool GetTypeGroupCode(const wchar_t* typeCode, kx::istr** out) = 0;
    virtual bool InsertEventTemplate(data::IEventTemplateInfo* info) = 0;
    virtual bool InsertEventTemplates(kx::ivec_dll* list) = 0;
    virtual bool ReadEventTemplate(const wchar_t* eventCode, data::IEventTemplateInfo** out) = 0;
    virtual bool IsReady(void* ignored) = 0;
    virtual bool InsertBizTemplate(data::IBizTemplateInfo* info) = 0;
    virtual bool InsertBizTemplates(kx::ivec_dll* list) = 0;
    virtual bool ReadBizTemplate(const wchar_t* templateCode, data::IBizTemplateInfo** out) = 0;
    virtual bool IsReady_2(void* ignored) = 0;
    // Takes over the notice's reference.
    virtual bool InsertEventNotice(data::IEventNoticeInfo* notice) = 0;
    // Adds a reference of its own to each notice it stores; the list's references stay the
    // caller's (whatever the answer), who releases the list.
    virtual bool InsertEventNotices(kx::ivec_dll* list, uint32_t requestId) = 0;
    virtual bool GetEventNotices(const wchar_t* typeCode, int64_t beginTime) = 0;
    virtual bool GetEventNotice(const wchar_t* typeCode, const wchar_t* msgId,
                                data::IEventNoticeInfo** out) = 0;
    virtual bool UpdateEventStatus(const wchar_t* typeCode, const wchar_t* msgId, int32_t status) = 0;
    virtual bool DelEvent(const wchar_t* typeCode, const wchar_t* msgId) = 0;
    virtual bool reserved_event(void* ignored) = 0;
    virtual int32_t EventCodeToStatus(const wchar_t* eventCode) = 0;
    // Takes over the notice's reference.
    virtual bool InsertBizNotice(data::IBizNoticeInfo* notice) = 0;
    // References as for InsertEventNotices.
    virtual bool InsertBizNotices(kx::ivec_dll* list, uint32_t requestId) = 0;
    virtual bool GetBizNotice(const wchar_t* typeCode, const wchar_t* msgId, data::IBizNoticeInfo** out) = 0;
    virtual bool GetBizNotices(const wchar_t* typeCode, int64_t beginTime, int32_t maxCount) = 0;
    virtual bool reserved_biz_a(void* first, void* second) = 0;
    virtual bool reserved_biz_b(void* ignored) = 0;
};

}  // namespace qel::glb
