// The form-style client against the loopback service's HTTP side.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "hang_guard.h"
#include "httpwrap_test_support.h"
#include "peers/loopback/http_peer.h"
#include "temp_folder.h"

namespace {

using namespace httpwrap_test;
using peers::loopback::scripted_answer;
namespace fs = std::filesystem;

// Exercises http_client_impl, and httpwrap_impl in one row, against a loopback peer that gives
// scripted answers and records what it received. Parameters added to a client go out with its next
// request and are then gone, while cookies stay for later ones. Held answers send a header and
// some bytes and then stall, so a pause, a cancel or a time limit has to end them; download_held
// puts such a transfer on its own thread. Time limits are shortened through scoped_settings for
// the length of a test. Downloads are judged by the returned code and by what is left on disk.
constexpr auto wait_limit = std::chrono::seconds(10);

class HttpClient : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(peer_.start(), 0);
        // This is the one path that answers in every test. Paths nobody scripted get status 404
        // with the body "not scripted", which the failure tests rely on.
        scripted_answer ok;
        ok.body = "answer";
        peer_.script("/r", ok);
    }

    std::wstring url(const std::string& path) { return wide(peer_.url(path)); }

    // An answer at `path` that sends its header and `body`, then holds the connection.
    void script_held(const std::string& path, const std::string& body) {
        scripted_answer held;
        held.body = body;
        held.held = true;
        peer_.script(path, held);
    }

    // A download into `file` of an answer the server holds, on a thread of its own that stores
    // the client's code; returns once the server has the request.
    std::thread download_held(qel::curl::http_client_impl& client, const fs::path& file,
                              std::atomic<int>& code) {
        script_held("/held", "first bytes");
        // The thread keeps references to the client, the code and the fixture, so the caller must
        // join it before any of them goes away. The file path is copied.
        std::thread download([this, &client, file, &code] {
            code = client.download_file(url("/held").c_str(), file.wstring().c_str(), nullptr, nullptr, qel::curl::download_kind::file);
        });
        // The count runs from the peer's start, so 1 stands for this download when the test has
        // sent nothing before it. It is not an ASSERT because those need a function returning
        // void, and the thread must reach its caller to be joined.
        EXPECT_TRUE(peer_.wait_for_requests(1, hang_guard::limit(wait_limit)));
        return download;
    }

    // The keys are added out of order, with one capital and one empty value, so that the sorting
    // and the treatment of empty values show in the request.
    static void add_form(qel::curl::http_client_impl& client) {
        client.add_param_int(L"b", 1);
        client.add_param(L"a", L"2");
        client.add_param(L"Z", L"3");
        client.add_param(L"e", L"");
    }

    peers::loopback::http_peer peer_;
};

TEST_F(HttpClient, FormParametersGoInKeyOrderInTheBodyOrTheQuery) {
    auto client = new_client();
    client->add_cookie(L"m", L"n");
    client->add_cookie(L"k", L"v");
    add_form(*client);
    std::string body;
    EXPECT_EQ(client->post_text(url("/r").c_str(), body), 0);
    EXPECT_EQ(body, "answer");

    // Keys are ordered by character code, which puts the capital Z before a. The empty value keeps
    // its key and equals sign.
    const std::string query = "Z=3&a=2&b=1&e=";
    // Each row pairs a URL with the target it becomes. Spaces around the URL are cut, a URL that
    // ends in a question mark gets no second one, and one that already has a query gets the
    // parameters behind another question mark.
    const struct {
        std::string url;
        std::string target;
    } gets[] = {{" " + peer_.url("/r") + " ", "/r?" + query},
                {peer_.url("/r?x=1"), "/r?x=1?" + query},
                {peer_.url("/r?"), "/r?" + query}};
    // The POST above is already in the peer's record, so the first GET is request number two.
    size_t sent = 1;
    for (const auto& get : gets) {
        // The previous request used up the parameters, so they are added again for each GET.
        add_form(*client);
        EXPECT_EQ(client->get_text(wide(get.url).c_str(), body), 0) << get.url;
        // A refused request line is recorded only after its answer went out.
        EXPECT_TRUE(peer_.wait_for_requests(++sent, hang_guard::limit(wait_limit)));
    }
    // Nothing was added since the last GET, so the target must be the bare path; leftover
    // parameters would show here.
    EXPECT_EQ(client->get_text(url("/r").c_str(), body), 0);

    const auto requests = peer_.requests();
    ASSERT_EQ(requests.size(), 5u);
    EXPECT_EQ(requests[0].method, "POST");
    EXPECT_EQ(requests[0].body, query);
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(requests[i + 1].method, "GET");
        EXPECT_EQ(requests[i + 1].target, gets[i].target);
    }
    EXPECT_EQ(requests[4].target, "/r");
    // The peer's parser refuses the target with two "?" before reading its headers.
    for (size_t i : {0, 1, 3, 4}) {
        const auto& request = requests[i];
        EXPECT_EQ(request.header("User-Agent"),
                  "Mozilla/5.0 (Windows NT 10.0; WOW64) AppleWebKit/537.36 (KHTML, like Gecko) "
                  "Chrome/48.0.2564.116 Safari/537.36");
        EXPECT_EQ(request.header("Connection"), "Keep-Alive");
        EXPECT_EQ(request.header("Cache-Control"), "no-cache");
        // Cookies are sorted by name, although m was added first, and they were added once yet
        // appear on the later requests too.
        EXPECT_EQ(request.header("Cookie"), "k=v; m=n");
    }
}

TEST_F(HttpClient, ParametersAndCookiesKeepTheirRules) {
    auto client = new_client();
    // A parameter with an empty or null name, or with a null value, is dropped. An empty value is
    // different: it is sent, as e= in the test above.
    client->add_param(L"", L"x");
    client->add_param(nullptr, L"x");
    client->add_param(L"n", nullptr);
    client->add_param(L"a", L"1");
    // A repeated name replaces the earlier value, so the body has a=2 once.
    client->add_param(L"a", L"2");
    client->add_param_double(L"d", 0.1);
    // A line break in a cookie would start a header line of the caller's choosing.
    client->add_cookie(L"bad\r\nX-Injected", L"1");
    client->add_cookie(L"k", L"v\nX-Injected: 1");
    // A lone carriage return or line feed, in the name or the value, drops the whole cookie
    // instead of being cut out. All three are gone, so no Cookie header is sent.
    client->add_cookie(L"k", L"v\r");
    std::string body;
    EXPECT_EQ(client->post_text(url("/r").c_str(), body), 0);
    const auto requests = peer_.requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].body, "a=2&d=0.1");
    EXPECT_EQ(requests[0].header("Cookie"), "");
    EXPECT_EQ(requests[0].header("X-Injected"), "");
}

TEST_F(HttpClient, RedirectsStayOnHttpAndStopAfterThirty) {
    auto client = new_client();
    // The client follows redirects to HTTP addresses, but one that points to a local file ends
    // with an error instead of that file's content.
    peer_.redirect("/to-file", "file:///etc/passwd");
    peer_.redirect("/loop", "/loop");
    peer_.redirect("/hop", "/r");
    std::string body;
    EXPECT_EQ(client->get_text(url("/hop").c_str(), body), 0);
    EXPECT_EQ(body, "answer");
    EXPECT_EQ(client->get_text(url("/to-file").c_str(), body), CURLE_UNSUPPORTED_PROTOCOL);
    EXPECT_EQ(client->get_text(url("/loop").c_str(), body), CURLE_TOO_MANY_REDIRECTS);
    size_t loops = 0;
    for (const auto& request : peer_.requests()) loops += request.target == "/loop";
    // The first request plus the thirty redirects that were followed. The thirty-first redirect
    // gives the error without another request.
    EXPECT_EQ(loops, 31u);
    EXPECT_EQ(client->get_text(L"ftp://127.0.0.1/x", body), CURLE_UNSUPPORTED_PROTOCOL);
}

TEST_F(HttpClient, PauseFromAnotherThreadEndsAHeldDownload) {
    const fs::path file = fs::temp_directory_path() / ("httpwrap_held_" + std::to_string(getpid()));
    auto client = new_client();
    // pause() tells whether there was a transfer to end: false before the download, true while it
    // is held, false again once it has ended.
    EXPECT_FALSE(client->pause());

    std::atomic<int> code{-1};
    std::thread download = download_held(*client, file, code);
    EXPECT_TRUE(client->pause());
    // The code is stored by the thread as its last step, so it is read after the join.
    download.join();
    EXPECT_EQ(code, CURLE_ABORTED_BY_CALLBACK);
    EXPECT_FALSE(client->pause());
    fs::remove(file);
}

// A cancel sticks to the object: a caller that gives the object up from another thread need not
// know whether the transfer had begun yet.
TEST_F(HttpClient, CancelEndsTheHeldDownloadAndEveryLaterTransferOfTheObject) {
    const fs::path file = fs::temp_directory_path() / ("httpwrap_cancel_" + std::to_string(getpid()));
    auto client = new_client();

    std::atomic<int> code{-1};
    std::thread download = download_held(*client, file, code);
    client->cancel();
    download.join();
    EXPECT_EQ(code, CURLE_ABORTED_BY_CALLBACK);

    std::string body;
    // The cancelled client refuses at once with the same code as the transfer that was cut,
    // although /r would answer.
    EXPECT_EQ(client->get_text(url("/r").c_str(), body), CURLE_ABORTED_BY_CALLBACK);
    EXPECT_FALSE(client->save_to_file(url("/r").c_str(), file.wstring().c_str(), qel::curl::download_kind::file));
    // The one request is the held download itself.
    EXPECT_EQ(peer_.requests().size(), 1u) << "nothing after the cancel reached the server";
    fs::remove(file);
}

TEST_F(HttpClient, TheOverallDeadlineEndsAHeldAnswer) {
    script_held("/held", "first bytes");
    qel::curl::transfer_settings limited;
    // The held answer has already sent its header and first bytes, so neither connecting nor
    // waiting for a reply can time out; the limit on the whole transfer has to end it.
    limited.transfer_timeout_ms = 200;
    scoped_settings scoped(limited);
    auto client = new_client();
    std::string body;
    EXPECT_EQ(client->get_text(url("/held").c_str(), body), CURLE_OPERATION_TIMEDOUT);
    // The same client is used again: a timeout, unlike a cancel, does not stay with the object.
    // The body is then exactly the new answer, with nothing left from the stalled one.
    EXPECT_EQ(client->get_text(url("/r").c_str(), body), CURLE_OK) << "a prompt answer is within the limit";
    EXPECT_EQ(body, "answer");
}

// The names in a folder, sorted.
std::vector<std::string> names_in(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder)) names.push_back(entry.path().filename().string());
    // A directory iterator gives its entries in no particular order, so they are sorted to make
    // the comparison stable.
    std::sort(names.begin(), names.end());
    return names;
}

// A file that cannot be opened reads as empty, so a missing target fails the comparisons below
// instead of stopping the test.
std::string read_all(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// A download that ends any other way than whole (an error status, a stall cut by the low-speed
// limit, a cancel) leaves the file of the target's name as it was and nothing beside it; a whole
// one replaces it. Both request objects write this way.
TEST_F(HttpClient, ADownloadReplacesItsTargetOnlyWhenWholeAndAStallEndsByTheLowSpeedLimit) {
    EXPECT_GT(qel::curl::transfer_settings{}.limits_of(qel::curl::download_kind::file).min_speed_time, 0)
        << "the shipped settings limit a stall";
    TempFolder folder;
    const fs::path target = folder.path() / "kept.txt";
    // The text is longer than any answer here, so writing over it in place would leave a visible
    // mix, and a complete download must leave none of it behind.
    const std::string users = "thirty bytes of the user's own";
    script_held("/stall", "6bytes");
    qel::curl::transfer_settings limited;
    // One second below the minimum speed is enough to end a stall here. The held answer sends six
    // bytes and then nothing.
    limited.downloads[static_cast<size_t>(qel::curl::download_kind::file)].min_speed_time = 1;
    scoped_settings scoped(limited);

    const std::wstring file = target.wstring();
    const struct {
        const char* name;
        // Each row is run later, from the loop, after the target has been written afresh. It gives
        // true if the download claims success.
        std::function<bool()> download;
    } ends[] = {
        {"save_to_file, status 404", [&] { return new_client()->save_to_file(url("/missing404").c_str(), file.c_str(), qel::curl::download_kind::file); }},
        {"download_file, stalled",
         [&] { return new_client()->download_file(url("/stall").c_str(), file.c_str(), nullptr, nullptr, qel::curl::download_kind::file) == 0; }},
        {"ihttpwrap, stalled",
         [&] {
             wrap_ptr wrap(new qel::curl::httpwrap_impl);
             wrap->init();
             wrap->set_url(url("/stall").c_str());
             wrap->set_mode(1);
             // perform() refuses a download without a kind before sending anything, so without
             // this line the row would fail early and never reach the stall.
             wrap->set_download_kind(qel::curl::download_kind::file);
             wrap->set_file_path(file.c_str());
             return wrap->perform() == 0;
         }},
        {"download_file, cancelled",
         [&] {
             auto client = new_client();
             std::atomic<int> code{-1};
             std::thread download = download_held(*client, target, code);
             // A cancel holds whether the transfer has begun or not, so this row does not depend
             // on how far the thread has come.
             client->cancel();
             download.join();
             return code == 0;
         }},
    };
    for (const auto& end : ends) {
        // The temporary stream closes at the end of the statement, so the user's bytes are on disk
        // before the download starts.
        std::ofstream(target, std::ios::binary) << users;
        EXPECT_FALSE(end.download()) << end.name;
        EXPECT_EQ(read_all(target), users) << end.name;
        // The full listing is compared so that a leftover partial file beside the target is
        // noticed as well.
        EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"kept.txt"}) << end.name;
    }
    EXPECT_TRUE(new_client()->save_to_file(url("/r").c_str(), file.c_str(), qel::curl::download_kind::file));
    EXPECT_EQ(read_all(target), "answer");
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{"kept.txt"});
}

// A caller that holds its download's part file hands its stream on: the answer goes into it, no
// file of the component's own is made beside, and the stream stays open for its owner.
TEST_F(HttpClient, SaveToStreamWritesIntoTheCallersStreamAndMakesNoFile) {
    TempFolder folder;
    const fs::path part = folder.path() / ".kept.txt.part-abc123";
    FILE* stream = std::fopen(part.c_str(), "wb");
    ASSERT_NE(stream, nullptr);
    EXPECT_TRUE(new_client()->save_to_stream(url("/r").c_str(), stream, qel::curl::download_kind::file));
    EXPECT_FALSE(new_client()->save_to_stream(url("/missing404").c_str(), stream, qel::curl::download_kind::file)) << "an error page is no answer";
    EXPECT_GE(std::fputs("|owner", stream), 0) << "the stream is still open";
    ASSERT_EQ(std::fclose(stream), 0) << "still the owner's to close";
    const std::string written = read_all(part);
    // The 404 call may or may not have put its page into the stream, so only the two ends are
    // fixed: the good answer first, the owner's text last.
    EXPECT_TRUE(written.starts_with("answer")) << written;
    EXPECT_TRUE(written.ends_with("|owner")) << written;
    EXPECT_EQ(names_in(folder.path()), std::vector<std::string>{part.filename().string()});
    // A null stream is refused with false.
    EXPECT_FALSE(new_client()->save_to_stream(url("/r").c_str(), nullptr, qel::curl::download_kind::file));

    // A write that fails ends the transfer and leaves the stream to its owner.
    FILE* full = std::fopen("/dev/full", "wb");
    ASSERT_NE(full, nullptr);
    // Without a buffer each write reaches the device at once and fails there. With one, the six
    // bytes of the answer would wait in memory and the error would first appear in fclose.
    std::setvbuf(full, nullptr, _IONBF, 0);
    EXPECT_FALSE(new_client()->save_to_stream(url("/r").c_str(), full, qel::curl::download_kind::file));
    EXPECT_EQ(std::fclose(full), 0) << "still open, the owner's to close";
}

TEST_F(HttpClient, FailuresAreLoggedWithoutQueries) {
    captured_log log;
    auto client = new_client();
    std::string body;
    client->add_param(L"password", L"secret");
    // An error status does not fail a text request: the call gives 0 and hands over the body, and
    // the failure is visible in the log alone.
    EXPECT_EQ(client->get_text(url("/missing").c_str(), body), 0);
    EXPECT_EQ(body, "not scripted");
    EXPECT_EQ(client->get_text(url("/missing?token=secret").c_str(), body), 0);
    EXPECT_EQ(
        client->download_file(url("/r?token=secret").c_str(), L"/nonexistent-folder/file", nullptr, nullptr, qel::curl::download_kind::file),
        CURLE_FAILED_INIT);

    const std::wstring line =
        L"http_client_impl::send_request failed, url=" + url("/missing") + L",path=,code=0, httpRetCode=404";
    // One request got its query from a parameter and the other had it in the URL. Both log the
    // same line because the query is left out, hence two.
    EXPECT_EQ(log->count(line), 2) << log->lines().size();
    EXPECT_EQ(log->count(L"http_client_impl::send_request open file failed, url=" + url("/r") +
                         L", path=/nonexistent-folder/file"),
              1);
    EXPECT_EQ(log->count(L"secret"), 0);
    EXPECT_EQ(log->count(L"?"), 0);
}

// libcurl's trace goes to standard error; it is read back from a file put in its place.
std::string trace_of_request(peers::loopback::http_peer& peer, const qel::curl::transfer_settings& settings) {
    scoped_settings scoped(settings);
    const fs::path file = fs::temp_directory_path() / ("httpwrap_trace_" + std::to_string(getpid()));
    // Standard error is flushed before each swap of descriptor 2, so earlier output stays out of
    // the file and the trace is complete before it is read.
    std::fflush(stderr);
    // The copy keeps the real standard error reachable; without it the output of the rest of the
    // test run could not be restored.
    const int saved = dup(2);
    const int trace = open(file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // Descriptor 2 belongs to the whole process, so anything written to standard error until it is
    // restored lands in the file too.
    dup2(trace, 2);
    auto client = new_client();
    client->add_cookie(L"session", L"value");
    std::string body;
    client->get_text(wide(peer.url("/r?token=1")).c_str(), body);
    std::fflush(stderr);
    dup2(saved, 2);
    close(saved);
    close(trace);
    std::stringstream text;
    text << std::ifstream(file).rdbuf();
    fs::remove(file);
    return text.str();
}

TEST_F(HttpClient, TheTraceIsOffUnlessSet) {
    EXPECT_EQ(trace_of_request(peer_, {}).find("Cookie"), std::string::npos);
    qel::curl::transfer_settings verbose;
    verbose.verbose = true;
    // Finding the cookie line here proves that the capture works, which gives the check for its
    // absence above its meaning.
    EXPECT_NE(trace_of_request(peer_, verbose).find("Cookie: session=value"), std::string::npos);
}

}  // namespace
