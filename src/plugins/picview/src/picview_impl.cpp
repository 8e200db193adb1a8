/*
 * Answers the module's interface calls by passing them to the one viewer window. Opening goes
 * through instance(), which makes the window object when there is none, while an update uses
 * current() and so never creates one.
 */
#include "picview/picview_impl.h"

#include <cwchar>

#include "picview/window_picview.h"

namespace qel::picview {

bool picview_impl::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || std::wcscmp(name, interface_name) != 0) return false;
    // The reference is taken for the caller, who receives the pointer and has to give it back.
    add_ref();
    *out = static_cast<picview_interface*>(this);
    return true;
}

bool picview_impl::open_chat_image(const wchar_t* path, const chat_image_list& image_list,
                                   const wchar_t* session_id, const wchar_t* msg_id, int32_t session_type,
                                   int32_t mode, int32_t, uint32_t msg_time_low, uint32_t msg_time_high) {
    // The high half is widened before the shift, or its bits would be lost: high 1 and low 2 give
    // 4294967298.
    const uint64_t msg_time = (uint64_t{msg_time_high} << 32) | msg_time_low;
    return window_picview::instance().open_chat_image(path, image_list, session_id, msg_id, session_type,
                                                      mode, msg_time);
}

bool picview_impl::open_image(const wchar_t* url, const image_url_list& url_list, const wchar_t*,
                              const wchar_t* msg_id, int32_t) {
    return window_picview::instance().open_image(url, url_list, msg_id);
}

bool picview_impl::update_image(const wchar_t* msg_id) {
    // With no viewer made yet there is nothing to remove, and the answer is false.
    window_picview* window = window_picview::current();
    return window && window->remove_message_images(msg_id);
}

}  // namespace qel::picview
