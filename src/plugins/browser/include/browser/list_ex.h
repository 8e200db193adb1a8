#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <uilib/dialog_builder.h>
#include <uilib/list.h>

#include "browser/download_task.h"

namespace UiLib::Browser {

// One row of the download list, carrying the keys of its task.
class CListContainerElementExUI : public CListContainerElementUI {
public:
    LPCTSTR GetClass() const override;

    uint32_t taskid = 0;
    std::wstring url;
    std::wstring savepath;
    uint64_t create_time = 0;
};

}  // namespace UiLib::Browser

namespace qel::browser {

// The download list: the rows of the tasks, the state layouts of each status, at most 50 rows.
class CListExUI : public UiLib::CListUI, public UiLib::IDialogBuilderCallback {
public:
    static constexpr int kItemLimit = 50;

    CListExUI();
    UiLib::LPCTSTR GetClass() const override;
    // "ListContainerElementEx" and "ListEx" of the download skins.
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;

    // The status's layout ("status_done" ...) filled from the task: its name, size and tip;
    // null when the status has no template.
    UiLib::CContainerUI* create_status_layout(const DownLoadTaskInfo& task);
    // The state mark over the file icon, empty for none.
    const std::wstring& status_icon(DownLoadTaskInfo::ItemStatus status) const;
    // The name of the status's layout.
    static const wchar_t* layout_name(DownLoadTaskInfo::ItemStatus status);

private:
    std::map<DownLoadTaskInfo::ItemStatus, std::wstring> icons_;
    std::map<DownLoadTaskInfo::ItemStatus, std::wstring> templates_;
    std::map<DownLoadTaskInfo::ItemStatus, std::wstring> tips_;
};

}  // namespace qel::browser
