#include "statebank/common_data_mgr_impl.h"

#include <array>
#include <cwchar>
#include <utility>

#include "framework/version.h"
#include "interface/log_interface.h"
#include "winport/profile.h"

namespace statebank {
namespace {

using qel::kx::utility::parse_version;
using qel::kx::utility::version_parts;

std::string narrow_or_empty(const char* text) {
    return text ? text : "";
}

}  // namespace

common_data_mgr_impl::common_data_mgr_impl(qel::kx::imain* host, std::wstring program_folder)
    : manager(L"icommon_data_mgr"), host_(host), program_folder_(std::move(program_folder)) {
    if (!program_folder_.empty() && program_folder_.back() != L'/') program_folder_ += L'/';
}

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

std::wstring common_data_mgr_impl::get_min_version() {
    lock();
    std::wstring kept = min_version_;
    unlock();
    return kept;
}

std::wstring common_data_mgr_impl::get_latest_version() {
    lock();
    std::wstring kept = latest_version_;
    unlock();
    return kept;
}

std::wstring common_data_mgr_impl::get_local_version() {
    return winport::get_profile_string(L"VersionInfo", L"ver", L"", program_folder_ + L"Version.ini", 255);
}

bool common_data_mgr_impl::local_below(const std::wstring& kept) {
    return parse_version(get_local_version()) < parse_version(kept);
}

bool common_data_mgr_impl::has_newer_version() {
    return local_below(get_latest_version());
}

bool common_data_mgr_impl::needs_forced_update() {
    return local_below(get_min_version());
}

bool common_data_mgr_impl::can_update_new_ver(const wchar_t* target) {
    if (!target) {
        QEL_LOG_INFO(
            L"qel::glb::common_data_mgr_impl::can_update_new_ver(LPCTSTR targetVersion) targetVersion is "
            L"null!");
        return true;
    }
    if (parse_version(target) < parse_version(get_latest_version())) {
        QEL_LOG_INFO(
            L"qel::glb::common_data_mgr_impl::can_update_new_ver(LPCTSTR targetVersion) targetVersion=%ls!",
            target);
        return false;
    }
    return true;
}

// Compared as numbers like the other checks: a text comparison would put "9.0.0.1" after
// "10.0.0.0" and miss a forced update.
int32_t common_data_mgr_impl::get_update_state() {
    const version_parts local = parse_version(get_local_version());
    if (local < parse_version(get_min_version())) return 1;
    if (local < parse_version(get_latest_version())) return 2;
    return 0;
}

void common_data_mgr_impl::set_update_content(const wchar_t* version, const wchar_t* content) {
    if (!version || !*version || !content || !*content) return;
    lock();
    update_content_[version] = content;
    unlock();
}

std::wstring common_data_mgr_impl::get_update_content(const wchar_t* version) {
    std::wstring content;
    lock();
    if (auto found = update_content_.find(version ? version : L""); found != update_content_.end())
        content = found->second;
    unlock();
    return content;
}

template <class Value>
Value common_data_mgr_impl::read_kept(Value common_data_mgr_impl::*field) {
    lock();
    qel::kx::interface_lock guard(this);
    return this->*field;
}

template <class Value>
void common_data_mgr_impl::write_kept(Value common_data_mgr_impl::*field, Value value) {
    lock();
    qel::kx::interface_lock guard(this);
    this->*field = std::move(value);
}

void common_data_mgr_impl::set_narrow_a(const char* text) {
    write_kept(&common_data_mgr_impl::narrow_a_, narrow_or_empty(text));
}

void common_data_mgr_impl::set_int_a(int32_t value) {
    write_kept(&common_data_mgr_impl::int_a_, value);
}

void common_data_mgr_impl::set_narrow_b(const char* text) {
    write_kept(&common_data_mgr_impl::narrow_b_, narrow_or_empty(text));
}

void common_data_mgr_impl::set_narrow_c(const char* text) {
    write_kept(&common_data_mgr_impl::narrow_c_, narrow_or_empty(text));
}

std::string common_data_mgr_impl::get_narrow_a() {
    return read_kept(&common_data_mgr_impl::narrow_a_);
}

int32_t common_data_mgr_impl::get_int_a() {
    return read_kept(&common_data_mgr_impl::int_a_);
}

std::string common_data_mgr_impl::get_narrow_b() {
    return read_kept(&common_data_mgr_impl::narrow_b_);
}

std::string common_data_mgr_impl::get_narrow_c() {
    return read_kept(&common_data_mgr_impl::narrow_c_);
}

}  // namespace statebank
