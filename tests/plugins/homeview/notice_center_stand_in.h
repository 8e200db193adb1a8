#pragma once

#include <string>
#include <vector>

#include "fake_notice_center.h"
#include "framework/text.h"

// The page's questions to the notice centre, and the unread count it answers.
class recording_center : public fake_notices::notice_center {
public:
    bool GetBizNotices(const wchar_t* type, int64_t begin, int32_t count) override {
        asked.push_back(qel::kx::utility::wide_to_utf8(type) + " " + std::to_string(begin) + " " +
                        std::to_string(count));
        return true;
    }
    int32_t GetUnreadCountByType(const wchar_t*) override { return unread; }
    std::vector<std::string> asked;
    int32_t unread = 0;
};
