#include "parlo_net/pack_result.h"

#include "parlo_core/log.h"

namespace parlo::network {
namespace {

constexpr int unknownCode = 60000;
constexpr char unknownText[] = "未识别的错误";

struct ResultRow {
    int result;
    int code;
    const char* text;  // null: the code has no text of its own
};

constexpr ResultRow resultTable[] = {
    {PACK_RESULT_SUCCESS, 200, nullptr},
    {PACK_RESULT_HOST_NOT_SET, 60001,
     "尚未调用 parlo::SDKInitIMService 接口设置IM服务器地址, 或者地址和端口有误!"},
    {PACK_RESULT_NOT_LOGGED_IN, 60010, "当前尚未进行登录, 需登录后再进行操作"},
    {PACK_RESULT_ALREADY_LOGGED_IN, 60021, "当前您已处于登录成功状态, 不允许重复登录"},
    {PACK_RESULT_OFFLINE_STATUS, 60010, "您当前处于离线状态，无法进行操作"},
    {PACK_RESULT_OFFLINE_LOGIN, 60010, "不允许使用离线状态进行登陆认证"},
    {PACK_RESULT_ENCRYPT_FAILED, 60101, "数据加密过程中出现错误"},
    {PACK_RESULT_DECRYPT_FAILED, 60101, "数据解密过程中出现错误"},
    {PACK_RESULT_RETRY_LIMIT, 60100, "重试次数达到上限, 网络可能连接异常"},
    {PACK_RESULT_NETWORK_ERROR, 60100, "网络错误"},
    {PACK_RESULT_TIMEOUT, 60100, "网络超时"},
    {PACK_RESULT_AUTH_ERROR, 60010, "用户认证信息出现错误"},
    {PACK_RESULT_PARSE_ERROR, 60101, "数据包解析出现异常"},
    {PACK_RESULT_2513, 60100, nullptr},
    {PACK_RESULT_WORKER_STOPPED, 60001,
     "当前工作线程已经停止, 请确认是否手动掉用过IMService::DisconnectLong()接口"},
    {PACK_RESULT_DB_WRITE_FAILED, 60002,
     "在发送请求数据之前可能因为数据库写入失败导致出错, 当前此操作并未通过网络进行发送"},
    {PACK_RESULT_CANCELLED, 60002, "此操作已被取消"},
};

const ResultRow* findRow(int result) {
    for (const ResultRow& row : resultTable)
        if (row.result == result) return &row;
    return nullptr;
}

}  // namespace

int PackResultArgs::getCode() const {
    const ResultRow* row = findRow(result);
    return row ? row->code : unknownCode;
}

std::string PackResultArgs::getMessage() const {
    const ResultRow* row = findRow(result);
    if (row && row->text) return row->text;
    PARLO_LOGW << "PackResult is unknown!! value: " << result;
    return unknownText;
}

}  // namespace parlo::network
