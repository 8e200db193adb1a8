// The transfer wrapper against the loopback service's HTTP side.
#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

#include "answer_headers.h"
#include "httpwrap_test_support.h"
#include "peers/loopback/http_peer.h"

namespace {

using namespace httpwrap_test;
using peers::loopback::scripted_answer;
namespace fs = std::filesystem;

class HttpWrap : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(peer_.start(), 0);
        scripted_answer ok;
        ok.headers = {{"ret-code", "first"}};
        ok.body = "answer";
        peer_.script("/ok", ok);
        scripted_answer last;
        last.headers = {{"ret-code", "last"}};
        peer_.script("/last", last);
        scripted_answer hop;
        hop.status = 302;
        hop.headers = {{"Location", "/last"}, {"ret-code", "hop"}};
        peer_.script("/hop", hop);
        ASSERT_TRUE(wrap_->init());
    }

    // A POST of `path`; the answer body is collected in `body_`.
    int post(const std::string& path) { return post_to(wide(peer_.url(path))); }
    int post_to(const std::wstring& url) {
        wrap_->set_url(url.c_str());
        wrap_->set_mode(0);
        wrap_->set_write_function(collect);
        wrap_->set_write_data(&body_);
        return wrap_->perform();
    }

    static size_t collect(char* bytes, size_t size, size_t count, void* body) {
        static_cast<std::string*>(body)->append(bytes, size * count);
        return size * count;
    }

    peers::loopback::http_peer peer_;
    wrap_ptr wrap_{new qel::curl::httpwrap_impl};
    std::string body_;
};

TEST_F(HttpWrap, HeadersGoOutOnceInByteOrderWithoutLineBreaks) {
    wrap_->add_header(L"acc-nbr", L"7");
    wrap_->add_header(L"X-Order", L"first");
    wrap_->add_header(L"X-Order", L"second");
    wrap_->add_header(L"X-Bad", L"1\r\nX-Injected: 1");
    wrap_->add_header(L"X-Bad\nX-Injected", L"1");
    const std::string body = "k=v";
    wrap_->set_post_data(body.data());
    wrap_->set_post_size(static_cast<int>(body.size()));
    EXPECT_EQ(post("/ok"), 0);
    EXPECT_EQ(body_, "answer");

    const auto requests = peer_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, "k=v");
    EXPECT_EQ(requests[0].header("X-Order"), "first");
    EXPECT_EQ(requests[0].header("acc-nbr"), "7");
    EXPECT_EQ(requests[0].header("User-Agent"), "Mirvo");
    EXPECT_EQ(requests[0].header("X-Bad"), "");
    EXPECT_EQ(requests[0].header("X-Injected"), "");
}

TEST_F(HttpWrap, AnswerHeadersAreCaseSensitiveAndTheFirstAnswerWins) {
    EXPECT_EQ(post("/ok"), 0);
    EXPECT_EQ(wrap_->get_response_header(L"ret-code"), L"first");
    EXPECT_EQ(wrap_->get_response_header(L"Ret-Code"), L"");
    EXPECT_EQ(wrap_->get_response_header(L"HTTP/1.1 200 OK"), L"");
    EXPECT_EQ(wrap_->get_response_header(L"absent"), L"");

    ASSERT_TRUE(wrap_->reset());
    EXPECT_EQ(wrap_->get_response_header(L"ret-code"), L"");
    EXPECT_EQ(post("/hop"), 0);
    EXPECT_EQ(wrap_->get_response_header(L"ret-code"), L"hop");
}

TEST_F(HttpWrap, AnswerHeaderLinesSplitAtTheFirstSeparator) {
    const struct {
        std::string line;
        std::wstring name;
        std::wstring value;
    } cases[] = {{"Content-Type: text/plain\r\n", L"Content-Type", L"text/plain"},
                 {"X-Time: 10: 20: 30\r\n", L"X-Time", L"102030"},
                 {"HTTP/1.1 200 OK\r\n", L"HTTP/1.1 200 OK", L""},
                 {"X-Name: Gr\xc3\xbc\xc3\x9f"
                  "e\r\n",
                  L"X-Name", L"Gr\u00fc\u00dfe"},
                 {std::string("X-Cut: a\0b\r\n", 12), L"X-Cut", L"a"}};
    for (const auto& c : cases) {
        std::map<std::wstring, std::wstring> headers;
        qel::curl::parse_answer_header(c.line.data(), c.line.size(), headers);
        ASSERT_EQ(headers.size(), 1u) << c.line;
        EXPECT_EQ(headers.begin()->first, c.name) << c.line;
        EXPECT_EQ(headers.begin()->second, c.value) << c.line;
    }
}

int abort_at_once(void*, double, double, double, double) {
    return 1;
}

TEST_F(HttpWrap, PerformTellsSuccessFailureAndAbort) {
    EXPECT_EQ(post("/ok"), 0);
    EXPECT_EQ(body_, "answer");
    ASSERT_EQ(peer_.requests().size(), 1u);
    EXPECT_EQ(peer_.requests()[0].method, "POST");
    EXPECT_EQ(peer_.requests()[0].body, "");  // nothing read from standard input
    wrap_->reset();
    EXPECT_EQ(post("/missing"), -1);
    wrap_->reset();
    int data = 0;
    wrap_->set_progress_function(abort_at_once);
    wrap_->set_progress_data(&data);
    EXPECT_EQ(post("/ok"), 1);
}

TEST_F(HttpWrap, DownloadsIntoTheFileAndRefusesAnUnopenablePath) {
    const fs::path file = fs::temp_directory_path() / ("httpwrap_download_" + std::to_string(getpid()));
    wrap_->set_url(wide(peer_.url("/ok")).c_str());
    wrap_->set_mode(1);
    wrap_->set_download_kind(qel::curl::download_kind::file);
    wrap_->set_file_path(file.wstring().c_str());
    EXPECT_EQ(wrap_->perform(), 0);
    wrap_->reset();  // closes the held file
    EXPECT_EQ(fs::file_size(file), 6u);
    fs::remove(file);

    wrap_->set_file_path(L"/nonexistent-folder/file");
    EXPECT_EQ(wrap_->perform(), -1);
    EXPECT_EQ(peer_.requests().size(), 1u);
}

TEST_F(HttpWrap, BackslashesOfTheUrlBecomeSlashes) {
    std::wstring url = wide(peer_.url("/ok"));
    url.replace(url.rfind(L'/'), 1, L"\\");
    EXPECT_EQ(post_to(url), 0);
    const auto requests = peer_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].target, "/ok");
}

TEST(HttpWrapWithoutHandle, PerformFailsAndLogsTheUrlWithoutItsQuery) {
    captured_log log;
    wrap_ptr wrap(new qel::curl::httpwrap_impl);
    wrap->set_url(L"http://127.0.0.1:1/x?password=secret");
    EXPECT_EQ(wrap->perform(), -1);
    EXPECT_EQ(log->count(L"httpwrap_impl::perform() curl_easy_perform failed. ret=43"), 1);
    EXPECT_EQ(log->count(L"url=http://127.0.0.1:1/x"), 1);
    EXPECT_EQ(log->count(L"secret"), 0);
}

}  // namespace
