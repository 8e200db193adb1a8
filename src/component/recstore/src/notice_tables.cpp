#include "recstore/notice_tables.h"

#include "recstore/notice_records.h"

namespace qel::data::notice_tables {
namespace {

using notice_family::col;

template <class Impl, class Record>
Record* make_record() {
    return new Impl;
}

using L = ITypeLatestInfo;
constexpr notice_family::column<L> kTypeLatestColumns[] = {
    col(L"typeCode", &L::typeCode),       col(L"latestContent", &L::latestContent),
    col(L"unreadCount", &L::unreadCount), col(L"isAuth", &L::isAuth),
    col(L"sendTime", &L::sendTime),
};

using G = IBizGroupInfo;
constexpr notice_family::column<G> kBizGroupColumns[] = {
    col(L"groupName", &G::groupName),
    col(L"groupCode", &G::groupCode),
    col(L"groupType", &G::groupType),
    col(L"groupImgUrl", &G::groupImgUrl),
    col(L"titleShowFortmat", &G::titleShowFortmat),
    col(L"maxShowSize", &G::maxShowSize),
    col(L"roleId", &G::roleId),
    col(L"roleType", &G::roleType),
    col(L"version", &G::version),
    col(L"remark", &G::remark),
};

using T = IBizTypeInfo;
constexpr notice_family::column<T> kBizTypeColumns[] = {
    col(L"bizGroupCode", &T::bizGroupCode),
    col(L"typeName", &T::typeName),
    col(L"typeCode", &T::typeCode),
    col(L"pcContentShowFormat", &T::pcContentShowFormat),
    col(L"aggregateFlag", &T::aggregateFlag),
    col(L"aggregateNum", &T::aggregateNum),
    col(L"pcRemindType", &T::pcRemindType),
    col(L"titleShowFortmat", &T::titleShowFortmat),
    col(L"maxShowSize", &T::maxShowSize),
    col(L"typeImgUrl", &T::typeImgUrl),
    col(L"prefixUrl", &T::prefixUrl),
    col(L"expiredDays", &T::expiredDays),
    col(L"roleId", &T::roleId),
    col(L"roleType", &T::roleType),
    col(L"version", &T::version),
    col(L"remark", &T::remark),
};

using E = IEventTemplateInfo;
constexpr notice_family::column<E> kEventTemplateColumns[] = {
    col(L"bizTypeCode", &E::bizTypeCode),
    col(L"eventName", &E::eventName),
    col(L"eventCode", &E::eventCode),
    col(L"contentFormat", &E::contentFormat),
    col(L"actionType", &E::actionType),
    col(L"actionUrl", &E::actionUrl),
    col(L"notifyScopeDesc", &E::notifyScopeDesc),
    col(L"feedbackFlag", &E::feedbackFlag),
    col(L"version", &E::version),
    col(L"reminder", &E::reminder),
    col(L"count", &E::count),
    col(L"remark", &E::remark),
};

using B = IBizTemplateInfo;
constexpr notice_family::column<B> kBizTemplateColumns[] = {
    col(L"bizTypeCode", &B::bizTypeCode),
    col(L"templateName", &B::templateName),
    col(L"templateCode", &B::templateCode),
    col(L"requestParametersSet", &B::requestParametersSet),
    col(L"organizationRelation", &B::organizationRelation),
    col(L"multiImageText", &B::multiImageText),
    col(L"multiLimit", &B::multiLimit),
    col(L"imagePosition", &B::imagePosition),
    col(L"allowAttach", &B::allowAttach),
    col(L"allowAttachLimit", &B::allowAttachLimit),
    col(L"allowForm", &B::allowForm),
    col(L"allowFormLimit", &B::allowFormLimit),
    col(L"formParametersSet", &B::formParametersSet),
    col(L"allowRich", &B::allowRich),
    col(L"allowRichLimit", &B::allowRichLimit),
    col(L"richParametersSet", &B::richParametersSet),
    col(L"feedbackFlag", &B::feedbackFlag),
    col(L"notifyScopeDesc", &B::notifyScopeDesc),
    col(L"pointName", &B::pointName),
    col(L"pointUrl", &B::pointUrl),
    col(L"pointShowFortmat", &B::pointShowFortmat),
    col(L"urlType", &B::urlType),
    col(L"contentLengthLimit", &B::contentLengthLimit),
    col(L"subjectBgcolor", &B::subjectBgcolor),
    col(L"version", &B::version),
    col(L"count", &B::count),
    col(L"reminder", &B::reminder),
    col(L"remark", &B::remark),
};

using V = IEventNoticeInfo;
constexpr notice_family::column<V> kEventNoticeColumns[] = {
    col(L"msgId", &V::msgId),           col(L"msgType", &V::msgType),
    col(L"noticeType", &V::noticeType), col(L"bizTypeCode", &V::bizTypeCode),
    col(L"eventCode", &V::eventCode),   col(L"businessId", &V::businessId),
    col(L"summary", &V::summary),       col(L"content", &V::content),
    col(L"version", &V::version),       col(L"messageSource", &V::messageSource),
    col(L"sendTime", &V::sendTime),     col(L"data", &V::data),
    col(L"userNumber", &V::userNumber), col(L"groupNumber", &V::groupNumber),
    col(L"depId", &V::depId),           col(L"isRead", &V::isRead),
    col(L"status", &V::status),
};

using N = IBizNoticeInfo;
constexpr notice_family::column<N> kBizNoticeColumns[] = {
    col(L"msgId", &N::msgId),
    col(L"msgType", &N::msgType),
    col(L"noticeType", &N::noticeType),
    col(L"bizTypeCode", &N::bizTypeCode),
    col(L"templateCode", &N::templateCode),
    col(L"businessId", &N::businessId),
    col(L"subject", &N::subject),
    col(L"summary", &N::summary),
    col(L"content", &N::content),
    col(L"enterId", &N::enterId),
    col(L"enterName", &N::enterName),
    col(L"imageUrl", &N::imageUrl),
    col(L"attachNum", &N::attachNum),
    col(L"form", &N::form),
    col(L"multiContent", &N::multiContent),
    col(L"rich", &N::rich),
    col(L"linkUrl", &N::linkUrl),
    col(L"pointLink", &N::pointLink),
    col(L"version", &N::version),
    col(L"isRead", &N::isRead),
    col(L"sendTime", &N::sendTime),
};

}  // namespace

const notice_family::table<ITypeLatestInfo> type_latest{
    L"TypeLatestMsg",
    L"typeCode",
    nullptr,
    L"replace into TypeLatestMsg         (typeCode, \t\tlatestContent,         unreadCount, \t\tisAuth,         sendTime)         values        ('%ls', '%ls', %d, %d, '%lld');",
    nullptr,
    kTypeLatestColumns,
    make_record<TypeLatestInfoImpl, ITypeLatestInfo>};

const notice_family::table<IBizGroupInfo> biz_group{
    L"BizGroup",
    L"groupCode",
    L"groupCode",
    L"replace into BizGroup         (groupName, \t\tgroupCode,         groupType, \t\tgroupImgUrl, \t\ttitleShowFortmat, \t\tmaxShowSize, \t\troleId, \t\troleType, \t\tversion,         remark)         values        ('%ls', '%ls', %d, '%ls', %d, %d, %d, %d, %d, '%ls');",
    nullptr,
    kBizGroupColumns,
    make_record<BizGroupImpl, IBizGroupInfo>};

// The batch form separates values and its list by two tabs.
const notice_family::table<IBizTypeInfo> biz_type{
    L"BizType",
    L"typeCode",
    L"typeCode",
    L"replace into BizType         (bizGroupCode, \t\ttypeName,         typeCode, \t\tpcContentShowFormat, \t\taggregateFlag, \t\taggregateNum, \t\tpcRemindType, \t\ttitleShowFortmat, \t\tmaxShowSize, \t\ttypeImgUrl, \t\tprefixUrl, \t\texpiredDays, \t\troleId, \t\troleType, \t\tversion,         remark)         values        ('%ls', '%ls', '%ls', %d, %d, %d, %d, %d, %d, '%ls', '%ls', %d, %d, %d, %d, '%ls');",
    L"replace into BizType         (bizGroupCode, \t\ttypeName,         typeCode, \t\tpcContentShowFormat, \t\taggregateFlag, \t\taggregateNum, \t\tpcRemindType, \t\ttitleShowFortmat, \t\tmaxShowSize, \t\ttypeImgUrl, \t\tprefixUrl, \t\texpiredDays, \t\troleId, \t\troleType, \t\tversion,         remark)         values\t\t('%ls', '%ls', '%ls', %d, %d, %d, %d, %d, %d, '%ls', '%ls', %d, %d, %d, %d, '%ls');",
    kBizTypeColumns,
    make_record<BizTypeImpl, IBizTypeInfo>};

const notice_family::table<IEventTemplateInfo> event_template{
    L"EventTemplate",
    L"eventCode",
    L"bizTypeCode",
    L"replace into EventTemplate         (bizTypeCode, \t\teventName,         eventCode, \t\tcontentFormat, \t\tactionType, \t\tactionUrl, \t\tnotifyScopeDesc, \t\tfeedbackFlag, \t\tversion, \t\treminder, \t\tcount,         remark)         values        ('%ls', '%ls', '%ls', '%ls', %d, '%ls', '%ls', %d, %d, %d, %d, '%ls');",
    nullptr,
    kEventTemplateColumns,
    make_record<EventTemplateImpl, IEventTemplateInfo>};

const notice_family::table<IBizTemplateInfo> biz_template{
    L"BizTemplate",
    L"templateCode",
    L"bizTypeCode",
    L"replace into BizTemplate         (bizTypeCode, \t\ttemplateName,         templateCode, \t\trequestParametersSet, \t\torganizationRelation, \t\tmultiImageText, \t\tmultiLimit, \t\timagePosition, \t\tallowAttach, \t\tallowAttachLimit, \t\tallowForm, \t\tallowFormLimit, \t\tformParametersSet, \t\tallowRich, \t\tallowRichLimit, \t\trichParametersSet, \t\tfeedbackFlag, \t\tnotifyScopeDesc, \t\tpointName, \t\tpointUrl, \t\tpointShowFortmat, \t\turlType, \t\tcontentLengthLimit, \t\tsubjectBgcolor, \t\tversion, \t\tcount, \t\treminder,         remark)         values        ('%ls', '%ls', '%ls', '%ls', %d, %d, %d, %d, %d, %d, %d, %d, '%ls', %d, %d, '%ls', %d, '%ls', '%ls', '%ls', %d, %d, %d, '%ls', %d, %d, %d, '%ls');",
    nullptr,
    kBizTemplateColumns,
    make_record<BizTemplateImpl, IBizTemplateInfo>};

const notice_family::table<IEventNoticeInfo> event_notice{
    L"EventNotice",
    L"msgId",
    L"sendTime",
    L"replace into EventNotice         (msgId, \t\tmsgType, \t\tnoticeType,         bizTypeCode, \t\teventCode, \t\tbusinessId, \t\tsummary, \t\tcontent, \t\tversion, \t\tmessageSource, \t\tsendTime, \t\tdata, \t\tuserNumber, \t\tgroupNumber, \t\tdepId, \t\tisRead, \t\tstatus)         values        ('%ls', %d, %d, '%ls', '%ls', '%ls', '%ls', '%ls', '%ls', '%ls', %lld, '%ls', %d, %d, '%ls', %d, %d);",
    nullptr,
    kEventNoticeColumns,
    make_record<EventNoticeImpl, IEventNoticeInfo>};

const notice_family::table<IBizNoticeInfo> biz_notice{
    L"BizNotice",
    L"msgId",
    L"sendTime asc",
    L"replace into BizNotice         (msgId, \t\tmsgType, \t\tnoticeType,         bizTypeCode, \t\ttemplateCode, \t\tbusinessId, \t\tsubject, \t\tsummary, \t\tcontent, \t\tenterId, \t\tenterName, \t\timageUrl, \t\tattachNum, \t\tform, \t\tmultiContent, \t\trich, \t\tlinkUrl, \t\tpointLink, \t\tversion, \t\tisRead, \t\tsendTime)         values        ('%ls', %d, %d, '%ls', '%ls', '%ls', '%ls', '%ls', '%ls', %d, '%ls', '%ls', %d, '%ls', '%ls', '%ls', '%ls', '%ls', '%ls', %d, %lld);",
    nullptr,
    kBizNoticeColumns,
    make_record<BizNoticeImpl, IBizNoticeInfo>};

}  // namespace qel::data::notice_tables
