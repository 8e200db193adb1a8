#pragma once

#include <cstdint>
#include <string>

#include "parlo/export.h"
#include "parlo/service/callback.h"
#include "parlo/service/result/config_results.h"

namespace parlo::service {

// Business notices: their groups, types, templates and event templates, and the notifications.
// Each returns a request id (0 when refused) and answers once on an SDK thread.
class PARLO_API BizNotify {
public:
    BizNotify() = default;
    BizNotify(const BizNotify&) = default;
    BizNotify(BizNotify&&) = default;
    BizNotify& operator=(const BizNotify&);
    BizNotify& operator=(BizNotify&&);

    static std::uint32_t GetBizGroup(const std::wstring& groupCode,
                                     result::ResultCallback<result::BizGroupResult> callback);
    static std::uint32_t GetBizGroups(result::ResultCallback<result::BizGroupsResult> callback);
    static std::uint32_t GetBizTemplate(const std::wstring& templateCode,
                                        result::ResultCallback<result::BizTemplateResult> callback);
    static std::uint32_t GetBizTemplates(const std::wstring& bizTypeCode,
                                         result::ResultCallback<result::BizTemplatesResult> callback);
    static std::uint32_t GetBizType(const std::wstring& typeCode,
                                    result::ResultCallback<result::BizTypeResult> callback);
    static std::uint32_t GetBizTypes(result::ResultCallback<result::BizTypesResult> callback);
    static std::uint32_t GetBizTypesByGroup(const std::wstring& groupCode,
                                            result::ResultCallback<result::BizTypesResult> callback);
    static std::uint32_t GetEventTemplate(const std::wstring& eventCode,
                                          result::ResultCallback<result::EventTemplateResult> callback);
    static std::uint32_t GetEventTemplates(const std::wstring& bizTypeCode,
                                           result::ResultCallback<result::EventTemplatesResult> callback);
    static std::uint32_t GetNotifications(result::ResultCallback<result::NotificationsResult> callback);
};

}  // namespace parlo::service
