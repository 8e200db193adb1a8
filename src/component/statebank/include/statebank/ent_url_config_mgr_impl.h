#pragma once

#include <map>
#include <string>

#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

// URL texts per enterprise, memory only; entries are never removed while the module lives.
class ent_url_config_mgr_impl : public manager<qel::glb::ient_url_config_mgr> {
public:
    ent_url_config_mgr_impl() : manager(L"ient_url_config_mgr") {}

    void set_url(uint32_t ent_id, const wchar_t* key, const wchar_t* value) override;
    const wchar_t* get_url(uint32_t ent_id, const wchar_t* key) override;

private:
    std::map<uint32_t, std::map<std::wstring, std::wstring>> urls_;
};

}  // namespace statebank
