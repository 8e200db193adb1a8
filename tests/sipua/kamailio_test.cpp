// Registration against Debian's kamailio as the registrar, started as the local service starts it.

#include <gtest/gtest.h>
#include <string>

#include "sipua/sip_api_impl.h"
#include "temp_folder.h"
#include "voip_registrar.h"
#include "wait_for.h"

namespace {

using namespace std::chrono_literals;

class SipKamailio : public ::testing::Test {
protected:
    // A failed ASSERT here skips the test body, but gtest still runs TearDown, so both stop()
    // calls must cope with a start that failed or never happened. The tests take the port from
    // registrar.port(), not from the 0 passed here.
    void SetUp() override {
        std::string error;
        ASSERT_TRUE(registrar.start(0, folder_ / "registrar", error)) << error << registrar.output();
        const sipua::sip_start_config config{0, nullptr};
        ASSERT_TRUE(api.start(&config));
    }
    void TearDown() override {
        api.stop();
        registrar.stop();
    }

    // The first event of `handle`, waiting up to `limit`.
    bool event_of(uint32_t handle, sipua::sip_event& event, std::chrono::milliseconds limit = 5000ms) {
        // Events of other handles are consumed and dropped while waiting, so collect them first if
        // a test needs them. When this returns false, `event` may still hold one of those, so
        // check the result before reading it.
        return wait_for([&] { return api.get_event(&event, 100) && uint32_t(event.handle) == handle; },
                        limit);
    }

    // Members are destroyed in reverse order, so the folder the registrar was started in outlives
    // both the registrar and the api.
    TempFolder folder_;
    devservice::VoipRegistrar registrar;
    sipua::sip_api_impl api;
};

TEST_F(SipKamailio, TheRightPasswordRegistersAndTheLocationShowsTheUser) {
    ASSERT_TRUE(registrar.set_password("alice", "s3cret"));
    const sipua::sip_account account{"alice", "s3cret", 0, 0, "127.0.0.1", registrar.port(), 60};
    const uint32_t handle = api.register_account(&account);
    // A non-zero handle only means the request was taken on; the outcome comes later as an event.
    ASSERT_NE(handle, 0u);
    sipua::sip_event event{};
    ASSERT_TRUE(event_of(handle, event)) << registrar.output();
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTERED) << registrar.output();
    EXPECT_NE(registrar.locations().find("alice"), std::string::npos) << registrar.locations();
    sipua::sip_status status{};
    ASSERT_TRUE(api.get_line_respond(handle, &status));
    EXPECT_EQ(status.code, 200);
}

TEST_F(SipKamailio, AWrongPasswordFailsWithKamailiosCode) {
    ASSERT_TRUE(registrar.set_password("bob", "right"));
    const sipua::sip_account account{"bob", "wrong", 0, 0, "127.0.0.1", registrar.port(), 60};
    const uint32_t handle = api.register_account(&account);
    sipua::sip_event event{};
    ASSERT_TRUE(event_of(handle, event)) << registrar.output();
    EXPECT_EQ(event.kind, sipua::SIP_EVENT_REGISTER_FAILED);
    sipua::sip_status status{};
    ASSERT_TRUE(api.get_line_respond(handle, &status));
    // Digest registration normally begins with a 401 challenge; the line must report the final
    // answer instead.
    EXPECT_EQ(status.code, 403);
    EXPECT_STREQ(status.reason, "Forbidden");
    EXPECT_EQ(registrar.locations().find("bob"), std::string::npos);
}

}  // namespace
