// The SIP message parser: start lines, the known headers, address forms, the challenge, validity
// and the bodies of INVITE and ACK; then mutated messages, which must never be read past.

#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>
#include <vector>

#include "sipua/sip_message.h"

namespace {

using sipua::sip_message;

// Owns one reference to the parsed message and releases it on destruction, so use it as a local
// and do not copy it. The text is often a temporary that is gone after construction, so the tests
// rely on the message not pointing into it.
struct parsed {
    sip_message* message = nullptr;
    bool valid = false;
    explicit parsed(const std::string& text) {
        message = sip_message::parse(sipua::sock_address(), text.data(), text.size(), valid);
    }
    ~parsed() {
        if (message) message->release();
    }
    const sip_message* operator->() const { return message; }
};

// `headers` must end each of its lines with CRLF; the blank line that ends the section is added
// here, so a body can be appended directly to the result. Extra headers come after the fixed ones,
// which lets a test repeat Call-ID or CSeq and see the later value win.
std::string request(const std::string& start, const std::string& headers) {
    return start +
           "\r\nFrom: <sip:1001@host>;tag=a\r\nTo: <sip:1002@host>\r\nCall-ID: c1\r\nCSeq: 1 INVITE\r\n" +
           headers + "\r\n";
}

struct start_case {
    const char* text;
    bool valid;
    // In the cases below, 1 is a request, 2 a response, 3 an ACK, and 0 a start line that was not
    // recognised.
    int kind;
    // The cases use 1 REGISTER, 2 INVITE, 3 BYE, 4 REFER, 5 CANCEL, 6 OPTIONS, 7 ACK and 0 for
    // none. A response has no method in its start line, so it comes from CSeq: "CSeq: 1" without a
    // name gives 0 and makes the message invalid.
    int method;
    int code;
    const char* reason;
};

TEST(SipMessage, StartLinesGiveKindMethodCodeAndReason) {
    // Parentheses matter: they give 80 times 'r', where braces would give a string of two
    // characters.
    const std::string reason80(80, 'r');
    const std::string long_reason =
        "SIP/2.0 486 " + reason80 + "\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\nCSeq: 1 INVITE\r\n\r\n";
    // Method names are case-sensitive, so "invite" is a request with method 0. The last two rows
    // sit on both sides of a length limit: 13 bytes are still read as a BYE, 12 are not read at
    // all. A status that is not a number also leaves the method at 0, although CSeq names INVITE.
    const start_case cases[] = {
        {"SIP/2.0 180 Ringing\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\nCSeq: 1 INVITE\r\n\r\n", true, 2, 2, 180,
         "Ringing"},
        {"SIP/2.0 180 Ringing\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\nCSeq: 1\r\n\r\n", false, 2, 0, 180,
         "Ringing"},
        {"SIP/2.0 200 OK\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\nCSeq: 7 REGISTER\r\n\r\n", true, 2, 1, 200,
         "OK"},
        // The answer to our REFER is known; a REFER request is not (no call takes one).
        {"SIP/2.0 202 Accepted\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\nCSeq: 2 REFER\r\n\r\n", true, 2, 4, 202,
         "Accepted"},
        {"REFER sip:h SIP/2.0\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\n\r\n", false, 1, 0, 0, ""},
        {"SIP/2.0 abc\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\nCSeq: 1 INVITE\r\n\r\n", false, 2, 0, 0, ""},
        {"OPTIONS sip:h SIP/2.0\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\n\r\n", true, 1, 6, 0, ""},
        {"ACK sip:h SIP/2.0\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\n\r\n", true, 3, 7, 0, ""},
        {"INFO sip:h SIP/2.0\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\n\r\n", false, 1, 0, 0, ""},
        {"BYE sip:h SIP/2.0\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\n\r\n", true, 1, 3, 0, ""},
        {"CANCEL sip:h SIP/2.0\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\n\r\n", true, 1, 5, 0, ""},
        {"REGISTER sip:h SIP/2.0\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\n\r\n", true, 1, 1, 0, ""},
        {"invite sip:h SIP/2.0\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\n\r\n", false, 1, 0, 0, ""},
        {"INVITEsip:hSIP/2.0", false, 0, 0, 0, ""},
        {"IN sip:h SIP/2.0\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\n\r\n", false, 0, 0, 0, ""},
        {"BYE sip:h SIP/2.0", false, 0, 0, 0, ""},  // no LF after the start line
        {"BYE sip:h S\r\n", false, 1, 3, 0, ""},    // 13 bytes, no From or To
        {"BYE sip:hh\r\n", false, 0, 0, 0, ""},     // exactly 12 bytes
    };
    for (const start_case& c : cases) {
        parsed p(c.text);
        // Even a text that is not valid yields a message; only the flag tells them apart. That is
        // why the other fields can be compared for the invalid rows too.
        ASSERT_NE(p.message, nullptr);
        EXPECT_EQ(p.valid, c.valid) << c.text;
        EXPECT_EQ(p->kind(), c.kind) << c.text;
        EXPECT_EQ(p->method(), c.method) << c.text;
        EXPECT_EQ(p->status().code, c.code) << c.text;
        EXPECT_STREQ(p->status().reason, c.reason) << c.text;
    }
    parsed cut(long_reason);
    // The reason is cut to its first 59 characters; the other 21 are dropped.
    EXPECT_EQ(std::string(cut->status().reason), reason80.substr(0, 59));
}

TEST(SipMessage, TheEightHeadersAreReadInTheirLongFormsOnly) {
    // request() has already supplied Call-ID c1 and CSeq 1, so c2@host and 42 show that a later
    // header replaces an earlier one. The second Via is in lower case and wins as well, so long
    // names match in any case. If the compact "i:" were read, it would replace c2@host.
    parsed p(request("INVITE sip:1002@host SIP/2.0",
                     "Via: SIP/2.0/UDP 10.0.0.1:5060;branch=z9\r\nvia: SIP/2.0/UDP  10.0.0.2:5062 ;rport\r\n"
                     "Contact: <sip:1001@10.0.0.1:5060;transport=udp>\r\nExpires: abc 60\r\n"
                     "Call-ID:  c2@host  \r\ncseq: 42 INVITE\r\nX-Unknown: 1\r\ni: compact\r\n"
                     "WWW-Authenticate: Digest realm=\"example.org\", nonce=\"n0nce\"\r\n"));
    ASSERT_TRUE(p.valid);
    // Extra spaces before the address and everything from the space or ';' after it are left out.
    EXPECT_STREQ(p->via().c_str(), "10.0.0.2:5062");
    EXPECT_STREQ(p->contact().c_str(), "sip:1001@10.0.0.1:5060;transport=udp");
    // The text before the first digit is skipped: "abc 60" gives 60.
    EXPECT_EQ(p->expires(), 60u);
    EXPECT_STREQ(p->call_id().c_str(), "c2@host");
    EXPECT_EQ(p->cseq(), 42u);
    EXPECT_STREQ(p->realm().c_str(), "example.org");
    EXPECT_STREQ(p->nonce().c_str(), "n0nce");

    parsed compact("BYE sip:h SIP/2.0\r\nf: <sip:a@h>\r\nt: <sip:b@h>\r\ni: x\r\nv: SIP/2.0/UDP h\r\n\r\n");
    // "f:" and "t:" are not taken as From and To, so both are missing and the message is invalid.
    EXPECT_FALSE(compact.valid);
    EXPECT_TRUE(compact->call_id().empty());

    parsed bare(request("BYE sip:h SIP/2.0", "Contact: sip:1001@10.0.0.1:5070;expires=60\r\n"));
    // Without angle brackets the URI ends at the ';'. Inside them, as in the first message, the
    // parameters stay part of the contact.
    EXPECT_STREQ(bare->contact().c_str(), "sip:1001@10.0.0.1:5070");
    // The expires parameter of Contact does not count; only an Expires header sets the value.
    EXPECT_EQ(bare->expires(), 0u);
}

struct address_case {
    const char* value;
    const char* display;
    const char* user;
    const char* uri;
    const char* tag;
};

TEST(SipMessage, AddressFormsGiveDisplayNameUserUriAndTag) {
    // A missing scheme becomes "sip:", while "sips:" is kept. Without an '@' the host is taken as
    // the user. URI parameters are dropped even inside angle brackets, unlike in Contact. An empty
    // or broken value still gives the bare "sip:", not an empty URI.
    const address_case cases[] = {
        {"Bob <sip:1001@host>;tag=abc", "Bob", "1001", "sip:1001@host", "abc"},
        {"\"Bob  Smith\" <sip:1001@host:5060>;tag=x1", "Bob  Smith", "1001", "sip:1001@host:5060", "x1"},
        {"<sip:host>", "", "host", "sip:host", ""},
        {"<1001@host>", "", "1001", "sip:1001@host", ""},
        {"<sips:1001@host>", "", "1001", "sips:1001@host", ""},
        {"sip:1001@host;tag=t", "", "1001", "sip:1001@host", "t"},
        {"\"Al\" <sip:1001@host;transport=udp>", "Al", "1001", "sip:1001@host", ""},
        {"1001@host", "", "1001", "sip:1001@host", ""},
        {"", "", "", "sip:", ""},
        {"<>", "", "", "sip:", ""},
        {"\"", "", "", "sip:", ""},
    };
    for (const address_case& c : cases) {
        parsed p("BYE sip:h SIP/2.0\r\nFrom: " + std::string(c.value) + "\r\nTo: <sip:b@h>\r\n\r\n");
        EXPECT_STREQ(p->from().display_name.c_str(), c.display) << c.value;
        EXPECT_STREQ(p->from().user.c_str(), c.user) << c.value;
        EXPECT_STREQ(p->from().uri.c_str(), c.uri) << c.value;
        EXPECT_STREQ(p->from().tag.c_str(), c.tag) << c.value;
        // To is always good here, so validity depends on From alone: it needs a user, which the
        // last three rows lack.
        EXPECT_EQ(p.valid, *c.user != 0) << c.value;
    }
    // A repeated From replaces URI and user, and keeps the tag and name it does not carry.
    parsed twice(
        "BYE sip:h SIP/2.0\r\nFrom: Al <sip:1@h>;tag=t1\r\nFrom: <sip:2@h>\r\nTo: <sip:b@h>\r\n\r\n");
    EXPECT_STREQ(twice->from().user.c_str(), "2");
    EXPECT_STREQ(twice->from().tag.c_str(), "t1");
    EXPECT_STREQ(twice->from().display_name.c_str(), "Al");
}

TEST(SipMessage, ChallengeTakesRealmThenNonce) {
    // The nonce is looked for only after the realm, so the reversed order loses it. An unquoted
    // value runs to the next white space and keeps the comma, giving "r,", and a space right after
    // '=' gives an empty value. An unclosed quote runs to the end of the line and takes the CR
    // with it.
    struct {
        const char* value;
        const char* realm;
        const char* nonce;
    } cases[] = {
        {"Digest realm=\"r\", nonce=\"n\"", "r", "n"},
        {"Digest nonce=\"n\", realm=\"r\"", "r", ""},
        {"Digest realm=r, nonce=n", "r,", "n"},
        {"Digest nonce=\"n\"", "", ""},
        {"Digest realm=\"unterminated", "unterminated\r", ""},
        {"Digest realm= x", "", ""},
    };
    for (const auto& c : cases) {
        parsed p(
            "SIP/2.0 401 Unauthorized\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\nCSeq: 1 REGISTER\r\n"
            "WWW-Authenticate: " +
            std::string(c.value) + "\r\n\r\n");
        EXPECT_STREQ(p->realm().c_str(), c.realm) << c.value;
        EXPECT_STREQ(p->nonce().c_str(), c.nonce) << c.value;
    }
}

TEST(SipMessage, TheBodyOfInviteAndAckIsReadAsSdpAndOthersAreNot) {
    const std::string sdp =
        "v=0\r\no=- 0 0 IN IP4 10.0.0.1\r\nc=IN IP4 10.0.0.1\r\nm=audio 4000 RTP/AVP 96\r\n"
        "a=rtpmap:96 opus/48000/2\r\na=sendonly\r\n";
    for (const char* method : {"INVITE", "ACK", "BYE"}) {
        parsed p(std::string(method) + " sip:h SIP/2.0\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\n\r\n" + sdp);
        ASSERT_TRUE(p.valid);
        const bool read = std::string(method) != "BYE";
        EXPECT_EQ(p->media().audio != nullptr, read) << method;
        // 3 comes from a=sendonly in the body; 2 is the value when no SDP was read, as for BYE.
        EXPECT_EQ(p->direction(), read ? 3 : 2) << method;
    }
    // Content-Length plays no part: too large or not a number, the body is the bytes that came.
    for (const char* length : {"99999", "abc", "-1"}) {
        const std::string text =
            "INVITE sip:h SIP/2.0\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\nContent-Length: " +
            std::string(length) + "\r\n\r\n" + sdp;
        // The copy has no terminating null after it, as a std::string would, so a sanitizer build
        // can catch a read of even one byte too many.
        std::vector<char> exact(text.begin(), text.end());
        bool valid = false;
        sip_message* message = sip_message::parse(sipua::sock_address(), exact.data(), exact.size(), valid);
        EXPECT_TRUE(valid) << length;
        EXPECT_NE(message->media().audio, nullptr) << length;
        message->release();
    }
    // A header line without ':' ends the section; the body starts on the next line.
    parsed early("INVITE sip:h SIP/2.0\r\nFrom: <sip:a@h>\r\nTo: <sip:b@h>\r\nno colon here\r\n" + sdp);
    // ASSERT guards the dereference on the next line.
    ASSERT_NE(early->media().audio, nullptr);
    // The codec name comes back in upper case although the rtpmap says "opus".
    EXPECT_STREQ(early->media().audio->format_at(0).name.c_str(), "OPUS");
}

// Every mutated message is parsed from a buffer of exactly its length; ASan and UBSan builds
// report any read past it.
TEST(SipMessage, MutatedMessagesNeverCrashOrReadPastTheText) {
    // One request with an SDP body and one response with a challenge, so edits reach both start
    // line forms, the address and challenge headers, and the media lines.
    const std::vector<std::string> seeds = {
        request("INVITE sip:1002@host SIP/2.0",
                "Via: SIP/2.0/UDP 10.0.0.1:5060\r\nContact: <sip:1001@10.0.0.1:5060>\r\nExpires: 60\r\n"
                "WWW-Authenticate: Digest realm=\"r\", nonce=\"n\"\r\n") +
            "v=0\r\no=- 0 0 IN IP4 10.0.0.1\r\nc=IN IP4 10.0.0.1\r\nm=audio 4000 RTP/AVP 0 8 101\r\n"
            "a=rtcp:4001\r\na=rtpmap:0 PCMU/8000\r\na=fmtp:0 x=1\r\na=candidate:1 1 UDP 192.168.10.20 5000\r\n"
            "a=candidate:1 2 UDP 192.168.10.20 5001\r\nm=video 5002 RTP/AVP 122\r\na=rtpmap:122 QEL-AVS/90000\r\n"
            "a=recvonly\r\n",
        "SIP/2.0 401 Unauthorized\r\nFrom: \"A\" <sip:a@h>;tag=1\r\nTo: <sip:b@h>;tag=2\r\nCSeq: 2 REGISTER\r\n"
        "WWW-Authenticate: Digest realm=\"r\", nonce=\"n\"\r\nContact: sip:x@y:1\r\n\r\n",
    };
    // The fixed seed and the engine's raw output, which the standard defines exactly, produce the
    // same messages on every run, so a failing `i` can be repeated. Adding or removing a random()
    // call changes all later messages.
    std::mt19937 random(156);
    // Mostly the separators the parser splits on, plus a null byte inside the text. The array is
    // not a string literal, so sizeof is exactly the 14 characters, with no terminator.
    const char inserts[] = {':', ';', '<', '>', '"', '@', '=', '\r', '\n', ' ', '\0', '/', '9', 'a'};
    for (int i = 0; i < 2000; ++i) {
        // Even rounds take the first seed and odd rounds the second, 1000 each.
        std::string text = seeds[i % seeds.size()];
        const int edits = 1 + int(random() % 8);
        // An erase or a cut at 0 can empty the text, and the modulo by its size would then divide
        // by zero.
        for (int e = 0; e < edits && !text.empty(); ++e) {
            const size_t at = random() % text.size();
            switch (random() % 4) {
                case 0:
                    text[at] = inserts[random() % sizeof inserts];
                    break;
                case 1:
                    // Removes 1 to 20 bytes; erase stops at the end of the text by itself.
                    text.erase(at, 1 + random() % 20);
                    break;
                case 2:
                    text.insert(at, 1, inserts[random() % sizeof inserts]);
                    break;
                default:
                    // `at` is below the size, so this always shortens the text, possibly to
                    // nothing.
                    text.resize(at);
                    break;
            }
        }
        std::vector<char> exact(text.begin(), text.end());
        bool valid = false;
        sip_message* message = sip_message::parse(sipua::sock_address(), exact.data(), exact.size(), valid);
        // This holds for an empty text too: parse gets size 0 and must still return a message.
        ASSERT_NE(message, nullptr);
        message->release();
    }
}

}  // namespace
