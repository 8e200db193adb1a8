#pragma once

#include "interface/picview_interface.h"

namespace qel::picview {

// The object behind "picview_interface": holds nothing, forwards to the viewer window. A new one
// per query; the caller releases it.
class picview_impl final : public picview_interface {
public:
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return interface_name; }

    bool open_chat_image(const wchar_t* path, const chat_image_list& image_list, const wchar_t* session_id,
                         const wchar_t* msg_id, int32_t session_type, int32_t mode, int32_t reserved,
                         uint32_t msg_time_low, uint32_t msg_time_high) override;
    bool open_image(const wchar_t* url, const image_url_list& url_list, const wchar_t* reserved_text,
                    const wchar_t* msg_id, int32_t reserved) override;
    bool update_image(const wchar_t* msg_id) override;
};

}  // namespace qel::picview
