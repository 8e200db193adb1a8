#include "mirvo_update/update_view.h"

#include "mirvo_update/update_state.h"

namespace mirvo_update {

std::wstring status_text(int32_t status) {
    switch (status) {
        case e_update_status_ready:
            return L"准备开始更新...";
        case e_update_status_init:
            return L"初始化本地配置...";
        case e_update_status_prepare:
            return L"正在做更新前的准备...";
        case e_update_status_check:
            return L"校验更新内容...";
        case e_update_status_update:
            return L"正在更新文件...";
        default:
            return {};
    }
}

update_view view_of(int32_t status, int32_t percent) {
    update_view view;
    switch (status) {
        case e_update_status_succ:
            view.event = kEvtUpdateSucc;
            return view;
        case e_update_status_failed:
            view.event = kEvtUpdateFailed;
            return view;
        case e_update_status_exist:
            view.event = kEvtUpdateExist;
            return view;
        default:
            break;
    }
    if (status >= e_update_status_ready && status <= e_update_status_update)
        view.status_label = status_text(status);
    if (status >= e_update_status_ready && status <= e_update_status_cleaned) {
        view.percent_text = std::to_wstring(percent) + L"%";
        view.percent = percent;
    }
    return view;
}

}  // namespace mirvo_update
