// The relay setting's parts and the relay password, checked against Python's hashlib and base64.

#include <array>
#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "callpad/relay_setting.h"
#include "temp_folder.h"

namespace qel::callpad {
namespace {

// The password as Python computes it: Base64 of the run of the MD5 hex digits.
std::string python_relay_password(const std::string& user, unsigned run) {
    // The user text travels as hex digits, "a.b" as "612e62", so the shell sees no character it
    // would interpret. The loop's unsigned char keeps bytes above 0x7f from giving a negative
    // index.
    std::string hex;
    for (unsigned char c : user) {
        static const char digits[] = "0123456789abcdef";
        hex += digits[c >> 4];
        hex += digits[c & 15];
    }
    const std::string command = "python3 -c \"import hashlib,base64,sys\nd=hashlib.md5(bytes.fromhex(sys.argv[1]))."
                                "hexdigest()\nprint(base64.b64encode(d[" +
                                std::to_string(run) + ":" + std::to_string(run + 16) +
                                "].encode()).decode())\" '" + hex + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    std::array<char, 128> line{};
    // An empty result stands for a failed run of Python; it cannot equal the 24-character
    // password, so the comparison fails rather than passes unnoticed.
    if (!pipe || !fgets(line.data(), line.size(), pipe.get())) return {};
    std::string text(line.data());
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
    return text;
}

TEST(CallpadRelay, SettingTextsGiveTheirPoliciesHostPortAndUser) {
    struct setting_case {
        const wchar_t* text;
        uint16_t video, audio;
        const wchar_t* host;
        uint16_t port;
        const wchar_t* user;
    };
    // A prefix gives the video policy first, then the audio one; 3 is the result where the prefix
    // is absent or 0. The user keeps host and port together but loses the prefix.
    const setting_case cases[] = {
        {L"a.b:3478", 3, 3, L"a.b", 3478, L"a.b:3478"},
        {L"2@1@a.b:3478", 2, 1, L"a.b", 3478, L"a.b:3478"},
        {L"0@0@a.b:3478", 3, 3, L"a.b", 3478, L"a.b:3478"},
        {L"@@", 3, 3, L"", 0, L""},
        {L"x@y", 3, 3, L"", 0, L""},
        {L"", 3, 3, L"", 0, L""},
        {L"a.b", 3, 3, L"a.b", 0, L"a.b"},
        {L"4@5@127.0.0.1:18775", 4, 5, L"127.0.0.1", 18775, L"127.0.0.1:18775"},
    };
    for (const setting_case& c : cases) {
        const relay_setting s = parse_relay_setting(c.text);
        EXPECT_EQ(s.video_policy, c.video) << c.text;
        EXPECT_EQ(s.audio_policy, c.audio) << c.text;
        EXPECT_EQ(s.host, c.host) << c.text;
        EXPECT_EQ(s.port, c.port) << c.text;
        EXPECT_EQ(s.user, c.user) << c.text;
    }
}

TEST(CallpadRelay, ThePasswordIsTheSharedDerivationOfTheUserText) {
    // An MD5 has 32 hex digits, so 16 is the last start that leaves a full run of 16.
    for (const unsigned run : {0u, 8u, 16u}) {
        const std::string password = relay_password("127.0.0.1:3478", run);
        // 16 characters fill six Base64 groups of three bytes, the last one padded: 6 * 4 = 24.
        EXPECT_EQ(password.size(), 24u);
        EXPECT_EQ(password, python_relay_password("127.0.0.1:3478", run)) << run;
    }
    EXPECT_NE(relay_password("a.b:3478", 8), relay_password("a.b:3479", 8));

    TempFolder folder;
    EXPECT_EQ(relay_password_run(folder.path().wstring()), default_password_run) << "no file: the default";
    // The temporary stream closes at the end of the statement, so the file is complete before the
    // next line reads it.
    std::ofstream(folder / "callpad.ini") << "[relay]\npassword_run=12\n";
    EXPECT_EQ(relay_password_run(folder.path().wstring()), 12u);
    std::ofstream(folder / "callpad.ini") << "[relay]\npassword_run=17\n";
    // 17 + 16 = 33 passes the 32 digits, whereas 12 + 16 = 28 fits.
    EXPECT_EQ(relay_password_run(folder.path().wstring()), default_password_run) << "no 16-character run there";
}

}  // namespace
}  // namespace qel::callpad
