#pragma once

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

#include "sign_in_tree.h"
#include "uilib/event_center.h"

// The sign-in tree for the registration and password-reset pages: an account the sign-in knows
// with the password the page sets, the toolkit's lines (message boxes), and a count of the
// code-sent events (counted in the same delivery as the page's handler, so a count reached means
// the page has the code).
class RegisterFlowTree : public SignInTree {
protected:
    static constexpr const char* kNewPassword = "abcdef12";

    void SetUp() override;
    void TearDown() override;

    // The sign-in knows `account` as user `user` with kNewPassword.
    void add_account(const std::string& account, std::uint32_t user);
    // Counts event `id` from now on in codes_sent.
    void count_codes(std::int32_t id);
    bool toolkit_logged(const std::wstring& text);
    // The latest verification code the service issued to `to` ("reg:<account>", "reset:<account>").
    std::wstring issued_code(const std::string& to) const;

    int codes_sent = 0;

private:
    std::int32_t counted_ = 0;
    UiLib::EventHandler counter_ = [this](UiLib::EventArgs&) { ++codes_sent; };
    std::mutex toolkit_mutex_;
    std::vector<std::wstring> toolkit_lines_;
};
