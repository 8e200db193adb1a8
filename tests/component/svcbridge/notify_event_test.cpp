// Posting host events for the result handlers.
#include <gtest/gtest.h>
#include <vector>

#include "bridge_log.h"
#include "fake_host.h"
#include "svcbridge/bridge_state.h"

namespace {

struct Posted {
    int32_t type, id;
    intptr_t wparam, lparam;
};

TEST(NotifyEvent, LogsTheWatchedEventsBeforeDispatchAndDropsEventsWithoutHost) {
    svcbridge_test::BridgeLog log;
    fake_host host;
    std::vector<Posted> posted;
    // Runs inside notify_event, on the spot, so a log count taken here shows what had been written
    // by the time of dispatch.
    host.set_event_sink(
        [&](int32_t type, int32_t id, intptr_t wparam, intptr_t lparam, qel::kx::event_param*) {
            // The line is written before the host sees the event.
            if (id == 24177) {
                EXPECT_EQ(log.count(L"notify_event ev=WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS"), 1);
            }
            posted.push_back({type, id, wparam, lparam});
        });
    qel::pub::bridgeState().host = &host;

    const struct {
        int32_t id;
        const wchar_t* line;  // null: nothing logged
    } cases[] = {
        {22231, L"notify_event ev=WM_GLB_IM2UI_IM_DISCNNT"},
        {22230, L"notify_event ev=WM_GLB_IM2UI_IM_REG_RET"},
        {24177, L"notify_event ev=WM_GLB_SVCBRIDGE_GET_CONFIG_BEFORE_LOGIN_SUCCESS"},
        {24241, L"notify_event ev=WM_GLB_SVCBRIDGE_GET_MY_INFO_SUCCESS"},
        {24178, nullptr},
    };
    for (const auto& c : cases) {
        qel::pub::notify_event(0, c.id, 1, 2, nullptr);
        ASSERT_FALSE(posted.empty());
        EXPECT_EQ(posted.back().id, c.id);
        EXPECT_EQ(posted.back().wparam, 1);
        EXPECT_EQ(posted.back().lparam, 2);
        if (c.line) {
            EXPECT_EQ(log.count(std::wstring(L"271 ") + c.line), 1) << c.line;
        }
    }
    // Five events give four lines, because 24178 reaches the host without being logged. The count
    // of the bare prefix would also catch a line for it, whatever name it carried.
    EXPECT_EQ(log.count(L"notify_event"), 4);
    EXPECT_EQ(posted.size(), 5u);

    // The bridge state outlives this test while fake_host is a local, so the pointer is cleared
    // here. The same step sets up the case without a host, in which the event is dropped and
    // posted stays at five.
    qel::pub::bridgeState().host = nullptr;
    qel::pub::notify_event(0, 24177, 1, 0, nullptr);
    EXPECT_EQ(posted.size(), 5u);
}

}  // namespace
