/*
 * Builds server packets by hand, runs them through parse_server_packet and compares the callbacks
 * it makes with the expected ones. A RecordingParserCallback turns those callbacks into lines of
 * text, so an expectation is a plain list of strings. The first test walks a table of exact
 * packets, one per edge case. The second damages copies of valid packets at random and checks that
 * a refused packet ends in error 4105, with the memory checks left to AddressSanitizer. Every
 * packet gets a recorder of its own, so no calls carry over.
 */
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <vector>

#include "meeting_engine/meeting_parser.h"
#include "packet_bytes.h"
#include "recording_parser.h"

namespace qelconf::meeting {
namespace {

using meeting_test::Bytes;
using meeting_test::hex;
using meeting_test::packet;
using meeting_test::RecordingParserCallback;

// An answer: sequence and command, then the rest of the body.
Bytes answer(std::uint16_t seq, std::uint8_t command, const Bytes& rest) {
    // Sequence and command go out high byte first. answer(9, 0x01, 12 00 00 30 39) gives the body
    // 07 00 09 06 00 01 12 00 00 30 39, and packet puts 00 02 00 0B in front for its 11 bytes.
    const Bytes head = {
        0x07, static_cast<std::uint8_t>(seq >> 8), static_cast<std::uint8_t>(seq), 0x06, 0x00, command};
    // The operator has to be named in full: Bytes is only an alias of std::vector, so
    // argument-dependent lookup searches std and does not find the one in meeting_test.
    return packet(0x02, meeting_test::operator+(head, rest));
}

// Returns the calls one packet caused, in order. The parser's own verdict goes to valid when the
// caller passes a pointer; the table test leaves it out and judges by the calls alone.
std::vector<std::string> parse(const Bytes& bytes, bool* valid = nullptr) {
    RecordingParserCallback callback;
    // The null stands where a caller could hand over the buffer that owns the bytes; the recorder
    // ignores that argument in its media callbacks.
    const bool result = parse_server_packet(bytes.data(), bytes.size(), nullptr, callback);
    if (valid) *valid = result;
    return callback.calls;
}

using Calls = std::vector<std::string>;

// The rows fix how far a damaged packet still counts. A list keeps the entries before the first
// broken one: two whole rooms and a third without its NUL give "rooms 2 1:a 2:b". A missing single
// value, such as the id of a login answer, is error 4105 instead. A refusal needs its code but not
// its text, which becomes "none" when absent or unterminated. An unknown command inside an answer
// is an error, while an unknown packet type is passed over.
TEST(ServerPacketParser, FollowsTheEdgeCaseTable) {
    struct Case {
        const char* name;
        // The whole packet, header included. In the row 00 51 00 06 12 00 00 00 01 the header
        // announces 6 body bytes and 5 follow, so it is refused before the type matters.
        Bytes bytes;
        // The complete list of expected calls. An empty one means that the packet is ignored
        // without even an error, as for the keep-alive.
        Calls calls;
    } cases[] = {
        {"first header byte not 0", hex("01 02 00 00"), {"error 4105"}},
        {"header length disagrees with the packet", hex("00 51 00 06 12 00 00 00 01"), {"error 4105"}},
        {"login answer", answer(9, 0x01, hex("12 00 00 30 39")), {"login_ok 9 12345"}},
        {"login refused with text",
         answer(1, 0x01, hex("01 00 00 00 03 02 00 02 'no' 00")),
         {"login_failed 1 3 'no'"}},
        {"login refused with a text lacking its NUL",
         answer(1, 0x01, hex("01 00 00 00 03 02 00 02 'no' 01")),
         {"login_failed 1 3 none"}},
        {"login answer without its id", answer(1, 0x01, hex("13 00 00 00 01")), {"error 4105"}},
        {"room list with no entries", answer(2, 0x11, hex("00")), {"rooms 2"}},
        {"answer ending after the command", answer(2, 0x11, {}), {"error 4105"}},
        {"room list",
         answer(2, 0x11, hex("22 00 00 00 01 21 00 01 'a' 00 22 00 00 00 02 21 00 02 'bc' 00")),
         {"rooms 2 1:a 2:bc"}},
        {"room list whose third name lacks its NUL",
         answer(
             2, 0x11,
             hex("22 00 00 00 01 21 00 01 'a' 00 22 00 00 00 02 21 00 01 'b' 00 22 00 00 00 03 21 00 01 'c'")),
         {"rooms 2 1:a 2:b"}},
        {"room list whose third name runs past the packet",
         answer(2, 0x11,
                hex("22 00 00 00 01 21 00 01 'a' 00 22 00 00 00 02 21 00 01 'b' 00 22 00 00 00 03 21 FF FF")),
         {"rooms 2 1:a 2:b"}},
        {"create answer", answer(3, 0x12, hex("22 00 00 01 00")), {"create_ok 3 256"}},
        {"create error 7 without text", answer(3, 0x12, hex("01 00 00 00 07")), {"create_failed 3 7 none"}},
        {"error code cut short", answer(3, 0x12, hex("01 00 00")), {"error 4105"}},
        {"delete answer", answer(4, 0x13, hex("22 00 00 00 05")), {"delete_ok 4 5"}},
        {"delete refused", answer(4, 0x13, hex("01 FF FF FF FF")), {"delete_failed 4 -1 none"}},
        {"enter answer", answer(5, 0x14, hex("22 00 00 00 05 23 00 03 'abc' 00")), {"enter_ok 5 5 'abc'"}},
        {"enter answer with an empty subject",
         answer(5, 0x14, hex("22 00 00 00 05 23 00 00 00")),
         {"enter_ok 5 5 ''"}},
        {"enter answer without subject", answer(5, 0x14, hex("22 00 00 00 05")), {"error 4105"}},
        {"enter refused", answer(5, 0x14, hex("01 00 00 00 09 02 00 00 00")), {"enter_failed 5 9 ''"}},
        {"room list refused", answer(6, 0x11, hex("01 00 00 00 02")), {"rooms_failed 6 2 none"}},
        {"answer to a subject change carrying an error", answer(7, 0x17, hex("01 00 00 00 01")), {}},
        {"answer to a flags change", answer(7, 0x18, hex("00")), {}},
        {"answer to an unknown command", answer(7, 0x20, hex("22 00 00 00 01")), {"error 4105"}},
        {"error answer to an unknown command", answer(7, 0x20, hex("01 00 00 00 01")), {"error 4105"}},
        {"answer without its sequence", packet(0x02, hex("06 00 01 12 00 00 00 01")), {"error 4105"}},
        {"two speakers", packet(0x16, hex("12 00 00 00 0B 12 00 00 00 16")), {"speakers 11 22 0 0"}},
        {"speakers, the fifth ignored",
         packet(0x16, hex("12 00 00 00 01 12 00 00 00 02 12 00 00 00 03 12 00 00 00 04 12 00 00 00 05")),
         {"speakers 1 2 3 4"}},
        {"no speakers", packet(0x16, {}), {"speakers 0 0 0 0"}},
        {"member list",
         packet(0x15, hex("12 00 00 00 07 11 00 02 'mi' 00 12 00 00 00 08 11 00 00 00")),
         {"members 7:mi 8:"}},
        {"member list with a cut entry",
         packet(0x15, hex("12 00 00 00 07 11 00 02 'mi' 00 12 00 00")),
         {"members 7:mi"}},
        {"audio config", packet(0x20, hex("12 00 00 00 07 19 'c'")), {"audio_config 7 c"}},
        {"empty audio config", packet(0x20, hex("12 00 00 00 07 19")), {"error 4105"}},
        {"audio data", packet(0x21, hex("15 00 00 00 07 00 00 01 00 17 'op'")), {"audio 7 256 op"}},
        {"audio data without payload tag", packet(0x21, hex("15 00 00 00 07 00 00 01 00")), {"error 4105"}},
        {"audio header cut short", packet(0x21, hex("15 00 00 00 07 00 00")), {"error 4105"}},
        {"video config", packet(0x30, hex("12 00 00 00 07 20 20 18 01")), {"video_config 7 3"}},
        {"empty video config", packet(0x30, hex("12 00 00 00 07 20")), {"error 4105"}},
        {"video data", packet(0x31, hex("16 00 00 00 07 00 00 00 02 07 18 'k'")), {"video 7 2 7 k"}},
        {"video data without flags", packet(0x31, hex("16 00 00 00 07 00 00 00 02")), {"error 4105"}},
        {"member joined", packet(0x50, hex("12 00 00 00 08 11 00 03 'bob' 00")), {"joined 8 bob"}},
        {"member joined without name", packet(0x50, hex("12 00 00 00 08")), {"error 4105"}},
        {"member left", packet(0x51, hex("12 00 00 00 08")), {"left 8"}},
        {"member left wrongly tagged", packet(0x51, hex("22 00 00 00 08")), {"error 4105"}},
        {"subject changed", packet(0x52, hex("22 00 00 00 05 23 00 02 'hi' 00")), {"subject 5 'hi'"}},
        {"room removed", packet(0x58, hex("22 00 00 00 05")), {"removed 5"}},
        {"keep-alive from the server", hex("00 08 00 00"), {}},
        {"unknown type", packet(0x77, hex("01 02 03")), {}},
        {"a client's own type", packet(0x01, hex("07 00 01")), {}},
    };
    // The row's name is printed on a mismatch, and EXPECT lets the remaining rows run.
    for (const Case& c : cases) EXPECT_EQ(parse(c.bytes), c.calls) << c.name;
}

// Valid packets of every kind the parser reads, the seeds of the mutations.
std::vector<Bytes> seeds() {
    return {
        answer(9, 0x01, hex("12 00 00 30 39")),
        answer(1, 0x01, hex("01 00 00 00 03 02 00 02 'no' 00")),
        answer(2, 0x11, hex("22 00 00 00 01 21 00 01 'a' 00 22 00 00 00 02 21 00 02 'bc' 00")),
        answer(5, 0x14, hex("22 00 00 00 05 23 00 03 'abc' 00")),
        answer(3, 0x12, hex("22 00 00 01 00")),
        packet(0x16, hex("12 00 00 00 0B 12 00 00 00 16")),
        packet(0x15, hex("12 00 00 00 07 11 00 02 'mi' 00 12 00 00 00 08 11 00 00 00")),
        packet(0x21, hex("15 00 00 00 07 00 00 01 00 17 'op'")),
        packet(0x31, hex("16 00 00 00 07 00 00 00 02 07 18 'k'")),
        packet(0x30, hex("12 00 00 00 07 20 20 18 01 01 48 32 36 34 00 00 02 80 00 00 01 E0 49 34 32 30")),
        packet(0x50, hex("12 00 00 00 08 11 00 03 'bob' 00")),
        packet(0x52, hex("22 00 00 00 05 23 00 02 'hi' 00")),
    };
}

// Mutated packets, each in an allocation of its own exact size, so that a read past the packet is
// a read past the allocation (caught under AddressSanitizer).
TEST(ServerPacketParser, MutatedPacketsNeverReadPastThePacket) {
    // A fixed seed makes the run repeatable: std::mt19937 yields the same numbers with every
    // standard library, so a failing round comes back on the next run.
    std::mt19937 random(20180115);
    const std::vector<Bytes> valid = seeds();
    std::size_t errors = 0;
    for (int round = 0; round < 5000; ++round) {
        // A copy, so that the seeds stay valid for later rounds.
        Bytes bytes = valid[random() % valid.size()];
        // One to four edits pile up on the same packet, so a cut can follow an overwritten length,
        // for example.
        const int edits = 1 + static_cast<int>(random() % 4);
        for (int e = 0; e < edits; ++e) {
            switch (random() % 4) {
                case 0:
                    // May hit the header as well as the body, and may by chance write the value
                    // already there.
                    if (!bytes.empty()) bytes[random() % bytes.size()] = static_cast<std::uint8_t>(random());
                    break;
                case 1:
                    // Cuts the tail but keeps the 4 header bytes: a packet of 15 bytes ends up
                    // with 4 to 14. The length field stays as it was and no longer agrees.
                    if (bytes.size() > 4) bytes.resize(4 + random() % (bytes.size() - 4));
                    break;
                case 2:
                    bytes.push_back(static_cast<std::uint8_t>(random()));
                    break;
                case 3:
                    // Inverts one body byte, which unlike a random overwrite is sure to change it.
                    if (bytes.size() > 5) bytes[4 + random() % (bytes.size() - 4)] ^= 0xFF;
                    break;
            }
        }
        // Half of the packets keep a header that agrees with their length, so the body is read.
        if (round % 2 == 0 && bytes.size() >= 4) {
            // Byte 1, the type, is left as the edits made it, so a body may also be read under a
            // type it was not built for.
            bytes[0] = 0;
            bytes[2] = static_cast<std::uint8_t>((bytes.size() - 4) >> 8);
            bytes[3] = static_cast<std::uint8_t>(bytes.size() - 4);
        }
        // A vector would not do here: after a cut its capacity is larger than its size, and a read
        // just past the end would still land in memory it owns.
        auto exact = std::make_unique<std::uint8_t[]>(bytes.size());
        std::copy(bytes.begin(), bytes.end(), exact.get());
        RecordingParserCallback callback;
        const bool parsed = parse_server_packet(exact.get(), bytes.size(), nullptr, callback);
        errors += parsed ? 0 : 1;
        // Calls made before the fault was found may come first; the error has to be the last one.
        if (!parsed) {
            EXPECT_EQ(callback.calls.back(), "error 4105");
        }
    }
    // Together the two bounds demand both outcomes. If all rounds failed or none did, the edits
    // would not be reaching both the accepting and the refusing paths.
    EXPECT_GT(errors, 0u);
    EXPECT_LT(errors, 5000u);
}

}  // namespace
}  // namespace qelconf::meeting
