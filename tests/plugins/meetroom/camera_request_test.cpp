/*
 * Runs CameraRequest against a camera directory on a loopback HTTP peer and checks the URLs it
 * asks for, the events it posts and the lines it logs. A request returns at once with true or
 * false and is carried out by a worker; the reply comes back through the event centre to handler_,
 * which stores it in seen_. Handlers run while the test serves the Dispatcher, so a test starts a
 * request, calls wait_for_events or wait_for_line, and then reads seen_ and the peer's record.
 */
#include "camera_request.h"

#include <chrono>
#include <condition_variable>
#include <future>
#include <memory>
#include <mutex>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "fake_host.h"
#include "framework/text.h"
#include "hang_guard.h"
#include "http_client_impl.h"
#include "interface/log_interface.h"
#include "interface/module_ids.h"
#include "line_log.h"
#include "meetroom_events.h"
#include "meetroom_workers.h"
#include "peers/loopback/camera_directory_server.h"
#include "peers/loopback/http_peer.h"
#include "qelcef/service_hosts.h"
#include "uilib/dispatcher.h"

namespace {

using namespace qel::meetroom;
using namespace std::chrono_literals;
using qel::kx::utility::utf8_to_wide;

// One event of meetroom's centre as a handler saw it: its reply to this test's requests.
struct seen_event {
    uint32_t id;
    // The reply's body for provinces and devices, the address for the two stream events, empty
    // when a directory request failed.
    std::wstring text;
    std::wstring second;  // the serial of the stream events
    intptr_t value;       // the province id of the device event
};

class CameraRequestTest : public ::testing::Test {
protected:
    void SetUp() override {
        UiLib::Dispatcher::Post([] {});  // the UI thread is this one, made before any worker posts
        fresh_log();
        ASSERT_NE(peer_.start(), 0);
        // The directory's server is the service's; the token goes to no other origin.
        qelcef::set_service_origins({utf8_to_wide(peer_.url("/"))});
        token_ = directory_.issue_token();
        for (uint32_t id :
             {EVT_MR_REQUEST_PROVINCE, EVT_MR_REQUEST_DEVICE, EVT_MR_CMS_STREAM, EVT_MR_RTMP_STREAM})
            events_.RegisterEvent(id, &handler_);
        use_base(directory_.directory_url());
    }
    void TearDown() override {
        for (uint32_t id :
             {EVT_MR_REQUEST_PROVINCE, EVT_MR_REQUEST_DEVICE, EVT_MR_CMS_STREAM, EVT_MR_RTMP_STREAM})
            events_.RemoveEvent(id, &handler_);
        log_interface::instance()->detach();
        qelcef::set_service_origins({});
    }

    void use_base(const std::string& base) {
        camera_context context;
        context.host = &host_;
        context.base_url = [base] { return utf8_to_wide(base); };
        // The token is read from token_ when this callback runs, so a test may change token_ after
        // this call; the base is a copy fixed here.
        context.token = [this] { return utf8_to_wide(token_); };
        requests_.SetContext(std::move(context));
    }
    // Serves the UI thread until `count` events arrived (or the tests' floor passed); whether they did.
    bool wait_for_events(size_t count) {
        const auto limit = std::chrono::steady_clock::now() + hang_guard::limit(2s);
        UiLib::Dispatcher::ServeUntil(
            [&] { return seen_.size() >= count || std::chrono::steady_clock::now() > limit; });
        // Equality, not >=: an event more than expected makes the wait fail as well.
        return seen_.size() == count;
    }
    // Serves the UI thread until the log holds `line`, and a moment after, so a post would be seen.
    void wait_for_line(const std::wstring& line) {
        const auto limit = std::chrono::steady_clock::now() + hang_guard::limit(2s);
        UiLib::Dispatcher::ServeUntil(
            [&] { return log_->count(line) > 0 || std::chrono::steady_clock::now() > limit; });
        ASSERT_EQ(log_->count(line), 1) << line;
        bool served = false;
        UiLib::Dispatcher::Post([&] { served = true; });
        UiLib::Dispatcher::ServeUntil([&] { return served; });
    }
    // Starts the counts over. Rows of the stream reply test expect the same line again, and each
    // time exactly once, which a log kept across rows would break.
    void fresh_log() {
        log_ = new line_log;
        log_interface::instance()->attach(log_);
    }
    std::string last_target() { return peer_.requests().back().target; }

    line_log* log_ = nullptr;
    peers::loopback::http_peer peer_;
    peers::loopback::camera_directory_server directory_{peer_, "rtmp://127.0.0.1:1935/live"};
    std::string token_;
    // Hands out a new HTTP client for one pair of module and interface name and refuses any other.
    // The cast to the interface comes before the void pointer, because whoever reads it back gets
    // no adjustment from the implementation's type.
    fake_host host_{[](void** out, const std::wstring& module, const std::wstring& name) {
        if (module != qel::kx::module_ids::httpwrap ||
            name != qel::kx::interface_names::http_client_interface)
            return false;
        *out = static_cast<qel::curl::http_client_interface*>(new qel::curl::http_client_impl);
        return true;
    }};
    UiLib::EventCenter events_;
    CameraRequest requests_{events_};
    std::vector<seen_event> seen_;
    const uint64_t asker_ = new_camera_asker();
    UiLib::EventHandler handler_{[this](UiLib::EventArgs& args) {
        // Asking on behalf of another number must give null: listeners can share the event centre
        // and take their own replies by the asker.
        ASSERT_EQ(camera_reply_for(args, asker_ + 1), nullptr) << "a reply for another asker";
        const camera_reply* reply = camera_reply_for(args, asker_);
        ASSERT_NE(reply, nullptr) << "a reply for this test's requests";
        seen_.push_back({args.id, reply->text, reply->serial, reply->province_id});
    }};
};

TEST_F(CameraRequestTest, ProvincesAndADevicePageArriveAsEvents) {
    ASSERT_TRUE(requests_.RequestProvince(asker_));
    ASSERT_TRUE(wait_for_events(1));
    EXPECT_EQ(seen_[0].id, EVT_MR_REQUEST_PROVINCE);
    EXPECT_NE(seen_[0].text.find(LR"({"provinceId":44,"provinceName":"广东省"})"), std::wstring::npos);
    EXPECT_NE(seen_[0].text.find(L"浙江省"), std::wstring::npos);

    ASSERT_TRUE(requests_.RequestDevice(asker_, 33, 5, 9, 1, 30));
    ASSERT_TRUE(wait_for_events(2));
    EXPECT_EQ(seen_[1].id, EVT_MR_REQUEST_DEVICE);
    // The province asked for comes back beside the text, so a listener can tell which province the
    // page belongs to.
    EXPECT_EQ(seen_[1].value, 33);
    EXPECT_NE(seen_[1].text.find(L"\"serial\":\"zj-101\""), std::wstring::npos);
    EXPECT_NE(seen_[1].text.find(L"\"type\":102"), std::wstring::npos);
    EXPECT_EQ(last_target(), "/kelvo/emergency/getDevice.html?token=" + token_ +
                                 "&enterId=5&deptId=9&page=1&pageSize=30&provinceId=33");
}

TEST_F(CameraRequestTest, TheDirectoryAnswersOnlyTokensItIssued) {
    token_ = "forged";
    ASSERT_TRUE(requests_.RequestProvince(asker_));
    ASSERT_TRUE(wait_for_events(1));
    // A refusal with a body is a reply like any other: the text is passed on as it came, and
    // judging the code is left to the listener.
    EXPECT_EQ(seen_[0].text, LR"({"code":401,"data":[]})");
}

TEST_F(CameraRequestTest, AFailedDirectoryRequestLogsItsUrlWithoutTheTokenAndStillPosts) {
    use_base("http://127.0.0.1:1/kelvo/");  // a port nobody listens on
    // Port 1 counts as a service origin here, so the token does go into the URL; otherwise its
    // absence from the log would prove nothing.
    qelcef::add_service_origin_of(L"http://127.0.0.1:1/");
    token_ = directory_.issue_token();
    ASSERT_TRUE(requests_.RequestProvince(asker_));
    ASSERT_TRUE(wait_for_events(1));
    // The listener still gets its event, with an empty text, and is not left waiting.
    EXPECT_EQ(seen_[0].text, L"");
    EXPECT_EQ(log_->count(L"CameraRequest::RequestProvince(): http get["), 1);
    EXPECT_EQ(log_->count(L"getProvince.html?token=***] fail["), 1);
    EXPECT_EQ(log_->count(utf8_to_wide(token_)), 0);
}

// A directory address configured at another origin, here the service's host on another port, gets
// the requests without the token, and the line that says so shows no query.
TEST_F(CameraRequestTest, ADirectoryOutsideTheServiceOriginsGetsNoToken) {
    peers::loopback::http_peer elsewhere;
    ASSERT_NE(elsewhere.start(), 0);
    use_base(elsewhere.url("/kelvo/"));
    ASSERT_TRUE(requests_.RequestProvince(asker_));
    ASSERT_TRUE(wait_for_events(1));
    ASSERT_TRUE(requests_.RequestDevice(asker_, 33, 5, 9, 1, 30));
    ASSERT_TRUE(wait_for_events(2));
    ASSERT_EQ(elsewhere.requests().size(), 2u);
    // The parameter stays in the query with an empty value; what is dropped is the token itself.
    EXPECT_EQ(elsewhere.requests()[0].target, "/kelvo/emergency/getProvince.html?token=");
    EXPECT_EQ(elsewhere.requests()[1].target,
              "/kelvo/emergency/getDevice.html?token=&enterId=5&deptId=9&page=1&pageSize=30&provinceId=33");
    EXPECT_EQ(log_->count(L"the token is left out: " + utf8_to_wide(elsewhere.url("/kelvo/emergency/getProvince.html"))), 1);
    EXPECT_EQ(log_->count(utf8_to_wide(token_)), 0);
    EXPECT_TRUE(peer_.requests().empty());
}

TEST_F(CameraRequestTest, AnEmptyBaseOrServerStartsNothing) {
    // The first two requests take their address from the context's base, the stream requests from
    // their server argument; all are empty here, so false comes back and no request reaches the
    // peer.
    use_base("");
    EXPECT_FALSE(requests_.RequestProvince(asker_));
    EXPECT_FALSE(requests_.RequestDevice(asker_, 44, 5, 9, 1, 30));
    EXPECT_FALSE(requests_.RequestStartCmsStream(asker_, L"", L"gd-101", 1));
    EXPECT_FALSE(requests_.RequestRtmpStream(asker_, L"", L"gd-101", L"RTMP", 1));
    EXPECT_EQ(log_->count(L"CameraRequest::RequestProvince(): fail, url[qel_kelvo_interface_url] empty"), 1);
    EXPECT_EQ(log_->count(L"CameraRequest::RequestDevice(): fail, url[qel_kelvo_interface_url] empty"), 1);
    EXPECT_EQ(log_->count(L"CameraRequest::RequestStartCmsStream(): fail, url empty"), 1);
    EXPECT_EQ(log_->count(L"CameraRequest::RequestRtmpStream(): fail, url empty"), 1);
    EXPECT_TRUE(peer_.requests().empty());
}

TEST_F(CameraRequestTest, AStreamIsStartedAndItsRtmpAddressFetched) {
    const std::wstring server = utf8_to_wide(directory_.streams_url());
    ASSERT_TRUE(requests_.RequestStartCmsStream(asker_, server, L"gd-101", 1));
    ASSERT_TRUE(wait_for_events(1));
    EXPECT_EQ(seen_[0].id, EVT_MR_CMS_STREAM);
    EXPECT_EQ(seen_[0].text, L"127.0.0.1:" + std::to_wstring(peer_.port())) << "the service is this server";
    EXPECT_EQ(seen_[0].second, L"gd-101");
    // The start request escapes even the hyphen: gd-101 goes out as gd%2D101.
    EXPECT_EQ(last_target(), "/streams/api/v1/startdevicestream?device=gd%2D101&channel=1&reserve=1");

    ASSERT_TRUE(requests_.RequestRtmpStream(asker_, server, L"gd-101", L"RTMP", 1));
    ASSERT_TRUE(wait_for_events(2));
    EXPECT_EQ(seen_[1].id, EVT_MR_RTMP_STREAM);
    EXPECT_EQ(seen_[1].text, L"rtmp://127.0.0.1:1935/live/gd-101");
    EXPECT_EQ(seen_[1].second, L"gd-101");
}

TEST_F(CameraRequestTest, ASerialIsFormEncodedIntoTheQuery) {
    ASSERT_TRUE(requests_.RequestRtmpStream(asker_, utf8_to_wide(directory_.streams_url()), L"a b/c", L"RTMP", 1));
    // The directory knows no such device and answers 404: that is logged with its code, and no
    // event is posted.
    wait_for_line(L"CameraRequest::RequestRtmpStream(): fail, code[404]");
    EXPECT_TRUE(seen_.empty());
    EXPECT_EQ(last_target(), "/streams/api/v1/getdevicestream?device=a+b%2Fc&channel=1&reserve=1");
    EXPECT_EQ(directory_.requested_devices(), std::vector<std::string>{"a b/c"});
}

TEST_F(CameraRequestTest, StreamRepliesOfAnotherShapePostNothing) {
    struct row {
        const char* body;
        bool rtmp;
        const wchar_t* line;
    };
    // Nesting as deep as a packet allows: read without recursion, the reader's stack holds it.
    const std::string deep(1'000'000, '[');
    // ErrorNum has to be a string: the number 404 ends as a parse failure, while the string "500"
    // is reported as a code. With "200" the RTMP address must also be non-empty. The first row
    // points into deep, which therefore has to outlive rows.
    const row rows[] = {
        {deep.c_str(), true, L"CameraRequest::RequestRtmpStream(): json parse fail"},
        {R"({"EasyDarwin":{"Header":{"ErrorNum":404},"Body":{"URL":"x"}}})", true,
         L"CameraRequest::RequestRtmpStream(): json parse fail"},
        {R"({"EasyDarwin":{"Header":{"ErrorNum":"200"},"Body":{"URL":""}}})", true,
         L"CameraRequest::RequestRtmpStream(): rtmp empty"},
        {R"({"EasyDarwin":{"Header":"200","Body":{"Service":"IP=1;Port=2;"}}})", false,
         L"CameraRequest::RequestStartCmsStream(): json parse fail"},
        {R"({"EasyDarwin":{"Header":{"ErrorNum":"500"},"Body":{"Service":""}}})", false,
         L"CameraRequest::RequestStartCmsStream(): fail, code[500]"},
        {"not json", false, L"CameraRequest::RequestStartCmsStream(): json parse fail"},
    };
    int round = 0;
    for (const row& r : rows) {
        SCOPED_TRACE(r.body);
        // A path of its own for each row, so no row can be answered by an earlier row's script.
        const std::string path = "/scripted" + std::to_string(++round);
        peers::loopback::scripted_answer answer;
        answer.body = r.body;
        peer_.script(path + (r.rtmp ? "/api/v1/getdevicestream" : "/api/v1/startdevicestream"), answer);
        const std::wstring server = utf8_to_wide(peer_.url(path));
        ASSERT_TRUE(r.rtmp ? requests_.RequestRtmpStream(asker_, server, L"s", L"RTMP", 1)
                           : requests_.RequestStartCmsStream(asker_, server, L"s", 1));
        wait_for_line(r.line);
        EXPECT_TRUE(seen_.empty());
        fresh_log();
    }
}

TEST(CameraServiceText, TheStreamAddressIsTheIpAndThePort) {
    struct row {
        const wchar_t* service;
        const wchar_t* address;
    };
    const row rows[] = {
        {L"IP=192.168.1.20;Port=10554;", L"192.168.1.20:10554"},
        {L"IP=192.168.1.20;Port=10554", L"192.168.1.20:"},  // no ";" after the port
        {L"IP=host;Port=1;extra;", L"host:1"},
        {L"", L":"},
    };
    for (const row& r : rows) EXPECT_EQ(stream_address_of_service(r.service), r.address) << r.service;
}

// A server that takes the request and never answers holds a worker only until the module's
// end: the end cancels its transfer, and the worker ends with it.
TEST_F(CameraRequestTest, TheEndCancelsARequestTheServerNeverAnswers) {
    // The peer records a request before its thread calls the responder, so the responder may run
    // after this body ended: what it waits on lives as long as the peer keeps it.
    struct gate {
        std::mutex mutex;
        std::condition_variable changed;
        bool released = false;
    };
    const auto silence = std::make_shared<gate>();
    peer_.respond("/silent/", [silence](const peers::loopback::recorded_request&) {
        std::unique_lock hold(silence->mutex);
        // The predicate covers a release that came before the wait, and spurious wake-ups.
        silence->changed.wait(hold, [&] { return silence->released; });
        return peers::loopback::scripted_answer{};
    });
    const auto release = [&silence] {
        {
            // The flag changes under the mutex, so the responder cannot miss it between testing
            // the flag and going to sleep.
            std::lock_guard hold(silence->mutex);
            silence->released = true;
        }
        silence->changed.notify_all();
    };
    use_base(peer_.url("/silent/"));
    ASSERT_TRUE(requests_.RequestProvince(asker_));
    // The request must have reached the server, or the end might find a worker with no transfer to
    // cancel.
    ASSERT_TRUE(peer_.wait_for_requests(1, hang_guard::limit(10s)));
    // A loaded machine may take seconds to run the cancelled worker to its end: the end's limit
    // is only a guard here, and the wait for the end outlasts it.
    const auto end_limit = hang_guard::limit(qel::kx::utility::module_threads::default_end_limit);
    meetroom_workers().set_end_limit(end_limit);
    // end_all() blocks, so it runs on a thread of its own and this one can put a bound on the
    // wait.
    std::future<bool> ended = std::async(std::launch::async, [] { return meetroom_workers().end_all(); });
    const bool returned = ended.wait_for(2 * end_limit) == std::future_status::ready;
    // Released before the assertion: an ASSERT that fails returns, and the future of std::async
    // waits in its destructor for end_all(), which a silent server could then hold up.
    release();
    ASSERT_TRUE(returned) << "the end waited for a request the server never answered";
    EXPECT_TRUE(ended.get()) << "every worker ended";
    // The workers are shared by the module, so the limit is put back for later tests.
    meetroom_workers().set_end_limit(qel::kx::utility::module_threads::default_end_limit);
    // The cancelled request ends like a failed one: its event was queued and is served here, with
    // an empty text.
    ASSERT_TRUE(wait_for_events(1));
    EXPECT_EQ(seen_[0].text, L"");
}

}  // namespace
