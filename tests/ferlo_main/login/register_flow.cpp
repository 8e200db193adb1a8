#include "register_flow.h"

#include "ferlo_core/event_centers.h"
#include "framework/text.h"
#include "uilib/log.h"
#include "uilib/message_box.h"

void RegisterFlowTree::SetUp() {
    SignInTree::SetUp();
    UiLib::MessageBoxW::SetUnattendedAnswer(-1);
    UiLib::SetLogSink([this](const std::wstring& line) {
        std::lock_guard<std::mutex> lock(toolkit_mutex_);
        toolkit_lines_.push_back(line);
    });
}

void RegisterFlowTree::TearDown() {
    if (counted_ != 0)
        ferlo::get_login_event_center().RemoveEvent(static_cast<UiLib::UINT>(counted_), &counter_);
    UiLib::SetLogSink({});
    SignInTree::TearDown();
}

void RegisterFlowTree::add_account(const std::string& account, std::uint32_t user) {
    loopback::SignInAccount made;
    made.account = account;
    made.password = kNewPassword;
    made.salt = "salt-of-" + account;
    made.challenge = "challenge-of-" + account;
    made.session = {user, "token-of-" + std::to_string(user) + "-abcdef",
                    "privatekey-" + std::to_string(user)};
    services.desk->add(made);
    services.accounts->add(made.session);
}

void RegisterFlowTree::count_codes(std::int32_t id) {
    counted_ = id;
    ferlo::get_login_event_center().RegisterEvent(static_cast<UiLib::UINT>(id), &counter_);
}

bool RegisterFlowTree::toolkit_logged(const std::wstring& text) {
    std::lock_guard<std::mutex> lock(toolkit_mutex_);
    for (const std::wstring& line : toolkit_lines_)
        if (line.find(text) != std::wstring::npos) return true;
    return false;
}

std::wstring RegisterFlowTree::issued_code(const std::string& to) const {
    std::wstring code;
    for (const loopback::IssuedCode& issued : services.desk->issued())
        if (issued.to == to) code = qel::kx::utility::utf8_to_wide(issued.verification_code);
    return code;
}
