/*
 * Pins the tables that turn a pack's numeric result into the code and text callers receive, and a
 * command id into its printable name. Values missing from a table must still give a defined
 * answer, and for results that answer is logged as a warning.
 */
#include "parlo_net/pack_result.h"

#include <gtest/gtest.h>
#include <string>

#include "parlo_core/log_capture.h"
#include "parlo_net/session_pack.h"

namespace {

using parlo::network::PackResultArgs;

// Code and text are looked up separately: 2513 has its own code, 60100, yet falls back to the
// unknown text.
struct ResultCase {
    int result;
    int code;
    std::string message;
    bool warns;  // the text is the unknown one, with a warning line
};

TEST(PackResultArgs, MapsEveryPackResultToItsCodeAndText) {
    const ResultCase cases[] = {
        {200, 200, "未识别的错误", true},
        {2501, 60001, "尚未调用 parlo::SDKInitIMService 接口设置IM服务器地址, 或者地址和端口有误!", false},
        {2504, 60010, "您当前处于离线状态，无法进行操作", false},
        {2508, 60100, "重试次数达到上限, 网络可能连接异常", false},
        {2510, 60100, "网络超时", false},
        {2512, 60101, "数据包解析出现异常", false},
        {2513, 60100, "未识别的错误", true},
        {2514, 60001, "当前工作线程已经停止, 请确认是否手动掉用过IMService::DisconnectLong()接口", false},
        {2515, 60002, "在发送请求数据之前可能因为数据库写入失败导致出错, 当前此操作并未通过网络进行发送",
         false},
        {2800, 60002, "此操作已被取消", false},
        {12345, 60000, "未识别的错误", true},
        {parlo::network::PACK_RESULT_REQID_IN_USE, 60000, "未识别的错误", true},
    };
    for (const ResultCase& c : cases) {
        SCOPED_TRACE(c.result);
        // A new appender for each case keeps earlier warnings out of the count.
        parlo::log::CapturingAppender log;
        const PackResultArgs args{c.result};
        EXPECT_EQ(args.getCode(), c.code);
        EXPECT_EQ(args.getMessage(), c.message);
        const std::string warning = "PackResult is unknown!! value: " + std::to_string(c.result);
        // Exactly one line although both getters ran, so only one of them may log. The assertion
        // also guards the index below.
        ASSERT_EQ(log.records().size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(log.records()[0].message, warning);
            EXPECT_EQ(log.records()[0].severity, parlo::log::warning);
        }
    }
}

TEST(CommandName, NamesKnownIdsAndPrintsOthersAsUnrecognised) {
    EXPECT_EQ(parlo::network::commandName(0), "CID_Unknown");
    EXPECT_EQ(parlo::network::commandName(16), "CID_Login");
    EXPECT_EQ(parlo::network::commandName(83), "CID_KickoutNotify");
    EXPECT_EQ(parlo::network::commandName(25), "未识别值: 25");
    // The largest 32-bit id must print unsigned, not as -1.
    EXPECT_EQ(parlo::network::commandName(4294967295u), "未识别值: 4294967295");
}

}  // namespace
