#pragma once

#include <string>

#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

// Seventeen string ids with their keys; every text stays empty, since no language file format
// is defined: `load` only forms the file's path.
class global_res_string_mgr : public manager<qel::glb::iglobal_res_string_mgr> {
public:
    explicit global_res_string_mgr(std::wstring program_folder)
        : manager(L"iglobal_res_string_mgr"), program_folder_(std::move(program_folder)) {}

    bool load(const wchar_t* language) override;
    const wchar_t* get_string(int32_t id) override;
    // The language file `load` named last.
    const std::wstring& language_file() const { return language_file_; }

private:
    std::wstring program_folder_;
    std::wstring language_file_;
};

}  // namespace statebank
