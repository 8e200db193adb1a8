#pragma once

// The business-notice catalogue: notice groups, notice types, notice templates and event
// templates. Each mirrors the configuration service's struct of the same name, letter for letter
// (titleShowFortmat and pointShowFortmat included).

#include <cstdint>
#include <parlo/types/contact_enums.h>
#include <string>

namespace parlo::types {

struct BizGroup {
    std::wstring groupName;
    std::wstring groupCode;
    uint16_t groupType = 0;
    std::wstring groupImgUrl;
    uint16_t titleShowFortmat = 0;
    uint16_t maxShowSize = 0;
    uint16_t version = 0;
    std::wstring remark;
    uint32_t id = 0;
    uint16_t roleType = 0;
};

struct BizType {
    std::wstring bizGroupCode;  // groupCode of its BizGroup
    std::wstring typeName;
    std::wstring typeCode;
    uint16_t aggregateFlag = 0;
    uint16_t aggregateNum = 0;
    uint16_t pcRemindType = 0;
    uint16_t mobileRemindType = 0;
    uint16_t pcContentShowFormat = 0;
    uint16_t titleShowFortmat = 0;
    uint16_t maxShowSize = 0;
    std::wstring typeImgUrl;
    std::wstring prefixUrl;
    uint16_t expiredDays = 0;
    uint16_t version = 0;
    std::wstring remark;
    uint32_t id = 0;
    uint16_t roleType = 0;
};

struct BizTemplate {
    std::wstring bizTypeCode;  // typeCode of its BizType
    std::wstring templateName;
    std::wstring templateCode;
    std::wstring requestParametersSet;
    uint16_t organizationRelation = 0;
    uint16_t multiImageText = 0;
    uint16_t multiLimit = 0;
    uint16_t imagePosition = 0;
    uint16_t allowAttach = 0;
    uint16_t allowAttachLimit = 0;
    uint16_t allowForm = 0;
    uint16_t allowFormLimit = 0;
    std::wstring formParametersSet;
    uint16_t allowRich = 0;
    uint16_t allowRichLimit = 0;
    std::wstring richParametersSet;
    uint16_t feedbackFlag = 0;
    Reminder reminder = Reminder::REMINDER_NO;
    uint16_t count = 0;
    std::wstring notifyScopeDesc;
    std::wstring pointName;
    std::wstring pointUrl;
    uint16_t pointShowFortmat = 0;
    uint16_t urlType = 0;
    uint16_t contentLengthLimit = 0;
    std::wstring subjectBgcolor;
    uint16_t version = 0;
    std::wstring remark;
};

struct EventTemplate {
    std::wstring bizTypeCode;
    std::wstring eventName;
    std::wstring eventCode;
    std::wstring contentFormat;
    uint16_t actionType = 0;
    Reminder reminder = Reminder::REMINDER_NO;
    uint16_t count = 0;
    std::wstring actionUrl;
    std::wstring notifyScopeDesc;
    uint16_t feedbackFlag = 0;
    uint16_t version = 0;
    std::wstring remark;
};

}  // namespace parlo::types
