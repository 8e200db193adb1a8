#pragma once

#include <string>

#include "interface/imain.h"
#include "interface/ipemo_op.h"

namespace ferlo {

// Holds one reference of the global data's web configuration ("iweb_srv_ini_op" of the
// global-data module) and reads service addresses through it. Used by the login, main and
// update windows and the host core.
class web_srv_ini_op_helper {
public:
    web_srv_ini_op_helper() = default;
    ~web_srv_ini_op_helper() { reset(nullptr); }
    web_srv_ini_op_helper(const web_srv_ini_op_helper&) = delete;
    web_srv_ini_op_helper& operator=(const web_srv_ini_op_helper&) = delete;

    // Finds the interface through `main` (releasing one held before); false when it is missing.
    bool init(qel::kx::imain* main);
    // Holds `op` (its reference passes to the helper), releasing one held before.
    void reset(qel::glb::iweb_srv_ini_op* op);
    bool valid() const { return op_ != nullptr; }

    // The address configured under `key` with its macros expanded; `fallback` without the
    // interface.
    std::wstring get_url(const wchar_t* key, const wchar_t* fallback) const;

private:
    qel::glb::iweb_srv_ini_op* op_ = nullptr;
};

}  // namespace ferlo
