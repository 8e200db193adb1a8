#pragma once

#include "interface/popkit_interface.h"

namespace qel::file_trans {
class ifilexfer;
class isession;
}  // namespace qel::file_trans

namespace qel::popkit {

// The module's own interface ("ipopkit_interface"): one process-wide object (release does
// nothing), holding the file-transfer client and one session made at construction.
class popkit_impl : public ipopkit_interface {
public:
    popkit_impl();
    ~popkit_impl() override;

    void release() override {}
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return interface_name; }

    int32_t test_download() override;
    int32_t edit_head_image(UiLib::HWND parent) override;
    int32_t modify_bind_0(UiLib::HWND parent) override;
    int32_t modify_bind_1(UiLib::HWND parent) override;
    int32_t modify_bind_2(UiLib::HWND parent) override;

private:
    int32_t modify_bind(UiLib::HWND parent, int mode);

    file_trans::ifilexfer* transfer_ = nullptr;
    file_trans::isession* session_ = nullptr;
};

}  // namespace qel::popkit
