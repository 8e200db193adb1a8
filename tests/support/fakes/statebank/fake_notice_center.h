#pragma once

#include "interface/ipemo_op.h"

// A notification centre that holds nothing: every query answers false, 0 or -1 and leaves its
// outs untouched; inserts are refused, so callers keep their records.
namespace fake_notices {

using namespace qel::glb;
using namespace qel::data;
using qel::kx::istr;
using qel::kx::ivec_dll;
using qel::kx::ivec_str;

class notice_center : public inotice_center_mgr {
public:
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"inotice_center_mgr"; }
    bool CreateBizGroup(IBizGroupInfo**) override { return false; }
    bool CreateBizType(IBizTypeInfo**) override { return false; }
    bool CreateEventTemplate(IEventTemplateInfo**) override { return false; }
    bool CreateBizTemplate(IBizTemplateInfo**) override { return false; }
    bool CreateEventNotice(IEventNoticeInfo**) override { return false; }
    bool CreateBizNotice(IBizNoticeInfo**) override { return false; }
    bool CreateMiniEventNotice(IMiniEventNoticeInfo**) override { return false; }
    bool Init() override { return false; }
    bool GetNoticeTypes(const wchar_t*, ivec_dll**) override { return false; }
    int32_t GetNoticeLevel(const wchar_t*, IBizGroupInfo**, IBizTypeInfo**) override { return -1; }
    bool GetAllTypeShow(ivec_dll**) override { return false; }
    bool GetTypeShow(const wchar_t*, itype_show_info**) override { return false; }
    bool GetTypeOfGroup(const wchar_t*, int32_t*, itype_show_info**) override { return false; }
    bool GetTypesOfGroup(const wchar_t*, ivec_dll**) override { return false; }
    bool GetTypeCodesOfGroup(const wchar_t*, ivec_str**) override { return false; }
    bool IsShowType(const wchar_t*) override { return false; }
    bool IsShowType_2(const wchar_t*) override { return false; }
    bool HasBizMsgType(uint32_t) override { return false; }
    bool GetBizMsgTypeValue(uint32_t, bool*) override { return false; }
    bool SetNoticeRead(const wchar_t*) override { return false; }
    bool RoleInfoToSessionInfo(uint32_t, uint16_t, istr**, int32_t*, int32_t*) override { return false; }
    void SetTypeRead(uint32_t, uint16_t) override {}
    void SetAllRead() override {}
    void DeleteTypeNotices(uint32_t, uint16_t) override {}
    void SetUnreadMsgCount(const wchar_t*, int32_t) override {}
    void reserved_count(void*) override {}
    int32_t GetUnreadCountByGroup(const wchar_t*) override { return 0; }
    int32_t GetUnreadCountByType(const wchar_t*) override { return 0; }
    int32_t GetUnreadCountByTypeAndBusiId(const wchar_t*, const wchar_t*) override { return 0; }
    void SetState(int32_t) override {}
    int32_t GetState() override { return 0; }
    bool InsertGroup(IBizGroupInfo*) override { return false; }
    bool InsertGroups(ivec_dll*) override { return false; }
    bool GetGroupIconUrl(const wchar_t*, istr**) override { return false; }
    bool ReadGroup(const wchar_t*, IBizGroupInfo**) override { return false; }
    bool GetAllGroups(ivec_dll**) override { return false; }
    bool InsertType(IBizTypeInfo*) override { return false; }
    bool InsertTypes(ivec_dll*) override { return false; }
    bool UpdateGroupCodeOfType(const wchar_t*, const wchar_t*) override { return false; }
    bool GetTypeIconUrl(const wchar_t*, istr**) override { return false; }
    bool ReadType(const wchar_t*, IBizTypeInfo**) override { return false; }
    bool GetShowTypes(ivec_dll**) override { return false; }
    bool GetTypeGroupCode(const wchar_t*, istr**) override { return false; }
    bool InsertEventTemplate(IEventTemplateInfo*) override { return false; }
    bool InsertEventTemplates(ivec_dll*) override { return false; }
    bool ReadEventTemplate(const wchar_t*, IEventTemplateInfo**) override { return false; }
    bool IsReady(void*) override { return false; }
    bool InsertBizTemplate(IBizTemplateInfo*) override { return false; }
    bool InsertBizTemplates(ivec_dll*) override { return false; }
    bool ReadBizTemplate(const wchar_t*, IBizTemplateInfo**) override { return false; }
    bool IsReady_2(void*) override { return false; }
    bool InsertEventNotice(IEventNoticeInfo*) override { return false; }
    bool InsertEventNotices(ivec_dll*, uint32_t) override { return false; }
    bool GetEventNotices(const wchar_t*, int64_t) override { return false; }
    bool GetEventNotice(const wchar_t*, const wchar_t*, IEventNoticeInfo**) override { return false; }
    bool UpdateEventStatus(const wchar_t*, const wchar_t*, int32_t) override { return false; }
    bool DelEvent(const wchar_t*, const wchar_t*) override { return false; }
    bool reserved_event(void*) override { return false; }
    int32_t EventCodeToStatus(const wchar_t*) override { return 0; }
    bool InsertBizNotice(IBizNoticeInfo*) override { return false; }
    bool InsertBizNotices(ivec_dll*, uint32_t) override { return false; }
    bool GetBizNotice(const wchar_t*, const wchar_t*, IBizNoticeInfo**) override { return false; }
    bool GetBizNotices(const wchar_t*, int64_t, int32_t) override { return false; }
    bool reserved_biz_a(void*, void*) override { return false; }
    bool reserved_biz_b(void*) override { return false; }
};

}  // namespace fake_notices
