#pragma once

#include <cstdint>

namespace qelconf {

// Result codes of the session and its line.
inline constexpr std::int32_t CONF_ERR_PROTOCOL = 4105;
inline constexpr std::int32_t CONF_ERR_TIMEOUT = 4114;
inline constexpr std::int32_t CONF_ERR_DISCONNECTED = 4115;

// Socket errors are reported with the numbers the session's callers know (the Winsock numbering).
inline constexpr std::int32_t SOCK_ERR_WOULD_BLOCK = 10035;
inline constexpr std::int32_t SOCK_ERR_IN_PROGRESS = 10036;
inline constexpr std::int32_t SOCK_ERR_ALREADY = 10037;
inline constexpr std::int32_t SOCK_ERR_ADDRESS_NOT_AVAILABLE = 10049;
inline constexpr std::int32_t SOCK_ERR_NETWORK_DOWN = 10050;
inline constexpr std::int32_t SOCK_ERR_NETWORK_UNREACHABLE = 10051;
inline constexpr std::int32_t SOCK_ERR_CONNECTION_ABORTED = 10053;
inline constexpr std::int32_t SOCK_ERR_CONNECTION_RESET = 10054;
inline constexpr std::int32_t SOCK_ERR_NO_BUFFERS = 10055;
inline constexpr std::int32_t SOCK_ERR_IS_CONNECTED = 10056;
inline constexpr std::int32_t SOCK_ERR_TIMED_OUT = 10060;
inline constexpr std::int32_t SOCK_ERR_CONNECTION_REFUSED = 10061;
inline constexpr std::int32_t SOCK_ERR_HOST_UNREACHABLE = 10065;

// The socket error number of an errno value (10000 + errno for one without a counterpart).
std::int32_t socket_error_of(int error_number);

}  // namespace qelconf
