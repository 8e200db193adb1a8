#include "recstore/notice_records.h"

namespace qel::data {

void TypeLatestInfoImpl::copy_numbers(const ITypeLatestInfo& source) {
    unreadCount = source.unreadCount;
    isAuth = source.isAuth;
    sendTime = source.sendTime;
}

void BizGroupImpl::copy_numbers(const IBizGroupInfo& source) {
    groupType = source.groupType;
    titleShowFortmat = source.titleShowFortmat;
    maxShowSize = source.maxShowSize;
    version = source.version;
    roleId = source.roleId;
    roleType = source.roleType;
}

void BizTypeImpl::copy_numbers(const IBizTypeInfo& source) {
    aggregateFlag = source.aggregateFlag;
    maxShowSize = source.maxShowSize;
    pcRemindType = source.pcRemindType;
    pcContentShowFormat = source.pcContentShowFormat;
    titleShowFortmat = source.titleShowFortmat;
    aggregateNum = source.aggregateNum;
    expiredDays = source.expiredDays;
    version = source.version;
    roleId = source.roleId;
    roleType = source.roleType;
}

void EventTemplateImpl::copy_numbers(const IEventTemplateInfo& source) {
    actionType = source.actionType;
    feedbackFlag = source.feedbackFlag;
    reminder = source.reminder;
    version = source.version;
    count = source.count;
}

void BizTemplateImpl::copy_numbers(const IBizTemplateInfo& source) {
    organizationRelation = source.organizationRelation;
    multiLimit = source.multiLimit;
    contentLengthLimit = source.contentLengthLimit;
    allowAttach = source.allowAttach;
    allowAttachLimit = source.allowAttachLimit;
    allowForm = source.allowForm;
    allowFormLimit = source.allowFormLimit;
    allowRich = source.allowRich;
    allowRichLimit = source.allowRichLimit;
    version = source.version;
    count = source.count;
    multiImageText = source.multiImageText;
    imagePosition = source.imagePosition;
    feedbackFlag = source.feedbackFlag;
    pointShowFortmat = source.pointShowFortmat;
    urlType = source.urlType;
    reminder = source.reminder;
}

void EventNoticeImpl::copy_numbers(const IEventNoticeInfo& source) {
    msgType = source.msgType;
    noticeType = source.noticeType;
    status = source.status;
    recvMode = source.recvMode;
    isRead = source.isRead;
    sendTime = source.sendTime;
    loadedFlag = source.loadedFlag;
    userNumber = source.userNumber;
    groupNumber = source.groupNumber;
}

void MiniEventNoticeImpl::copy_numbers(const IMiniEventNoticeInfo& source) {
    status = source.status;
    userNumber = source.userNumber;
    groupNumber = source.groupNumber;
    sendTime = source.sendTime;
}

void BizNoticeImpl::copy_numbers(const IBizNoticeInfo& source) {
    msgType = source.msgType;
    noticeType = source.noticeType;
    recvMode = source.recvMode;
    feedbackFlag = source.feedbackFlag;
    enterId = source.enterId;
    attachNum = source.attachNum;
    isRead = source.isRead;
    sendTime = source.sendTime;
}

}  // namespace qel::data
