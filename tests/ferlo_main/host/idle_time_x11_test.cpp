// On an X server the idle time is the server's own, through its screen-saver extension, whose
// library the first query opens.
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "ferlo_host/idle_time.h"

namespace {

TEST(IdleTimeX11, TheXServerAnswersThroughItsScreenSaverExtension) {
    int argc = 0;
    QGuiApplication application(argc, nullptr);
    ASSERT_EQ(QGuiApplication::platformName().toStdString(), "xcb");
    const std::optional<uint64_t> idle = ferlo::x_server_idle_milliseconds();
    ASSERT_TRUE(idle.has_value());
    // The private server started with this test.
    EXPECT_LT(*idle, 10u * 60 * 1000);
    EXPECT_GE(ferlo::user_idle_milliseconds(), *idle);
}

}  // namespace
