#pragma once

#include <string>

namespace parlo::network {

// How a session pack ended. Codes outside this list map to the unknown result.
enum PackResult : int {
    PACK_RESULT_SUCCESS = 200,
    PACK_RESULT_HOST_NOT_SET = 2501,
    PACK_RESULT_NOT_LOGGED_IN = 2502,
    PACK_RESULT_ALREADY_LOGGED_IN = 2503,
    PACK_RESULT_OFFLINE_STATUS = 2504,
    PACK_RESULT_OFFLINE_LOGIN = 2505,
    PACK_RESULT_ENCRYPT_FAILED = 2506,
    PACK_RESULT_DECRYPT_FAILED = 2507,
    PACK_RESULT_RETRY_LIMIT = 2508,
    PACK_RESULT_NETWORK_ERROR = 2509,
    PACK_RESULT_TIMEOUT = 2510,
    PACK_RESULT_AUTH_ERROR = 2511,
    PACK_RESULT_PARSE_ERROR = 2512,
    PACK_RESULT_2513 = 2513,
    PACK_RESULT_WORKER_STOPPED = 2514,
    PACK_RESULT_DB_WRITE_FAILED = 2515,
    PACK_RESULT_CANCELLED = 2800,
};

// A pack queued under the id of a pack that has not completed yet ends at once with this code;
// it lies outside the table on purpose, so its caller sees the unknown result.
inline constexpr int PACK_RESULT_REQID_IN_USE = 2516;

// A pack's result as the request sees it: the SDK result code and its UTF-8 text.
struct PackResultArgs {
    int result = PACK_RESULT_SUCCESS;

    int getCode() const;
    // Codes without a text of their own (200 among them) log a warning and give "未识别的错误".
    std::string getMessage() const;
};

}  // namespace parlo::network
