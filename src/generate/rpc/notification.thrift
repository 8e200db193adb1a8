// Business-notice definitions (groups, types, event and business templates) and the join
// and leave notice settings of chat groups.

include "shared.thrift"

namespace cpp pro.ferlo.nq.cross.client.notification.service

struct BizGroup {
  1: required string groupName,
  2: required string groupCode,
  3: required i16 groupType,
  4: required string groupImgUrl,
  5: required i16 titleShowFortmat,
  6: required i16 maxShowSize,
  7: required i16 version,
  8: optional string remark,
  9: required i32 id,
  10: required i16 roleType
}

struct BizType {
  1: required string bizGroupCode,
  2: required string typeName,
  3: required string typeCode,
  4: required i16 aggregateFlag,
  5: required i16 aggregateNum,
  6: required i16 pcRemindType,
  7: required i16 mobileRemindType,
  8: required i16 pcContentShowFormat,
  9: required i16 titleShowFortmat,
  10: required i16 maxShowSize,
  11: required string typeImgUrl,
  12: optional string prefixUrl,
  13: required i16 expiredDays,
  14: required i16 version,
  15: optional string remark,
  16: required i32 id,
  17: required i16 roleType
}

struct EventTemplate {
  1: required string bizTypeCode,
  2: required string eventName,
  3: required string eventCode,
  4: optional string contentFormat,
  5: required i16 actionType,
  6: required shared.Reminder reminder = shared.Reminder.REMINDER_NO,
  7: required i16 count,
  8: optional string actionUrl,
  9: optional string notifyScopeDesc,
  10: required i16 feedbackFlag,
  11: required i16 version,
  12: optional string remark
}

struct BizTemplate {
  1: required string bizTypeCode,
  2: required string templateName,
  3: required string templateCode,
  4: optional string requestParametersSet,
  5: required i16 organizationRelation,
  6: required i16 multiImageText,
  7: required i16 multiLimit,
  8: required i16 imagePosition,
  9: required i16 allowAttach,
  10: required i16 allowAttachLimit,
  11: required i16 allowForm,
  12: required i16 allowFormLimit,
  13: optional string formParametersSet,
  14: required i16 allowRich,
  15: required i16 allowRichLimit,
  16: optional string richParametersSet,
  17: required i16 feedbackFlag,
  18: required shared.Reminder reminder = shared.Reminder.REMINDER_NO,
  19: required i16 count,
  20: optional string notifyScopeDesc,
  21: optional string pointName,
  22: optional string pointUrl,
  23: required i16 pointShowFortmat,
  24: required i16 urlType,
  25: required i16 contentLengthLimit,
  26: optional string subjectBgcolor,
  27: required i16 version,
  28: optional string remark
}

// actionType 1 is a group's join notices, 2 its leave notices; notify_state a GroupNotifyState.
struct GroupNoticeActionSet {
  1: required i32 groupNumber,
  2: required i16 actionType,
  3: required i16 notify_state
}

struct BizGroupResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional BizGroup bizGroup
}

struct BizGroupsResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<BizGroup> bizGroups
}

struct BizTypeResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional BizType bizType
}

struct BizTypesResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<BizType> bizTypes
}

struct EventTemplateResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional EventTemplate eventTemplate
}

struct EventTemplatesResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<EventTemplate> eventTemplates
}

struct BizTemplateResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional BizTemplate bizTemplate
}

struct BizTemplatesResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<BizTemplate> bizTemplates
}

struct GroupNoticeActionSetsResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<GroupNoticeActionSet> groupNoticeActionSets
}

struct NotificationsResult {
  1: required i32 resultcode,
  2: required string resultmsg,
  3: optional list<BizGroup> bizGroups,
  4: optional list<BizType> bizTypes,
  5: optional list<EventTemplate> eventTemplates,
  6: optional list<BizTemplate> bizTemplates
}

service NotificationService extends shared.SharedService {
  NotificationsResult getNotifications(),
  BizGroupResult getBizGroup(1: string groupCode, 2: i16 version),
  BizGroupsResult getBizGroups(),
  BizTypeResult getBizType(1: string typeCode, 2: i16 version),
  BizTypesResult getBizTypes(),
  BizTypesResult getBizTypesByGroup(1: string groupCode),
  EventTemplateResult getEventTemplate(1: string eventCode, 2: i16 version),
  EventTemplatesResult getEventTemplates(1: string bizTypeCode),
  BizTemplateResult getBizTemplate(1: string templateCode, 2: i16 version),
  BizTemplatesResult getBizTemplates(1: string bizTypeCode),
  shared.Result updateJoinGroupNotificationStatus(1: i32 groupNumber,
      2: shared.GroupNotifyState groupNotifyState),
  shared.Result updateLeaveGroupNotificationStatus(1: i32 groupNumber,
      2: shared.GroupNotifyState groupNotifyState),
  GroupNoticeActionSetsResult getGroupNoticeSetsResult(1: i32 groupNumber)
}
