#pragma once

// The applications of the user's my-page, grouped in sections.

#include <cstdint>
#include <list>
#include <string>

namespace parlo::types {

struct MyApp {
    uint32_t appId = 0;
    std::wstring appName;
    std::wstring appLogoUrl;
    std::wstring appAccessUrl;
    uint32_t appSort = 0;
    uint32_t createTime = 0;
};

struct MyGroupApp {
    uint32_t sectionalizationId = 0;
    uint32_t sectionalizationSort = 0;
    std::list<MyApp> myApps;  // in the order received
    uint32_t createTime = 0;
};

}  // namespace parlo::types
