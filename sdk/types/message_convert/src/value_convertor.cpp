#include "parlo_base/account_mgr.h"
#include "parlo_core/log.h"
#include "parlo_message_convert/type_convertor.h"

namespace parlo::common {

namespace {

// 0..4 on both sides of the session options and the statuses.
constexpr int32_t lastSharedValue = 4;
constexpr int32_t deviceStatusAlsoOnline = 5;

bool isShared(int32_t value) {
    return value >= 0 && value <= lastSharedValue;
}

}  // namespace

proto::ContactOption TypeConvertor::From(types::RecentSessionOption option) {
    const auto value = static_cast<int32_t>(option);
    if (isShared(value)) return static_cast<proto::ContactOption>(value);
    PARLO_LOGE << "types::RecentSessionOption input is unknown!!! value: " << value;
    return proto::ContactOption_Unknown;
}

types::RecentSessionOption TypeConvertor::From(proto::ContactOption option) {
    const auto value = static_cast<int32_t>(option);
    if (isShared(value)) return static_cast<types::RecentSessionOption>(value);
    PARLO_LOGE << "proto::ContactOption input is unknown!!! value: " << value;
    return types::RecentSessionOption::Unknown;
}

proto::DeviceStatus TypeConvertor::From(types::IMStatus status) {
    const auto value = static_cast<int32_t>(status);
    if (isShared(value)) return static_cast<proto::DeviceStatus>(value);
    PARLO_LOGE << "types::IMStatus unknown. status: " << value;
    return proto::DeviceStatus_0;
}

types::IMStatus TypeConvertor::From(proto::DeviceStatus status) {
    const auto value = static_cast<int32_t>(status);
    if (isShared(value)) return static_cast<types::IMStatus>(value);
    if (value == deviceStatusAlsoOnline) return types::IMStatus::Online;
    PARLO_LOGE << "proto::DeviceStatus unknown. status: " << value;
    return types::IMStatus::Offline;
}

proto::DeviceType TypeConvertor::From(types::DeviceType type) {
    return static_cast<proto::DeviceType>(static_cast<int32_t>(type));
}

types::DeviceType TypeConvertor::From(proto::DeviceType type) {
    return static_cast<types::DeviceType>(static_cast<int32_t>(type));
}

proto::MessageType TypeConvertor::From(types::MessageType type) {
    return static_cast<proto::MessageType>(static_cast<int32_t>(type));
}

types::MessageType TypeConvertor::From(proto::MessageType type) {
    return static_cast<types::MessageType>(static_cast<int32_t>(type));
}

// Preference: Windows online or busy, then any iOS state, then any Android state, then any other
// Windows state. States 5 to 15 are not interpreted.
types::UserStatus TypeConvertor::From(uint32_t userId, uint32_t presenceWord) {
    const uint32_t windows = presenceWord & 0xF;
    const uint32_t ios = (presenceWord >> 4) & 0xF;
    const uint32_t android = (presenceWord >> 8) & 0xF;
    const auto status = [userId](types::DeviceType device, uint32_t state) {
        return types::UserStatus{userId, device, static_cast<types::IMStatus>(state)};
    };
    if (windows == 1 || windows == 2) return status(types::DeviceType::Windows, windows);

    types::UserStatus shown =
        status(windows ? types::DeviceType::Windows : types::DeviceType::Unknown, windows);
    if (ios)
        shown = status(types::DeviceType::IOS, ios);
    else if (android)
        shown = status(types::DeviceType::Android, android);
    const bool someoneElse = userId != static_cast<uint32_t>(manager::accountMgr.getUserId());
    if (someoneElse && shown.status == types::IMStatus::Hidden) shown.status = types::IMStatus::Offline;
    return shown;
}

}  // namespace parlo::common
