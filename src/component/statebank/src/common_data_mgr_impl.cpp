#include "statebank/common_data_mgr_impl.h"

#include <array>
#include <cstdint>
#include <cwchar>

#include "winport/profile.h"

namespace statebank {
namespace {

using version_parts = std::array<unsigned short, 4>;

// The four numbers of a version text; parts that cannot be read count as 0.
version_parts parts_of(const std::wstring& text) {
    version_parts parts{};
    std::swscanf(text.c_str(), L"%hu.%hu.%hu.%hu", &parts[0], &parts[1], &parts[2], &parts[3]);
    return parts;
}

}  // namespace

common_data_mgr_impl::common_data_mgr_impl(std::wstring program_folder)
    : manager(L"icommon_data_mgr"), program_folder_(std::move(program_folder)) {}

void common_data_mgr_impl::set_min_version(const wchar_t* version) {
    lock();
    min_version_ = version ? version : L"";
    unlock();
}

void common_data_mgr_impl::set_latest_version(const wchar_t* version) {
    lock();
    latest_version_ = version ? version : L"";
    unlock();
}

std::wstring common_data_mgr_impl::get_local_version() const {
    return winport::get_profile_string(L"VersionInfo", L"ver", L"", program_folder_ + L"Version.ini", 255);
}

bool common_data_mgr_impl::local_below(const std::wstring& kept) {
    return parts_of(get_local_version()) < parts_of(kept);
}

bool common_data_mgr_impl::has_newer_version() {
    lock();
    const std::wstring latest = latest_version_;
    unlock();
    return local_below(latest);
}

bool common_data_mgr_impl::needs_forced_update() {
    lock();
    const std::wstring minimum = min_version_;
    unlock();
    return local_below(minimum);
}

}  // namespace statebank
