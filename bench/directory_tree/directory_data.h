#pragma once

// The real global data of the install tree (data.dll, recstore.dll and statebank.dll loaded as
// the host program loads them) under a small host, and the directories the benchmark fills it
// with: one enterprise in 400 departments up to five levels deep, of 5,000 or 50,000 members,
// a fifth of them in one department.
#include <cstdint>
#include <string>
#include <vector>

#include "dist_module.h"
#include "fake_host.h"

namespace directory_bench {

inline constexpr uint32_t kEnterprise = 7001;
inline constexpr uint32_t kFirstUser = 200001;
inline constexpr int kDepartments = 400;
// The department opened in the second phase: a fifth of the members (10,000 of 50,000).
inline constexpr const wchar_t* kLargeDepartment = L"d1";
inline constexpr int kRootMembers = 20;

// One size of the directory.
struct directory_size {
    int members;
    int large_members;
};
inline constexpr directory_size kSizes[] = {{5000, 1000}, {50000, 10000}};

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

// Fills the enterprise cache (the enterprise made anew), the user list and the presence of every
// member; the members in the order made.
std::vector<member> fill_directory(qel::kx::imain& host, directory_size size);

}  // namespace directory_bench
