/*
 * Forwards calls to container_ while it is set; without it the notice and refresh calls do
 * nothing, and the selection query answers false, as it does for a null item id.
 */
#include "message/message_impl.h"

#include "message/dlg_msg_contain.h"

namespace qel::message {

void message_impl::ShowNotice(const wchar_t* biz_type_code) {
    if (container_) container_->ShowNotice(biz_type_code);
}

void message_impl::RefreshSub(const wchar_t* group_code) {
    if (container_) container_->ShowNoticeGroup(group_code);
}

bool message_impl::IsSelectItem(const wchar_t* item_id) {
    return item_id && container_ && container_->IsSelectItem(item_id);
}

void message_impl::RefreshCurrent() {
    if (container_) container_->RefreshCurrent();
}

}  // namespace qel::message
