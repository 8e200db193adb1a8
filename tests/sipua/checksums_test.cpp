// CRC-32 and MD5 against Python's zlib and hashlib over the same inputs.

#include "sipua/checksums.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "rfc1321_suite.h"

namespace {

std::string hex_of(const std::string& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string hex;
    for (unsigned char c : bytes) hex += {digits[c >> 4], digits[c & 15]};
    return hex;
}

// Inputs around the MD5 block edges, binary bytes and the RFC's own suite.
std::vector<std::string> inputs() {
    std::vector<std::string> all;
    for (const auto& item : rfc1321_suite) all.emplace_back(item.input);
    for (size_t length : {55u, 56u, 57u, 63u, 64u, 65u, 119u, 120u, 1000u, 4000u}) {
        std::string text;
        for (size_t i = 0; i < length; ++i) text += char('a' + i % 26);
        all.push_back(text);
    }
    std::string binary;
    for (int i = 0; i < 256; ++i) binary += char(i);
    all.push_back(binary);
    return all;
}

// One line per input: "<crc32 as decimal> <md5 hex>", as Python computes them.
std::vector<std::string> python_results(const std::vector<std::string>& all) {
    std::string script = "import zlib,hashlib\nfor h in [";
    for (const std::string& input : all) script += "'" + hex_of(input) + "',";
    script += "]:\n b=bytes.fromhex(h)\n print(zlib.crc32(b), hashlib.md5(b).hexdigest())\n";
    char path[] = "/tmp/sipua-vectors-XXXXXX";
    const int handle = mkstemp(path);
    if (handle == -1) return {};
    FILE* file = fdopen(handle, "w");
    fputs(script.c_str(), file);
    fclose(file);
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(("python3 " + std::string(path)).c_str(), "r"), pclose);
    std::vector<std::string> lines;
    std::array<char, 256> line{};
    while (pipe && fgets(line.data(), line.size(), pipe.get())) {
        std::string text(line.data());
        if (!text.empty() && text.back() == '\n') text.pop_back();
        lines.push_back(text);
    }
    pipe.reset();
    std::remove(path);
    return lines;
}

std::string md5_of(const std::string& input) {
    sipua::md5_context context;
    sipua::md5_init(context);
    sipua::md5_update(context, input.data(), input.size());
    uint8_t digest[16];
    sipua::md5_final(context, digest);
    char text[33];
    return sipua::md5_hex(digest, text);
}

TEST(SipChecksums, CrcAndMd5MatchPythonsZlibAndHashlib) {
    const auto all = inputs();
    const auto expected = python_results(all);
    ASSERT_EQ(expected.size(), all.size()) << "python3 did not answer for every input";
    for (size_t i = 0; i < all.size(); ++i) {
        std::ostringstream ours;
        ours << sipua::crc32_compute(all[i].data(), all[i].size()) << ' ' << md5_of(all[i]);
        EXPECT_EQ(ours.str(), expected[i]) << "input " << i << " of " << all[i].size() << " bytes";
    }
}

TEST(SipChecksums, Md5FedInStepsEqualsMd5OfTheWholeAndAnEmptyUpdateChangesNothing) {
    const std::string text(1000, 'x');
    sipua::md5_context context;
    sipua::md5_init(context);
    for (size_t at = 0; at < text.size(); at += 7) {
        sipua::md5_update(context, text.data() + at, std::min<size_t>(7, text.size() - at));
        const sipua::md5_context before = context;
        sipua::md5_update(context, text.data(), 0);
        ASSERT_EQ(0, std::memcmp(&before, &context, sizeof context));
    }
    uint8_t digest[16];
    sipua::md5_final(context, digest);
    char hex[33];
    EXPECT_EQ(std::string(sipua::md5_hex(digest, hex)), md5_of(text));
}

}  // namespace
