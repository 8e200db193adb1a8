#pragma once

// Results of the configuration, catalogue, business-notice and my-page calls.

#include <list>
#include <parlo/service/result/base_result.h>
#include <parlo/types/config.h>
#include <parlo/types/my_page.h>
#include <parlo/types/notice.h>

namespace parlo::service::result {

struct BizGroupResult : BaseResult {
    types::BizGroup bizGroup;
};

struct BizGroupsResult : BaseResult {
    std::list<types::BizGroup> bizGroups;
};

struct BizTemplateResult : BaseResult {
    types::BizTemplate bizTemplate;
};

struct BizTemplatesResult : BaseResult {
    std::list<types::BizTemplate> bizTemplates;
};

struct BizTypeResult : BaseResult {
    types::BizType bizType;
};

struct BizTypesResult : BaseResult {
    std::list<types::BizType> bizTypes;
};

struct ConfigResult : BaseResult {
    types::ConfigInfo config;
};

struct ConfigsResult : BaseResult {
    std::list<types::ConfigInfo> configs;
};

struct EnterConfigsResult : BaseResult {
    std::list<types::EnterConfigInfo> configs;
};

struct EventTemplateResult : BaseResult {
    types::EventTemplate eventTemplate;
};

struct EventTemplatesResult : BaseResult {
    std::list<types::EventTemplate> eventTemplates;
};

struct GroupAppResult : BaseResult {
    std::list<types::MyGroupApp> myGroupApps;
};

struct IndustryDeptsResult : BaseResult {
    std::list<types::IndustryDept> industryDepts;
};

struct IndustryDutysResult : BaseResult {
    std::list<types::IndustryDuty> industryDutys;
};

struct IndustrysResult : BaseResult {
    std::list<types::IndustryInfo> industrys;
};

struct NotificationsResult : BaseResult {
    std::list<types::BizGroup> bizGroups;
    std::list<types::BizType> bizTypes;
    std::list<types::EventTemplate> eventTemplates;
    std::list<types::BizTemplate> bizTemplates;
};

struct VersionResult : BaseResult {
    types::VersionInfo result;
};

}  // namespace parlo::service::result
