#pragma once

#include <cstdint>

// The refused arguments of the notice store and their log lines.
namespace qel::data::notice_refusals {

enum class refusal {
    GetBizTypeCount,
    GetEventTypeCount,
    InsertLatestInfo,
    InsertReadLatestInfos,
    ReadLatestInfo,
    SetLatestRead,
    SetLatestUnreadCount,
    DeleteLatestInfo,
    InsertGroup,
    InsertGroups,
    ReadGroup,
    InsertType,
    InsertTypes,
    UpdateGroupCodeOfType,
    ReadType,
    InsertEventTemplate,
    InsertEventTemplates,
    ReadEventTemplate,
    InsertBizTemplate,
    InsertBizTemplates,
    ReadBizTemplate,
    InsertEventNotice,
    InsertEventNotices,
    UpdateEventNotice,
    UpdateEventStatus,
    ReadEventNotice,
    ReadEventNotices,
    SetEventNoticeRead,
    DeleteEventNotice,
    DeleteEventNoticesBySelection,
    DeleteEventNoticesByType,
    DeleteEventNoticesByIds,
    InsertBizNotice,
    InsertBizNotices,
    ReadBizNotice,
    ReadBizNotices,
    SetBizNoticeRead,
    DeleteBizNotice,
    DeleteBizNotices,
};

// Writes the refusal's line at its level; answers false so a refusing operation can return it.
bool refuse(refusal which);

// The info line of a deletion: `format` with the one id or code.
void log_deletion(const wchar_t* format, const wchar_t* value);

}  // namespace qel::data::notice_refusals
