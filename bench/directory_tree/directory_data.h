#pragma once

// The real global data of the install tree (data.dll, recstore.dll and statebank.dll loaded as
// the host program loads them) under a small host, and the directory the benchmark fills it with:
// one enterprise of 50,000 members in 400 departments, up to five levels deep.
#include <cstdint>
#include <string>
#include <vector>

#include "dist_module.h"
#include "fake_host.h"

namespace directory_bench {

inline constexpr uint32_t kEnterprise = 7001;
inline constexpr uint32_t kFirstUser = 200001;
inline constexpr int kMembers = 50000;
inline constexpr int kDepartments = 400;
// The department opened in the second phase: 2,000 members of its own.
inline constexpr const wchar_t* kLargeDepartment = L"d1";
inline constexpr int kLargeMembers = 2000;
inline constexpr int kRootMembers = 20;

class global_data_host : public fake_host {
public:
    // Loads and registers the three modules with folders under `folder`; false with a message
    // on standard error when one does not.
    bool start(const std::wstring& folder);
    void stop();

    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* get_path(int32_t index) override;

private:
    std::wstring folder_, data_;
    bench::dist_module data_module_, recstore_, statebank_;
};

// A member's place in the directory as the benchmark made it.
struct member {
    uint32_t user_id;
    std::wstring department;
    int32_t sort_no;
};

// Fills the enterprise cache, the user list and the presence of every member; the members in
// the order made.
std::vector<member> fill_directory(qel::kx::imain& host);

}  // namespace directory_bench
