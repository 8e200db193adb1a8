#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "interface/interface_base.h"
#include "interface/module_ids.h"

// The image viewer plug-in ("idll.picview.dll", src/plugins/picview). Declaration order is slot
// order. All strings are wide and null-terminated.

namespace qel::picview {

// The image lists travel as plain records: the viewer turns them into its chat-image records
// itself, so callers need nothing of the data store to build one.
// The images of one message of a conversation.
struct chat_image_entry {
    std::wstring msg_id;
    std::vector<std::wstring> image_urls;
};
using chat_image_list = std::vector<chat_image_entry>;
// (image URL, id of the message that owns it) pairs.
using image_url_list = std::vector<std::pair<std::wstring, std::wstring>>;

// A new object per query; the caller releases it.
class picview_interface : public kx::interface_base {
public:
    static constexpr const wchar_t* interface_name = kx::interface_names::picview_interface;

    // Opens the viewer on `path`, a picture of a conversation. `image_list` is read only when
    // `mode` is 4 (the caller supplies the images); any other mode lets the viewer ask for the
    // conversation's image history. `session_id` is decimal text, `session_type` 1 single chat,
    // 2 group chat; `reserved` is ignored; the two words form the 64-bit message time.
    virtual bool open_chat_image(const wchar_t* path, const chat_image_list& image_list,
                                 const wchar_t* session_id, const wchar_t* msg_id, int32_t session_type,
                                 int32_t mode, int32_t reserved, uint32_t msg_time_low,
                                 uint32_t msg_time_high) = 0;
    // Opens the viewer on the picture at `url` among `url_list`; `msg_id` owns the shown one.
    // `reserved_text` and `reserved` are ignored.
    virtual bool open_image(const wchar_t* url, const image_url_list& url_list, const wchar_t* reserved_text,
                            const wchar_t* msg_id, int32_t reserved) = 0;
    // The message `msg_id` was recalled: its pictures leave an open viewer. True when the viewer
    // held any of them.
    virtual bool update_image(const wchar_t* msg_id) = 0;
};

}  // namespace qel::picview
