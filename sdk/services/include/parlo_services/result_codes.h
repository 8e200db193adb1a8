#pragma once

#include <cstdint>

namespace parlo::service {

// The SDK's own result codes; a request's result carries them or the service's code.
inline constexpr int32_t RESULT_SUCCESS = 200;
inline constexpr int32_t RESULT_UNKNOWN_ERROR = 60000;
inline constexpr int32_t RESULT_MODULE_DISABLED = 60001;
inline constexpr int32_t RESULT_CANCELLED = 60002;
inline constexpr int32_t RESULT_NOT_LOGGED_IN = 60010;
inline constexpr int32_t RESULT_ALREADY_LOGGED_IN = 60021;
inline constexpr int32_t RESULT_NETWORK_ERROR = 60100;
inline constexpr int32_t RESULT_DATA_ERROR = 60101;
inline constexpr int32_t RESULT_DB_ERROR = 60200;

// The text of a cancellation, UTF-8.
inline constexpr char cancelledMessage[] = "操作已取消";
// The text of a completion whose rows a failed commit took back (with RESULT_DB_ERROR), UTF-8.
inline constexpr char notStoredMessage[] = "消息保存失败, 数据库异常!";

}  // namespace parlo::service
