#include "mirvo_update/update_view.h"

#include <algorithm>

#include "mirvo_update/update_state.h"

namespace mirvo_update {

std::wstring status_text_key(int32_t status) {
    if (status < e_update_status_ready || status > e_update_status_update) return {};
    return L"status_" + std::to_wstring(status);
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
    if (status >= e_update_status_ready && status <= e_update_status_cleaned) {
        // A step after the update keeps the update's text, also when a quick run went through
        // status 4 between two refreshes.
        view.status_key = status_text_key(std::min<int32_t>(status, e_update_status_update));
        view.percent_text = std::to_wstring(percent) + L"%";
        view.percent = percent;
    }
    return view;
}

}  // namespace mirvo_update
