#pragma once

#include <string>

#include "interface/ipemo_op.h"
#include "statebank/manager.h"

namespace statebank {

// The client versions the service reports, compared with the installed one. The kept texts are
// read and written under the manager's own lock.
class common_data_mgr_impl : public manager<qel::glb::icommon_data_mgr> {
public:
    // `program_folder` ends with "/"; its Version.ini gives the local version.
    explicit common_data_mgr_impl(std::wstring program_folder);

    void set_min_version(const wchar_t* version) override;
    void set_latest_version(const wchar_t* version) override;
    bool has_newer_version() override;
    bool needs_forced_update() override;

    // "ver" of section "VersionInfo" of the program folder's Version.ini; empty when absent.
    std::wstring get_local_version() const;

private:
    // Local version below `kept` (read under the lock).
    bool local_below(const std::wstring& kept);

    std::wstring program_folder_;
    std::wstring min_version_;
    std::wstring latest_version_ = L"0";
};

}  // namespace statebank
