#pragma once

#include "interface/pub/iim_biz_notify.h"

namespace qel::pub {

// The business-notice facade: each operation is one request of the SDK's BizNotify class, filed
// under "BizNotify::<operation>".
class ParloBizNotifyImpl : public IImBizNotify {
public:
    // The facade lives as long as the library; no holder can free it.
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }

    uint32_t GetNotifications() override;
    uint32_t GetBizGroup(const std::wstring& groupCode) override;
    uint32_t GetBizGroups() override;
    uint32_t GetBizType(const std::wstring& typeCode) override;
    uint32_t GetBizTypes() override;
    uint32_t GetBizTypesByGroup(const std::wstring& groupCode) override;
    uint32_t GetEventTemplate(const std::wstring& eventCode) override;
    uint32_t GetEventTemplates(const std::wstring& bizTypeCode) override;
    uint32_t GetBizTemplate(const std::wstring& templateCode) override;
    uint32_t GetBizTemplates(const std::wstring& bizTypeCode) override;
};

// The process's one business-notice facade.
ParloBizNotifyImpl& bizNotifyFacade();

}  // namespace qel::pub
