#pragma once

#include <atomic>
#include <map>
#include <set>
#include <string>

#include "interface/directory_interface.h"
#include "statebank/manager.h"

namespace statebank {

// The signed-in user's authority entries, under the manager's lock; the two switches are single
// flags the SDK's threads set while the UI thread reads them, so they are atomic.
class user_auth_mgr_impl : public manager<qel::glb::iuser_auth_mgr> {
public:
    user_auth_mgr_impl() : manager(L"iuser_auth_mgr") {}

    bool has_auth(int32_t key, const wchar_t* text) override;
    void remove_auth(int32_t key) override;
    void set_auth(int32_t key, const wchar_t* text, int32_t level) override;
    uint32_t get_auth_flag() override { return auth_flag_; }
    void set_auth_flag(bool value) override { auth_flag_ = value ? 1 : 0; }
    bool is_auth_level_high() override;
    void set_auth_value(bool value) override { auth_switch_ = value ? 1 : 0; }

private:
    // Level 4 grants only the texts of its set; other levels grant everything above 0.
    static constexpr int32_t kLevelByText = 4;

    struct entry {
        int32_t level = 0;
        std::set<std::wstring> texts;
    };

    std::map<int32_t, entry> entries_;
    std::atomic<uint32_t> auth_flag_{1};
    std::atomic<uint8_t> auth_switch_{0};
};

}  // namespace statebank
