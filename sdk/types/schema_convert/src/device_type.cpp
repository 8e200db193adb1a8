#include "parlo_core/log.h"
#include "parlo_schema_convert/schema_convertor.h"

namespace parlo::common {

namespace {

using RpcDevice = rpc::shared::DeviceType;

void logUnknownDeviceType(int32_t value) {
    PARLO_LOG_AS(log::fatal, "parlo::common::from") << "无法识别的设备类型: " << value;
}

}  // namespace

types::DeviceType from(const RpcDevice::type& type) {
    switch (type) {
        case RpcDevice::DEVICE_TYPE_NULL:
            return types::DeviceType::Unknown;
        case RpcDevice::DEVICE_TYPE_WINDOWS:
            return types::DeviceType::Windows;
        case RpcDevice::DEVICE_TYPE_IOS:
            return types::DeviceType::IOS;
        case RpcDevice::DEVICE_TYPE_ANDRIOD:
            return types::DeviceType::Android;
        default:
            logUnknownDeviceType(type);
            return types::DeviceType::Unknown;
    }
}

RpcDevice::type from(const types::DeviceType& type) {
    switch (type) {
        case types::DeviceType::Unknown:
            return RpcDevice::DEVICE_TYPE_NULL;
        case types::DeviceType::Windows:
            return RpcDevice::DEVICE_TYPE_WINDOWS;
        case types::DeviceType::IOS:
            return RpcDevice::DEVICE_TYPE_IOS;
        case types::DeviceType::Android:
            return RpcDevice::DEVICE_TYPE_ANDRIOD;
        default:
            logUnknownDeviceType(static_cast<int32_t>(type));
            return RpcDevice::DEVICE_TYPE_NULL;
    }
}

}  // namespace parlo::common
