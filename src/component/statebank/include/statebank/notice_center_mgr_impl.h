#pragma once

#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "interface/ipemo_op.h"
#include "interface/notice_center_interface.h"
#include "statebank/manager.h"

namespace qel::pub {
class IImBizNotify;
class IImIm;
}  // namespace qel::pub

namespace statebank {

// The summary record of one notice type.
class type_show_info_impl : public qel::glb::itype_show_info {
public:
    type_show_info_impl();
    ~type_show_info_impl() override;

    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return L"itype_show_info"; }
    int32_t iid() override { return object_id; }
    bool clone(qel::glb::itype_show_info** out) override;
    bool reserved_show(void*) override { return false; }
    bool copy_from(qel::glb::itype_show_info* other) override;
};

// Renders an event template with a notice's JSON data: (data, template) → (rendered, plain
// text); false when either does not parse.
using event_template_renderer = std::function<bool(const wchar_t* data, const wchar_t* format,
                                                   std::wstring& rendered, std::wstring& plain)>;

// The notification centre of the signed-in user: the business-notice configuration (groups,
// types, templates), event and business notices per type, one summary (type show) per type and
// the page requests of the message centre. Configuration and type shows are written through
// to the business database; notices live in memory only. Every operation holds `lock_`
// (re-entrant); events are queued on the host's system-event thread.
class notice_center_mgr_impl : public manager<qel::glb::inotice_center_mgr> {
public:
    notice_center_mgr_impl();
    ~notice_center_mgr_impl() override;

    // The common-data manager's template rendering, handed in by whoever owns it; without one
    // every rendering fails and notices keep the content they came with.
    void set_template_renderer(event_template_renderer renderer);

    bool CreateBizGroup(qel::data::IBizGroupInfo** out) override;
    bool CreateBizType(qel::data::IBizTypeInfo** out) override;
    bool CreateEventTemplate(qel::data::IEventTemplateInfo** out) override;
    bool CreateBizTemplate(qel::data::IBizTemplateInfo** out) override;
    bool CreateEventNotice(qel::data::IEventNoticeInfo** out) override;
    bool CreateBizNotice(qel::data::IBizNoticeInfo** out) override;
    bool CreateMiniEventNotice(qel::data::IMiniEventNoticeInfo** out) override;
    bool Init() override;
    bool GetNoticeTypes(const wchar_t* groupCode, qel::kx::ivec_dll** out) override;
    int32_t GetNoticeLevel(const wchar_t* typeCode, qel::data::IBizGroupInfo** group,
                           qel::data::IBizTypeInfo** type) override;
    bool GetAllTypeShow(qel::kx::ivec_dll** out) override;
    bool GetTypeShow(const wchar_t* typeCode, qel::glb::itype_show_info** out) override;
    bool GetTypeOfGroup(const wchar_t* groupCode, int32_t* unreadTotal,
                        qel::glb::itype_show_info** out) override;
    bool GetTypesOfGroup(const wchar_t* groupCode, qel::kx::ivec_dll** out) override;
    bool GetTypeCodesOfGroup(const wchar_t* groupCode, qel::kx::ivec_str** out) override;
    bool IsShowType(const wchar_t* groupCode) override;
    bool IsShowType_2(const wchar_t* typeCode) override;
    bool HasBizMsgType(uint32_t requestId) override;
    bool GetBizMsgTypeValue(uint32_t requestId, bool* isEvent) override;
    bool SetNoticeRead(const wchar_t* typeCode) override;
    bool RoleInfoToSessionInfo(uint32_t roleId, uint16_t roleType, qel::kx::istr** code, int32_t* level,
                               int32_t* sessionType) override;
    void SetTypeRead(uint32_t roleId, uint16_t roleType) override;
    void SetAllRead() override;
    void DeleteTypeNotices(uint32_t roleId, uint16_t roleType) override;
    void SetUnreadMsgCount(const wchar_t* typeCode, int32_t count) override;
    void reserved_count(void*) override {}
    int32_t GetUnreadCountByGroup(const wchar_t* groupCode) override;
    int32_t GetUnreadCountByType(const wchar_t* typeCode) override;
    int32_t GetUnreadCountByTypeAndBusiId(const wchar_t* typeCode, const wchar_t* businessId) override;
    void SetState(int32_t state) override;
    int32_t GetState() override;
    bool InsertGroup(qel::data::IBizGroupInfo* info) override;
    bool InsertGroups(qel::kx::ivec_dll* list) override;
    bool GetGroupIconUrl(const wchar_t* groupCode, qel::kx::istr** out) override;
    bool ReadGroup(const wchar_t* groupCode, qel::data::IBizGroupInfo** out) override;
    bool GetAllGroups(qel::kx::ivec_dll** out) override;
    bool InsertType(qel::data::IBizTypeInfo* info) override;
    bool InsertTypes(qel::kx::ivec_dll* list) override;
    bool UpdateGroupCodeOfType(const wchar_t* typeCode, const wchar_t* groupCode) override;
    bool GetTypeIconUrl(const wchar_t* typeCode, qel::kx::istr** out) override;
    bool ReadType(const wchar_t* typeCode, qel::data::IBizTypeInfo** out) override;
    bool GetShowTypes(qel::kx::ivec_dll** out) override;
    bool GetTypeGroupCode(const wchar_t* typeCode, qel::kx::istr** out) override;
    bool InsertEventTemplate(qel::data::IEventTemplateInfo* info) override;
    bool InsertEventTemplates(qel::kx::ivec_dll* list) override;
    bool ReadEventTemplate(const wchar_t* eventCode, qel::data::IEventTemplateInfo** out) override;
    bool IsReady(void*) override;
    bool InsertBizTemplate(qel::data::IBizTemplateInfo* info) override;
    bool InsertBizTemplates(qel::kx::ivec_dll* list) override;
    bool ReadBizTemplate(const wchar_t* templateCode, qel::data::IBizTemplateInfo** out) override;
    bool IsReady_2(void*) override;
    bool InsertEventNotice(qel::data::IEventNoticeInfo* notice) override;
    bool InsertEventNotices(qel::kx::ivec_dll* list, uint32_t requestId) override;
    bool GetEventNotices(const wchar_t* typeCode, int64_t beginTime) override;
    bool GetEventNotice(const wchar_t* typeCode, const wchar_t* msgId,
                        qel::data::IEventNoticeInfo** out) override;
    bool UpdateEventStatus(const wchar_t* typeCode, const wchar_t* msgId, int32_t status) override;
    bool DelEvent(const wchar_t* typeCode, const wchar_t* msgId) override;
    bool reserved_event(void*) override { return false; }
    int32_t EventCodeToStatus(const wchar_t* eventCode) override;
    bool InsertBizNotice(qel::data::IBizNoticeInfo* notice) override;
    bool InsertBizNotices(qel::kx::ivec_dll* list, uint32_t requestId) override;
    bool GetBizNotice(const wchar_t* typeCode, const wchar_t* msgId,
                      qel::data::IBizNoticeInfo** out) override;
    bool GetBizNotices(const wchar_t* typeCode, int64_t beginTime, int32_t maxCount) override;
    bool reserved_biz_a(void*, void*) override { return false; }
    bool reserved_biz_b(void*) override { return false; }

    // Reads a notice's version text "group-type-template"; false for fewer than three numbers
    // or a number beyond the signed 32-bit range.
    static bool parseNoticeVersion(const wchar_t* version, int32_t* group, int32_t* type, int32_t* templ);

private:
    // An outstanding request for a page of one type's notices.
    struct PendingFetch {
        std::wstring typeCode;
        int64_t beginTime = 0;
        int32_t count = 0;
        bool isEvent = true;
    };
    struct version_pair {
        std::wstring code;
        int32_t version = 0;
    };
    enum class merge_result { none = 0, unrelated = 1, drop_incoming = 2, replace_cached = 3 };

    using event_list = std::list<qel::data::IEventNoticeInfo*>;
    using biz_list = std::list<qel::data::IBizNoticeInfo*>;

    // Configuration.
    template <class Record>
    bool insert_one(std::map<std::wstring, Record*>& cache, Record* info, qel::kx::istr* Record::*key);
    void rename_type_show(qel::data::IBizTypeInfo* type);
    template <class Record>
    bool insert_many(std::map<std::wstring, Record*>& cache, qel::kx::ivec_dll* list,
                     qel::kx::istr* Record::*key);
    template <class Record>
    void load_cache(std::map<std::wstring, Record*>& cache, qel::kx::ivec_dll* rows,
                    qel::kx::istr* Record::*key);
    qel::data::IBizTypeInfo* find_type(const std::wstring& typeCode) const;
    qel::data::IBizTypeInfo* find_type_of_role(uint32_t roleId, uint16_t roleType) const;
    type_show_info_impl* find_show(const std::wstring& typeCode) const;
    bool fetchTypeRecords(const wchar_t* typeCode, const wchar_t* unknownTypeLine, int64_t cursor,
                          uint8_t count, PendingFetch pending);

    // Event notices.
    bool handleEventNotice(qel::data::IEventNoticeInfo* notice);
    merge_result eventMerge(qel::data::IEventNoticeInfo* incoming, qel::data::IEventNoticeInfo* cached);
    static bool eventIsInvite(qel::data::IEventNoticeInfo* notice);
    static int32_t makeHashValue(qel::data::IEventNoticeInfo* notice);
    bool delEventFromList(const wchar_t* typeCode, const wchar_t* msgId);
    void dispatchEventMsg(qel::data::IEventNoticeInfo* notice);
    void take_merged_ids(const std::wstring& msgId, qel::kx::ivec_str* into);

    // Business notices and type shows.
    bool handleBizNotice(qel::data::IBizNoticeInfo* notice);
    void saveEventNotice2TypeShow(qel::data::IEventNoticeInfo* notice);
    void saveBizNotice2TypeShow(qel::data::IBizNoticeInfo* notice);
    void save_to_type_show(const std::wstring& typeCode, const wchar_t* shown, int64_t sendTime,
                           int32_t origin, bool isBiz);
    void saveToLatestInfo(qel::glb::itype_show_info* show);
    bool loadTypeShow();

    // Versions.
    bool checkVersion(const wchar_t* typeCode, const wchar_t* templateCode, const wchar_t* version,
                      bool askMissing, bool isEvent);
    void getNoticeVersion(const wchar_t* typeCode, const wchar_t* templateCode, version_pair& group,
                          version_pair& type, version_pair& templ, bool isEvent);
    void checkWaitNotices();

    // Pages.
    void dispatchEventMsgs(const std::vector<qel::data::IEventNoticeInfo*>& notices);
    void dispatchBizMsgs(qel::kx::ivec_dll* notices, const wchar_t* typeCode);

    std::recursive_mutex lock_;
    qel::data::INoticeOp* m_iDbOp = nullptr;
    std::map<std::wstring, qel::data::IEventNoticeInfo*> m_mapWaitEvent;
    std::map<std::wstring, qel::data::IBizNoticeInfo*> m_mapWaitBiz;
    std::map<std::wstring, qel::data::IBizGroupInfo*> m_mapGroup;
    std::map<std::wstring, qel::data::IBizTypeInfo*> m_mapType;
    std::map<std::wstring, qel::data::IBizTemplateInfo*> m_mapBizTemplate;
    std::map<std::wstring, qel::data::IEventTemplateInfo*> m_mapEventTemplate;
    std::map<std::wstring, biz_list> m_mapBizList;
    std::map<std::wstring, event_list> m_mapEventList;
    std::unordered_multimap<int32_t, qel::data::IEventNoticeInfo*> m_hashEvent;
    std::map<std::wstring, type_show_info_impl*> m_mapTypeShow;
    std::map<std::wstring, int32_t> m_mapPendingUnread;
    std::map<uint32_t, std::shared_ptr<PendingFetch>> m_mapPendingFetch;
    std::map<uint32_t, std::wstring> m_mapSessionType;
    std::map<std::wstring, std::shared_ptr<std::list<std::wstring>>> m_mapMergedIds;
    int32_t m_state = 0;
    event_template_renderer renderer_;
};

}  // namespace statebank
