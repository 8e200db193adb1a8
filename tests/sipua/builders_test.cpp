// The message builders against golden texts, the tags they create and the digest they carry.

#include <gtest/gtest.h>
#include <netinet/in.h>
#include <regex>
#include <string>

#include "python_digest.h"
#include "sipua/sip_builders.h"

namespace {

using namespace sipua;

// Fields left empty are filled by some builders: sip_build_register makes the URI from the user
// and the context's server, and sip_build_invite writes a new tag into its sender.
sip_address address(const char* display, const char* user, const char* uri, const char* tag) {
    sip_address out;
    out.display_name.assign(display);
    out.user.assign(user);
    out.uri.assign(uri);
    out.tag.assign(tag);
    return out;
}

// Owns the parsed message and releases it at the end of the scope. It must not be copied, as both
// copies would release the same message. Text that does not parse fails the test with the text
// shown.
struct received {
    sip_message* message = nullptr;
    explicit received(const std::string& text) {
        bool valid = false;
        message = sip_message::parse(sock_address(), text.data(), text.size(), valid);
        EXPECT_TRUE(valid) << text;
    }
    ~received() { message->release(); }
};

// The first string is the server, which the builders put into their own Via line and into the
// REGISTER addresses; the second is the User-Agent.
const sip_builder_context context{counted_string("reg.example:5060"), counted_string("doridur")};
// Without a server the responses below carry no To tag of ours, and a BYE has nothing to write
// after the transport in its Via line.
const sip_builder_context stray{counted_string(), counted_string("doridur")};

// The To line has no tag, so any tag in an answer was made by the builder. The space between the
// quoted name and the address is not kept: answers write "Al"<sip:1001@host>.
const char invite_text[] =
    "INVITE sip:1002@host SIP/2.0\r\nVia: SIP/2.0/UDP 10.0.0.5:5060;branch=z9hG4bKp\r\n"
    "Via: SIP/2.0/UDP 10.0.0.9:5070;branch=z\r\nFrom: \"Al\" <sip:1001@host>;tag=f1\r\n"
    "To: <sip:1002@host>\r\nCall-ID: c1\r\nCSeq: 3 INVITE\r\n\r\n";
// Answers repeat every Via line of the request, in order, so that a proxy on the way finds its own.
const char invite_vias[] =
    "Via: SIP/2.0/UDP 10.0.0.5:5060;branch=z9hG4bKp\r\nVia: SIP/2.0/UDP 10.0.0.9:5070;branch=z\r\n";

TEST(SipBuilders, ResponsesAndAckMatchTheirGoldenTexts) {
    received invite(invite_text);
    EXPECT_EQ(
        sip_build_response(stray, *invite.message, SIP_INVITE, 100).c_str(),
        "SIP/2.0 100 Trying\r\nFrom: \"Al\"<sip:1001@host>;tag=f1\r\nTo: <sip:1002@host>\r\nCall-ID: c1\r\n"
        "CSeq: 3 INVITE\r\nUser-Agent: doridur\r\n" +
            std::string(invite_vias) + "Content-Length: 0\r\n\r\n");
    // Kept in a named string because the match results point into it; searching a temporary would
    // leave them dangling.
    const std::string ringing = sip_build_response(context, *invite.message, SIP_INVITE, 180).c_str();
    std::smatch tag;
    ASSERT_TRUE(std::regex_search(ringing, tag, std::regex("To: <sip:1002@host>;tag=([1-9a-zA-Z]{7})\r\n")));
    // Another answer to the same request must repeat the tag of the 180, since the caller tells
    // dialogs apart by it. That is why both are built from one parsed message.
    const std::string busy = sip_build_response(context, *invite.message, SIP_INVITE, 486).c_str();
    EXPECT_EQ(busy,
              "SIP/2.0 486 Busy Here\r\nFrom: \"Al\"<sip:1001@host>;tag=f1\r\nTo: <sip:1002@host>;tag=" +
                  tag[1].str() + "\r\nCall-ID: c1\r\nCSeq: 3 INVITE\r\nUser-Agent: doridur\r\n" +
                  invite_vias + "Content-Length: 0\r\n\r\n");
    received bare(
        "BYE sip:1002@host SIP/2.0\r\nFrom: <sip:1001@host>;tag=f1\r\nTo: <sip:1002@host>;tag=t2\r\n"
        "Call-ID: c1\r\nCSeq: 4 BYE\r\n\r\n");
    EXPECT_NE(std::string(sip_build_response(context, *bare.message, SIP_BYE, 200).c_str())
                  .find("\r\nVia: SIP/2.0/UDP reg.example:5060\r\nContent-Length: 0\r\n"),
              std::string::npos)
        << "a request without Via is answered with one of our own";
    // A status without a known reason phrase still gets a text, so the status line stays complete.
    EXPECT_NE(std::string(sip_build_response(stray, *invite.message, 4, 699).c_str())
                  .find("SIP/2.0 699 Unknown Error"),
              std::string::npos);
    // The method name comes from the argument and the number from the request: method 4 is written
    // as NOP beside the INVITE's 3.
    EXPECT_NE(std::string(sip_build_response(stray, *invite.message, 4, 200).c_str()).find("CSeq: 3 NOP\r\n"),
              std::string::npos);

    received answer(
        "SIP/2.0 486 Busy Here\r\nVia: SIP/2.0/UDP 10.0.0.9:5070\r\nFrom: <sip:1001@host>;tag=f1\r\n"
        "To: <sip:1002@host>;tag=t2\r\nCall-ID: c1\r\nCSeq: 3 INVITE\r\n\r\n");
    // ACK and CANCEL take everything from the answer: the request URI is the To address without
    // its tag, the Via line is the answer's own, and the CSeq keeps its number 3 under the new
    // method name.
    EXPECT_STREQ(sip_build_ack(stray, *answer.message).c_str(),
                 "ACK sip:1002@host SIP/2.0\r\nFrom: <sip:1001@host>;tag=f1\r\nTo: <sip:1002@host>;tag=t2\r\n"
                 "Call-ID: c1\r\nCSeq: 3 ACK\r\nUser-Agent: doridur\r\nVia: SIP/2.0/UDP 10.0.0.9:5070\r\n"
                 "Content-Length: 0\r\n\r\n");
    EXPECT_STREQ(
        sip_build_cancel(stray, *answer.message).c_str(),
        "CANCEL sip:1002@host SIP/2.0\r\nFrom: <sip:1001@host>;tag=f1\r\nTo: <sip:1002@host>;tag=t2\r\n"
        "Call-ID: c1\r\nCSeq: 3 CANCEL\r\nMax-Forwards: 70\r\nUser-Agent: doridur\r\nVia: SIP/2.0/UDP "
        "10.0.0.9:5070\r\nContent-Length: 0\r\n\r\n");
    // A BYE is built from the parts of the dialog and not from a message, so the caller supplies
    // the next CSeq number, and the Via line comes from the context, whose server is empty here.
    EXPECT_STREQ(
        sip_build_bye(stray, answer.message->from(), answer.message->to(), answer.message->call_id(), 4)
            .c_str(),
        "BYE sip:1002@host SIP/2.0\r\nFrom: <sip:1001@host>;tag=f1\r\nTo: <sip:1002@host>;tag=t2\r\n"
        "Call-ID: c1\r\nCSeq: 4 BYE\r\nMax-Forwards: 70\r\nUser-Agent: doridur\r\nVia: SIP/2.0/UDP "
        "\r\nContent-Length: 0\r\n\r\n");
}

TEST(SipBuilders, RegisterCarriesCredentialsOnlyWithRealmAndNonceAndPythonAgrees) {
    const sip_address account = address("alice", "alice", "", "");
    // With no challenge there is no Authorization line. The account has no URI, so both From and
    // To are made from its user and the server.
    EXPECT_STREQ(
        sip_build_register(context, account, 1, 100, nullptr, counted_string("Ralice.41.5@reg")).c_str(),
        "REGISTER sip:reg.example:5060 SIP/2.0\r\nVia: SIP/2.0/UDP reg.example:5060\r\nCall-ID: "
        "Ralice.41.5@reg\r\nFrom: <sip:alice@reg.example:5060>\r\nTo: <sip:alice@reg.example:5060>\r\n"
        "CSeq: 1 REGISTER\r\nMax-Forwards: 70\r\nExpires: 100\r\nUser-Agent: doridur\r\nContent-Length: "
        "0\r\n\r\n");
    sip_challenge challenge;
    challenge.realm.assign("example.org");
    challenge.password.assign("s3cret");
    // Realm and password alone are not enough: until a nonce is set the request goes out without
    // credentials.
    EXPECT_EQ(
        std::string(sip_build_register(context, account, 2, 100, &challenge, counted_string("c")).c_str())
            .find("Authorization"),
        std::string::npos);
    challenge.nonce.assign("abc123");
    const std::string text =
        sip_build_register(context, account, 2, 100, &challenge, counted_string("c")).c_str();
    // The expected digest is computed outside the code under test, so a mistake in the builder's
    // own hashing cannot confirm itself. The URI is part of the hash and must be the same text as
    // in the header.
    const std::string expected =
        python_digest("alice", "example.org", "s3cret", "abc123", "REGISTER", "sip:alice@reg.example:5060");
    // An MD5 digest is 32 hex digits; any other length means the helper failed, and the test stops
    // before blaming the builder.
    ASSERT_EQ(expected.size(), 32u) << "python3 did not answer";
    EXPECT_NE(
        text.find("CSeq: 2 REGISTER\r\nAuthorization: Digest username=\"alice\", realm=\"example.org\", "
                  "nonce=\"abc123\", uri=\"sip:alice@reg.example:5060\", response=\"" +
                  expected + "\", algorithm=MD5\r\nMax-Forwards: 70\r\n"),
        std::string::npos)
        << text;

    // The same account given by its HA1, in either case, answers alike.
    char ha1[33];
    // The HA1 is the MD5 of user, realm and password joined by colons: 32 hex digits and the
    // closing zero, hence 33 bytes.
    sip_digest_ha1("alice", "example.org", "s3cret", ha1);
    for (bool upper : {false, true}) {
        std::string given = ha1;
        if (upper)
            for (char& c : given) c = char(toupper(c));
        char response[33];
        // The true flag says that the fifth argument is already an HA1. Its text is hashed again,
        // so upper-case digits must be lowered first or the response would come out different.
        sip_digest_response(response, "REGISTER", "abc123", "alice", given.c_str(), true,
                            "sip:alice@reg.example:5060", "example.org");
        EXPECT_EQ(response, expected);
    }
}

TEST(SipBuilders, InviteAndReferMatchTheirGoldenTextsAndKeepTheirTag) {
    // Not const, unlike the other addresses: the first INVITE stores the tag it made here, and the
    // later requests of the call read it back.
    sip_address from = address("", "1001", "sip:1001@reg.example:5060", "");
    const sip_address to = address("Bob", "1002", "sip:1002@reg.example:5060", "t9");
    const sip_media_pair none;
    const std::string first =
        sip_build_invite(context, from, to, counted_string("c7"), 1, none, nullptr, 0).c_str();
    ASSERT_EQ(from.tag.size(), 7u);
    // The peer's name and tag are left out of this first INVITE although both are set in to. With
    // no streams the body is empty, yet the Content-Type line is still written.
    EXPECT_EQ(first,
              "INVITE sip:1002@reg.example:5060 SIP/2.0\r\nFrom: \"\"<sip:1001@reg.example:5060>;tag=" +
                  std::string(from.tag.c_str()) +
                  "\r\nTo: <sip:1002@reg.example:5060>\r\nCall-ID: c7\r\nContact: <sip:1001@reg.example:5060>"
                  "\r\nCSeq: 1 INVITE\r\nContent-Type: application/sdp\r\nMax-Forwards: 70\r\nUser-Agent: "
                  "doridur\r\nVia: SIP/2.0/UDP reg.example:5060\r\nContent-Length: 0\r\n\r\n");
    // A copy taken before the second INVITE, to show that a tag already present is kept and not
    // drawn again.
    const counted_string tag = from.tag;
    sip_sdp_stream audio;
    audio.add_address(AF_INET, "10.0.0.1", 4000, false);
    audio.set_format(0, "PCMU", 8000, nullptr);
    const std::string held =
        sip_build_invite(context, from, to, counted_string("c7"), 2, {&audio, nullptr}, nullptr, 1).c_str();
    EXPECT_STREQ(from.tag.c_str(), tag.c_str());
    // The INVITE with CSeq 2 does write the peer's name and tag, as a request within the dialog
    // must.
    EXPECT_NE(held.find("To: \"Bob\"<sip:1002@reg.example:5060>;tag=t9\r\n"), std::string::npos);
    // The last argument, 1, puts the call on hold: this side offers sendonly, the counterpart of
    // the recvonly that sip_build_ok_with_sdp answers.
    EXPECT_NE(held.find("a=sendonly\r\n"), std::string::npos);
    // The body starts after the 4 bytes of the empty line, and Content-Length must count only what
    // follows them.
    const size_t body = held.find("\r\n\r\n") + 4;
    EXPECT_NE(held.find("Content-Length: " + std::to_string(held.size() - body) + "\r\n"), std::string::npos);

    const sip_address refer_to = address("", "1003", "sip:1003@reg.example:5060", "");
    // The tags belong to From and To alone: Referred-By is given the same tagged address as From
    // but is written without the tag.
    EXPECT_STREQ(
        sip_build_refer(context, from, to, refer_to, from, counted_string("c7"), 3).c_str(),
        ("REFER sip:1002@reg.example:5060 SIP/2.0\r\nVia: SIP/2.0/UDP reg.example:5060\r\nCall-ID: c7\r\n"
         "From: \"\"<sip:1001@reg.example:5060>;tag=" +
         std::string(tag.c_str()) +
         "\r\nTo: \"Bob\"<sip:1002@reg.example:5060>;tag=t9\r\nCSeq: 3 REFER\r\nMax-Forwards: 70\r\n"
         "User-Agent: doridur\r\nRefer-To: \"\"<sip:1003@reg.example:5060>\r\nReferred-By: "
         "\"\"<sip:1001@reg.example:5060>\r\nContent-Length: 0\r\n\r\n")
            .c_str());
}

TEST(SipBuilders, OkWithSdpAnswersRecvonlyOnHold) {
    received invite(invite_text);
    sip_sdp_stream audio;
    audio.add_address(AF_INET, "10.0.0.1", 4000, false);
    audio.set_format(8, "PCMA", 8000, nullptr);
    for (uint8_t hold : {0, 1}) {
        const std::string ok = sip_build_ok_with_sdp(stray, *invite.message, {&audio, nullptr}, hold).c_str();
        // Only format 8 was set on the stream; the builder adds telephone-event as type 101 by
        // itself.
        const std::string body = "v=0\r\no=- 0 0 IN IP4 10.0.0.1\r\ns=conversation\r\nc=IN " +
                                 std::string(hold ? "IP4 0.0.0.0" : "IP4 10.0.0.1") +
                                 "\r\nt=0 0\r\nm=audio 4000 RTP/AVP 8 101\r\na=rtpmap:8 PCMA/8000\r\n"
                                 "a=rtpmap:101 telephone-event/8000\r\na=fmtp:101 0-16\r\n" +
                                 (hold ? "a=recvonly\r\n" : "a=sendrecv\r\n");
        EXPECT_EQ(
            ok,
            "SIP/2.0 200 OK\r\nFrom: \"Al\"<sip:1001@host>;tag=f1\r\nTo: <sip:1002@host>\r\nCall-ID: c1\r\n"
            "CSeq: 3 INVITE\r\nContent-Type: application/sdp\r\nUser-Agent: doridur\r\n" +
                std::string(invite_vias) + "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                body);
    }
}

TEST(SipBuilders, TagsUseTheAlphabetAndDiffer) {
    const std::string a = sip_random_tag().c_str();
    const std::string b = sip_random_tag().c_str();
    EXPECT_TRUE(std::regex_match(a, std::regex("[1-9a-zA-Z]{7}")));
    // Seven places with 61 characters each give about 3.1 million million tags, so two equal ones
    // in a row point to a generator that repeats itself rather than to chance.
    EXPECT_NE(a, b);
    EXPECT_NE(sip_random_u32(), sip_random_u32());
}

}  // namespace
