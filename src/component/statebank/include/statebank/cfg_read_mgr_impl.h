#pragma once

#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

// The deployment's switches and limits: built values at construction, then what the UI settings
// database holds (with the store's read defaults) once read_ui_cfg ran.
class cfg_read_mgr_impl : public manager<qel::glb::icfg_read_mgr> {
public:
    cfg_read_mgr_impl();
    bool read_ui_cfg() override;

private:
    qel::kx::str_impl check_url_text_;
    qel::kx::str_impl qel_pwd_text_;
    qel::kx::str_impl office_text_;
};

}  // namespace statebank
