/*
 * Checks `PacketSubject` in both directions: `Pack` writes the record as one line of JSON and
 * `Parse` reads it back. Parsing is lenient about fields, where a missing or wrongly typed one
 * keeps its default, but strict about the text, where empty or broken JSON is refused and logged.
 * The last test sends a full record through both.
 */
#include "packet_subject.h"

#include <gtest/gtest.h>
#include <string>

#include "interface/log_interface.h"
#include "line_log.h"

namespace {

using qel::meetroom::PacketSubject;

TEST(PacketSubject, PackWritesAllNineKeysInOrderCompactly) {
    PacketSubject subject;
    subject.provinceId = 12;
    subject.serial = L"abc";
    // Filled beforehand to show that `Pack` replaces the text and does not append to it.
    std::wstring text = L"unchanged";
    ASSERT_TRUE(subject.Pack(text));
    // Fields never set are written too. The coordinates appear as 0.0, not 0, which matters
    // because `Parse` takes no integer for a coordinate.
    EXPECT_EQ(text,
              LR"({"provinceId":12,"serial":"abc","rtmpUrl":"","snapUrl":"","userId":"","lng":0.0,"lat":0.0,)"
              LR"("title":"","address":""})");
}

TEST(PacketSubject, ParseReadsEachFieldOnItsOwn) {
    struct row {
        const wchar_t* json;
        int32_t province;
        const wchar_t* rtmp;
        double lat;
        double lng;
    };
    // A bad field costs only itself: in the second row `lat` stays 0 while `lng` becomes 120.5. A
    // province of -1 means none was read; 4294967296 is 2^32, which cut to 32 bits would pass as
    // 0.
    const row rows[] = {
        {LR"({"rtmpUrl":"x"})", -1, L"x", 0, 0},
        {LR"({"lat":30,"lng":120.5})", -1, L"", 0, 120.5},  // an integer is no coordinate
        {LR"({"lat":30.0,"lng":1e2})", -1, L"", 30, 100},
        {LR"({"provinceId":"12","rtmpUrl":5})", -1, L"", 0, 0},
        {LR"({"provinceId":4294967296})", -1, L"", 0, 0},  // beyond 32 bits
        {LR"({"provinceId":-7})", -7, L"", 0, 0},
        {L"[]", -1, L"", 0, 0},
        {L"12", -1, L"", 0, 0},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(r.json)));
        PacketSubject subject;
        // Left over from an earlier use; `Parse` has to clear it even when the JSON has no title,
        // or is no object at all.
        subject.title = L"stale";
        ASSERT_TRUE(subject.Parse(r.json));
        EXPECT_EQ(subject.provinceId, r.province);
        EXPECT_EQ(subject.rtmpUrl, r.rtmp);
        EXPECT_EQ(subject.lat, r.lat);
        EXPECT_EQ(subject.lng, r.lng);
        EXPECT_EQ(subject.title, L"");
    }
}

TEST(PacketSubject, EmptyOrBrokenTextIsRefusedWithItsLine) {
    auto* log = new line_log;
    log_interface::instance()->attach(log);
    PacketSubject subject;
    EXPECT_FALSE(subject.Parse(nullptr));
    EXPECT_FALSE(subject.Parse(L""));
    EXPECT_FALSE(subject.Parse(L"{"));
    // One line each for the null and the empty text. The counts add up over the whole test, so the
    // broken texts below raise "parse fail" from 1 to 2.
    EXPECT_EQ(log->count(L"PacketSubject::Parse(): fail, json empty"), 2);
    EXPECT_EQ(log->count(L"PacketSubject::Parse(): json:{"), 1);
    EXPECT_EQ(log->count(L"PacketSubject::Parse(): parse fail"), 1);
    // Nesting as deep as a packet allows: read without recursion, the reader's stack holds it.
    const std::wstring deep(1'000'000, L'[');
    // A million brackets that are never closed: refused as broken text, not for their depth.
    EXPECT_FALSE(subject.Parse(deep.c_str()));
    EXPECT_EQ(log->count(L"PacketSubject::Parse(): parse fail"), 2);
    const std::wstring deepData =
        LR"({"provinceId":4,"nested":)" + deep + std::wstring(deep.size(), L']') + L"}";
    // The same depth, properly closed under a key the record does not know, is skipped and
    // `provinceId` is still read.
    EXPECT_TRUE(subject.Parse(deepData.c_str()));
    EXPECT_EQ(subject.provinceId, 4);
    log_interface::instance()->detach();
}

TEST(PacketSubject, ARecordComesBackWholeWithChineseTexts) {
    PacketSubject sent;
    sent.provinceId = 44;
    sent.serial = L"gd-101";
    sent.rtmpUrl = L"rtmp://127.0.0.1:1935/live/gd-101";
    sent.snapUrl = L"http://127.0.0.1/snap/gd-101.jpg";
    sent.userId = L"1001";
    sent.lng = 113.32452;
    sent.lat = 23.10643;
    // The quotes here and the line break in the address have to be escaped by `Pack` to survive
    // the trip.
    sent.title = L"广州塔 \"塔\"";
    sent.address = L"广州市海珠区阅江西路222号\n";
    std::wstring text;
    ASSERT_TRUE(sent.Pack(text));
    PacketSubject read;
    ASSERT_TRUE(read.Parse(text.c_str()));
    EXPECT_EQ(read.provinceId, sent.provinceId);
    EXPECT_EQ(read.serial, sent.serial);
    EXPECT_EQ(read.rtmpUrl, sent.rtmpUrl);
    EXPECT_EQ(read.snapUrl, sent.snapUrl);
    EXPECT_EQ(read.userId, sent.userId);
    // Compared exactly, so `Pack` must write enough digits for the same double to come back.
    EXPECT_EQ(read.lng, sent.lng);
    EXPECT_EQ(read.lat, sent.lat);
    EXPECT_EQ(read.title, sent.title);
    EXPECT_EQ(read.address, sent.address);
}

}  // namespace
