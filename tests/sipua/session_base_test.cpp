// The session base's own rules: the target taken from a URI, the CSeq's wrap and a new session's
// records.

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include "sipua/net_packet.h"
#include "sipua/sip_session_base.h"
#include "winport/event.h"

namespace {

using namespace sipua;

// The base with its protected helpers in reach.
class ProbeSession final : public sip_session_base {
public:
    using sip_session_base::next_cseq;
    using sip_session_base::set_target_from_uri;
    using sip_session_base::sip_session_base;
    int line_kind() const override { return 2; }
    void on_timer(uint64_t) override {}
    void on_message(sip_message&) override {}
    int hangup() override { return 0; }
};

class SipSessionBase : public ::testing::Test {
protected:
    // Members are built in this order: the sockets take the queue, the sink takes the event and
    // the transport takes both, so none may move above what it is given.
    packet_queue input;
    sip_socket_holder sockets{false, input};
    winport::Event api_event{winport::Event::Reset::automatic};
    sip_event_sink events{api_event};
    sip_transport transport{sockets, events};
    ProbeSession session{65, transport};
};

TEST_F(SipSessionBase, TargetsFromUrisResolveHostAndPort) {
    const struct {
        const char* text;
        bool taken;
        // Compared for refused URIs too, where it must still be 0. 70000 cut to 16 bits would be
        // 4464, so that case tells a refusal from a truncated port.
        uint16_t port;
    } cases[] = {
        {"sip:1001@127.0.0.1:5070;transport=udp", true, 5070},
        {"sip:1001@127.0.0.1", true, 5060},
        {"sip:127.0.0.1:5071", true, 5071},       // a Contact without user part
        {"127.0.0.1;transport=udp", true, 5060},  // parameters but no port
        {"<sip:1001@127.0.0.1:5072>", true, 5072},
        {"sip:1001@127.0.0.1:0", false, 0},
        {"sip:1001@127.0.0.1:70000", false, 0},
        {"sip:1001@127.0.0.1:x", false, 0},
        {"sip:1@h", false, 0},  // 7 characters
        {"sip:1001@no-such-host.invalid", false, 0},
    };
    for (const auto& c : cases) {
        // A new session per case, as a target left by an earlier URI would hide whether a refused
        // one set the port.
        ProbeSession fresh(65, transport);
        EXPECT_EQ(fresh.set_target_from_uri(c.text), c.taken) << c.text;
        EXPECT_EQ(fresh.peer().port(), c.port) << c.text;
        if (c.taken) {
            EXPECT_EQ(fresh.peer().v4.sin_addr.s_addr, htonl(INADDR_LOOPBACK)) << c.text;
        }
    }
}

TEST_F(SipSessionBase, ANewSessionHasEmptyRecordsAndItsCSeqSkipsZero) {
    sip_status status{};
    // Differs from the expected 0, so the check below shows that status() wrote the field.
    status.code = -1;
    session.status(status);
    EXPECT_EQ(status.code, 0);
    EXPECT_STREQ(status.reason, "");
    sip_line_info line{};
    session.line_info(line);
    EXPECT_EQ(line.handle, 65);
    // The probe overrides neither answer() nor transfer(), so these are the base's own results.
    EXPECT_EQ(session.answer(), 1);
    EXPECT_EQ(session.transfer("100"), 1);
    EXPECT_EQ(session.cseq(), 1u);
    // The count starts at 1: 65534 calls bring it to 65535, and the last one passes over 0 to 1.
    for (int i = 0; i < 65535; ++i) session.next_cseq();
    EXPECT_EQ(session.cseq(), 1u) << "65535 + 1 becomes 1";
}

}  // namespace
