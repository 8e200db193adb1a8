#pragma once

// Service configuration entries, the latest client version and the industry catalogue. Each
// mirrors the configuration service's struct of the same name, letter for letter (powerWeigth).

#include <cstdint>
#include <parlo/types/presence.h>
#include <string>

namespace parlo::types {

struct ConfigInfo {
    std::wstring sid;
    std::wstring urlType;
    std::wstring url;
    std::wstring remark;
};

// One configuration entry of an enterprise.
struct EnterConfigInfo {
    uint32_t enterId = 0;
    std::wstring urlType;
    std::wstring url;
};

// The latest client version for a device kind.
struct VersionInfo {
    std::wstring sid;
    DeviceType deviceType = DeviceType::Unknown;  // mapped from the service's kinds, not copied
    std::wstring latestVersion;
    std::wstring minimumVersion;
    uint16_t updateMode = 0;
    std::wstring updateContent;
};

struct IndustryInfo {
    uint32_t id = 0;
    std::wstring name;
    std::wstring code;
    uint32_t parentId = 0;  // id of the parent industry
};

struct IndustryDept {
    std::wstring deptId;
    std::wstring deptName;
    std::wstring parentId;
    uint32_t sortNo = 0;
};

struct IndustryDuty {
    uint32_t dutyId = 0;
    std::wstring name;
    uint32_t powerWeigth = 0;
};

}  // namespace parlo::types
