/*
 * Runs two ice_paths agents against each other in memory and checks how they pick a path, nominate
 * it, settle role conflicts and drop answers that do not fit. What a side sends goes through
 * send_check into `wire`; deliver() records it in `seen` and hands it to the other side's on_stun,
 * whose answer takes the same way back. Time moves only when a test advances media_clock, and
 * pace() must follow for new checks to go out. Tests clear `seen` between phases so that they
 * judge only the traffic of the phase at hand.
 */
#include "sipua/ice_paths.h"

#include <arpa/inet.h>
#include <deque>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "debug_lines.h"
#include "media_test_support.h"

namespace sipua {
namespace {

using namespace std::chrono_literals;

// Two check agents on one manual clock; what one sends is queued and handed to the other, which
// sees it come from the sender's own address (`home`), as a socket bound to all addresses would.
class IcePair : public ::testing::Test {
protected:
    // An agent together with the transport it sends through. `checks` is declared last, so the
    // other members are already constructed when it receives *this as its transport.
    struct side : ice_paths::transport {
        side(IcePair& pair, int index) : pair(pair), index(index), checks(pair.media_clock.clock, *this) {}
        int send_check(const uint8_t* data, size_t length, const sock_address& to) override {
            pair.wire.push_back({1 - index, home, std::vector<uint8_t>(data, data + length), to});
            return int(length);
        }
        IcePair& pair;
        int index;
        sock_address home;
        sip_sdp_stream offer;  // what this side's SDP would say
        ice_paths checks;
    };
    struct datagram {
        // Index of the receiving side; this alone steers delivery. `destination` only records the
        // address the sender aimed at, for tests to inspect.
        int to;
        sock_address from;
        std::vector<uint8_t> bytes;
        sock_address destination;
    };

    IcePair() {
        sides[0].home = socket_address("127.0.0.1", 4000);
        sides[1].home = socket_address("127.0.0.1", 5000);
        // Two hosts per side, because a single offered address would start no checks at all.
        for (const char* host : {"127.0.0.1", "127.0.0.2"}) {
            sides[0].offer.add_address(AF_INET, host, 4000, false);
            sides[1].offer.add_address(AF_INET, host, 5000, false);
        }
    }

    // The offers are crossed: a side is started with what the other one offers. The null argument
    // means there is no video line.
    void start(bool first_controlling, bool second_controlling) {
        sides[0].checks.start(&sides[1].offer, nullptr, first_controlling, false);
        sides[1].checks.start(&sides[0].offer, nullptr, second_controlling, false);
    }
    // One pacing round on each side every 25 ms, the wire emptied after each.
    void run(std::chrono::milliseconds how_long) {
        // The round count is how_long / 25 ms: run(200ms) makes 8 rounds.
        for (auto t = 0ms; t < how_long; t += 25ms) {
            media_clock.advance(25ms);
            for (side& s : sides) s.checks.pace();
            deliver();
        }
    }
    void deliver() {
        // Answers that on_stun queues are drained by this same loop, so a check and its answer
        // complete without the clock moving.
        while (!wire.empty()) {
            // Copied, not referenced: pop_front destroys the element, and on_stun may push new
            // ones.
            datagram d = wire.front();
            wire.pop_front();
            seen.push_back(d);
            ice_paths& to = sides[d.to].checks;
            if (rtp_path* path = to.find_or_add(d.from)) to.on_stun(*path, d.bytes.data(), d.bytes.size());
        }
    }
    // The error answers sent by side `index`.
    std::vector<stun_error> errors_from(int index) {
        std::vector<stun_error> out;
        for (const datagram& d : seen) {
            stun_error error;
            // There are only two sides, so a datagram addressed to 1 - index was sent by `index`.
            if (d.to == 1 - index && stun_parse_error(d.bytes.data(), d.bytes.size(), error))
                out.push_back(error);
        }
        return out;
    }

    // Must stay declared before `sides`, whose constructors take its clock.
    manual_media_clock media_clock;
    // The elements are constructed in place, so the transport reference that `checks` took from
    // *this refers to the array element itself.
    side sides[2] = {side(*this, 0), side(*this, 1)};
    std::deque<datagram> wire;
    std::vector<datagram> seen;
};

TEST_F(IcePair, BothSidesSelectAWorkingPathAndTheControlledOneTakesTheNomination) {
    DebugLines lines;
    start(true, false);
    run(200ms);
    for (side& s : sides) ASSERT_NE(s.checks.selected(ice_paths::audio), nullptr);
    // Checks to 127.0.0.2 are answered from 127.0.0.1 (the wire's rule): that path never works.
    EXPECT_TRUE(addresses_equal(sides[0].checks.selected(ice_paths::audio)->remote,
                                socket_address("127.0.0.1", 5000)));
    EXPECT_TRUE(lines.contains("on_ice_success_response from path[127.0.0.1:5000]"));
    EXPECT_TRUE(lines.contains("on_ice_success_response() unexpected"));
    EXPECT_EQ(sides[0].checks.role(), uint32_t(ice_role_controlling));
    EXPECT_EQ(sides[1].checks.role(), uint32_t(ice_role_controlled));

    // After a second without new checks the controlling side nominates its choice twice.
    seen.clear();
    run(1100ms);
    size_t nominations = 0;
    for (const datagram& d : seen) {
        stun_check check;
        // Only requests arriving at side 1 count; answers travelling to it carry no nomination.
        if (d.to == 1 && stun_classify(d.bytes.data(), d.bytes.size()) == stun_request &&
            stun_parse_check(d.bytes.data(), d.bytes.size(), check) && check.use_candidate) {
            ++nominations;
            EXPECT_TRUE(addresses_equal(d.destination, socket_address("127.0.0.1", 5000)));
        }
    }
    EXPECT_EQ(nominations, 2u);
    EXPECT_TRUE(addresses_equal(sides[1].checks.selected(ice_paths::audio)->remote,
                                socket_address("127.0.0.1", 4000)));
    // The checks have ended: no more are sent.
    seen.clear();
    run(500ms);
    EXPECT_TRUE(seen.empty());
}

TEST_F(IcePair, RoleConflictsAreSettledByTheTieBreakers) {
    struct row {
        const char* what;
        bool controlling;
        uint64_t first, second;
        int answers_487;  // side that answers 487
        uint32_t first_role;
    };
    // In the second row side 1 (9 >= 5) takes control on side 0's check, while side 0 (5 < 9)
    // answers side 1's check with 487. Side 0 ends controlled in both rows.
    const row rows[] = {
        {"both controlling: the smaller gives way, the greater answers 487", true, 5, 9, 1,
         ice_role_controlled},
        {"both controlled: greater or equal takes control, the other answers 487", false, 5, 9, 0,
         ice_role_controlled},
    };
    for (const row& r : rows) {
        // Both rows reuse the same two agents, so leftovers of the first must not count in the
        // second.
        wire.clear();
        seen.clear();
        start(r.controlling, r.controlling);
        // Set before the first pace(), so that the very first checks already carry these values.
        sides[0].checks.set_tie_breaker(r.first);
        sides[1].checks.set_tie_breaker(r.second);
        run(100ms);
        const std::vector<stun_error> from_first = errors_from(0), from_second = errors_from(1);
        const std::vector<stun_error>& errors = r.answers_487 == 0 ? from_first : from_second;
        ASSERT_FALSE(errors.empty()) << r.what;
        EXPECT_EQ(errors.front().code, 487) << r.what;
        EXPECT_STREQ(errors.front().reason, "Role Conflict") << r.what;
        EXPECT_TRUE((r.answers_487 == 0 ? from_second : from_first).empty()) << r.what;
        EXPECT_NE(sides[0].checks.role(), sides[1].checks.role()) << r.what;
        EXPECT_EQ(sides[0].checks.role(), r.first_role) << r.what;
        for (side& s : sides) EXPECT_NE(s.checks.selected(ice_paths::audio), nullptr) << r.what;
    }
}

TEST_F(IcePair, WithEqualBreakersTheControlledSideThatReceivesACheckTakesControl) {
    start(false, false);
    sides[0].checks.set_tie_breaker(7);
    sides[1].checks.set_tie_breaker(7);
    media_clock.advance(25ms);
    // Only side 0 paces, which leaves a single check to decide the outcome: side 1 compares 7 >= 7
    // and takes control.
    sides[0].checks.pace();
    deliver();
    EXPECT_EQ(sides[1].checks.role(), uint32_t(ice_role_controlling));
    EXPECT_EQ(sides[0].checks.role(), uint32_t(ice_role_controlled));
    EXPECT_TRUE(errors_from(1).empty()) << "the sender of the check gets no 487";
    EXPECT_EQ(sides[0].checks.path(0).responses, 1u);
}

TEST_F(IcePair, ResponsesThatDoNotNameTheirPathAreIgnored) {
    DebugLines lines;
    start(true, false);
    media_clock.advance(25ms);
    sides[0].checks.pace();
    ASSERT_EQ(wire.size(), 1u);
    // Copied before the wire is cleared; side 1 never sees this check, and the answers below are
    // built by hand from it.
    const datagram check = wire.front();
    wire.clear();
    stun_check request;
    ASSERT_TRUE(stun_parse_check(check.bytes.data(), check.bytes.size(), request));

    rtp_path* first = sides[0].checks.find(socket_address("127.0.0.1", 5000));
    rtp_path* second = sides[0].checks.find(socket_address("127.0.0.2", 5000));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    uint8_t answer[64];
    struct row {
        const char* what;
        uint8_t index;
        rtp_path* from;
    };
    for (const row& r : {row{"an index of 10", 10, first}, row{"an index of 255", 255, first},
                         row{"another path than the one named", 0, second}}) {
        stun_check named = request;
        // Byte 4 of the transaction carries the index of the checked path. 10 and 255 lie beyond
        // the two offered paths; 0 is valid but belongs to `first`, while the answer comes in on
        // `second`.
        named.transaction[4] = r.index;
        const size_t length = stun_build_success(answer, sizeof answer, named, sides[0].home);
        // Compared with its earlier value, as pacing has already sent a check and the state need
        // not be the initial one.
        const uint32_t state = r.from->state;
        sides[0].checks.on_stun(*r.from, answer, length);
        EXPECT_EQ(r.from->state, state) << r.what;
        EXPECT_EQ(r.from->responses, 0u) << r.what;
    }
    EXPECT_TRUE(lines.contains("on_ice_success_response() unexpected"));
}

TEST_F(IcePair, OneOfferedAddressMeansNoChecksAndTheDefaultPathAtOnce) {
    sip_sdp_stream single;
    single.add_address(AF_INET, "127.0.0.1", 5000, false);
    sides[0].checks.start(&single, nullptr, true, false);
    ASSERT_NE(sides[0].checks.selected(ice_paths::audio), nullptr);
    media_clock.advance(25ms);
    sides[0].checks.pace();
    EXPECT_TRUE(wire.empty());

    // The same for a video line in the AVS stream: its only path counts as connected, which the
    // reliable line waits for before it sends anything.
    sides[0].checks.start(&single, &single, true, true);
    const rtp_path* video = sides[0].checks.selected(ice_paths::video);
    ASSERT_NE(video, nullptr);
    EXPECT_TRUE(video->is_connected());
    EXPECT_EQ(sides[0].checks.selected(ice_paths::audio), nullptr) << "no audio path before pacing";
    media_clock.advance(25ms);
    sides[0].checks.pace();
    EXPECT_EQ(sides[0].checks.selected(ice_paths::audio), video) << "the AVS stream carries the audio too";
    EXPECT_TRUE(wire.empty());

    // A new description frees the paths it no longer offers.
    sip_sdp_stream moved;
    moved.add_address(AF_INET, "127.0.0.2", 5002, false);
    // Pointers to paths do not outlive a start() that drops them, so `video` is not used from here
    // on.
    sides[0].checks.start(&moved, nullptr, true, false);
    EXPECT_EQ(sides[0].checks.find(socket_address("127.0.0.1", 5000)), nullptr);
    EXPECT_NE(sides[0].checks.find(socket_address("127.0.0.2", 5002)), nullptr);
}

}  // namespace
}  // namespace sipua
