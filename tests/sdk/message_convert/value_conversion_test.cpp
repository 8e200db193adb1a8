#include <gtest/gtest.h>

#include "body_samples.h"
#include "parlo_message_convert/type_convertor.h"
#include "signed_in_user.h"

using namespace message_convert_test;
using parlo::common::TypeConvertor;

TEST(PresenceWord, PicksTheDeviceToShow) {
    constexpr uint32_t self = 10, other = 20;
    SignedInUser signedIn(self);
    const struct {
        uint32_t userId;
        uint32_t word;
        DeviceType device;
        IMStatus status;
    } cases[] = {
        {other, 0x000, DeviceType::Unknown, IMStatus::Offline},
        {other, 0x001, DeviceType::Windows, IMStatus::Online},
        {other, 0x031, DeviceType::Windows, IMStatus::Online},
        {other, 0x422, DeviceType::Windows, IMStatus::Busy},
        {other, 0x013, DeviceType::IOS, IMStatus::Online},
        {other, 0x203, DeviceType::Android, IMStatus::Busy},
        {other, 0x003, DeviceType::Windows, IMStatus::Away},
        {other, 0x400, DeviceType::Android, IMStatus::Offline},
        {self, 0x400, DeviceType::Android, IMStatus::Hidden},
        {other, 0x004, DeviceType::Windows, IMStatus::Offline},
        {self, 0x004, DeviceType::Windows, IMStatus::Hidden},
        {other, 0x0F0, DeviceType::IOS, static_cast<IMStatus>(15)},
        {other, 0x00F, DeviceType::Windows, static_cast<IMStatus>(15)},
        {other, 0xFFFFF013, DeviceType::IOS, IMStatus::Online},
        {other, 0xFFFFF000, DeviceType::Unknown, IMStatus::Offline},
    };
    for (const auto& c : cases) {
        const UserStatus status = TypeConvertor::From(c.userId, c.word);
        EXPECT_EQ(status.userId, c.userId);
        EXPECT_EQ(status.deviceType, c.device) << std::hex << c.word << " for " << std::dec << c.userId;
        EXPECT_EQ(status.status, c.status) << std::hex << c.word << " for " << std::dec << c.userId;
    }
}

TEST(EnumConversion, ValuesOutsideTheListAreLoggedAndGiveZero) {
    const struct {
        int32_t input;
        int32_t (*convert)(int32_t);
        int32_t expected;
        const char* line;  // empty: nothing logged
    } cases[] = {
        {4, [](int32_t v) { return int32_t(TypeConvertor::From(RecentSessionOption(v))); }, 4, ""},
        {5, [](int32_t v) { return int32_t(TypeConvertor::From(RecentSessionOption(v))); }, 0,
         "types::RecentSessionOption input is unknown!!! value: 5"},
        {3, [](int32_t v) { return int32_t(TypeConvertor::From(proto::ContactOption(v))); }, 3, ""},
        {-1, [](int32_t v) { return int32_t(TypeConvertor::From(proto::ContactOption(v))); }, 0,
         "proto::ContactOption input is unknown!!! value: -1"},
        {4, [](int32_t v) { return int32_t(TypeConvertor::From(IMStatus(v))); }, 4, ""},
        {-7, [](int32_t v) { return int32_t(TypeConvertor::From(IMStatus(v))); }, 0,
         "types::IMStatus unknown. status: -7"},
        {5, [](int32_t v) { return int32_t(TypeConvertor::From(IMStatus(v))); }, 0,
         "types::IMStatus unknown. status: 5"},
        {5, [](int32_t v) { return int32_t(TypeConvertor::From(proto::DeviceStatus(v))); }, 1, ""},
        {6, [](int32_t v) { return int32_t(TypeConvertor::From(proto::DeviceStatus(v))); }, 0,
         "proto::DeviceStatus unknown. status: 6"},
        // Device and message types travel as the same number, known or not.
        {8, [](int32_t v) { return int32_t(TypeConvertor::From(DeviceType(v))); }, 8, ""},
        {3, [](int32_t v) { return int32_t(TypeConvertor::From(proto::DeviceType(v))); }, 3, ""},
        {8, [](int32_t v) { return int32_t(TypeConvertor::From(MessageType(v))); }, 8, ""},
        {8, [](int32_t v) { return int32_t(TypeConvertor::From(proto::MessageType(v))); }, 8, ""},
    };
    for (const auto& c : cases) {
        parlo::log::CapturingAppender capture;
        EXPECT_EQ(c.convert(c.input), c.expected) << c.input << " " << c.line;
        const auto records = capture.records();
        if (*c.line == '\0') {
            EXPECT_TRUE(records.empty()) << c.input;
            continue;
        }
        ASSERT_EQ(records.size(), 1u) << c.line;
        EXPECT_EQ(records[0].severity, parlo::log::error);
        EXPECT_EQ(records[0].function, "parlo::common::TypeConvertor::From");
        EXPECT_EQ(records[0].message, c.line);
    }
}
