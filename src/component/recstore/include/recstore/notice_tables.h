#pragma once

#include "recstore/notice_family.h"

// The descriptions of the seven tables of the notice store on the business database.
namespace qel::data::notice_tables {

extern const notice_family::table<ITypeLatestInfo> type_latest;
extern const notice_family::table<IBizGroupInfo> biz_group;
extern const notice_family::table<IBizTypeInfo> biz_type;
extern const notice_family::table<IEventTemplateInfo> event_template;
extern const notice_family::table<IBizTemplateInfo> biz_template;
extern const notice_family::table<IEventNoticeInfo> event_notice;
extern const notice_family::table<IBizNoticeInfo> biz_notice;

}  // namespace qel::data::notice_tables
