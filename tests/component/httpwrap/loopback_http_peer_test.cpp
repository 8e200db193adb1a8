// The loopback service's HTTP side: the release of held answers.
#include <chrono>
#include <condition_variable>
#include <curl/curl.h>
#include <gtest/gtest.h>
#include <mutex>
#include <thread>

#include "hang_guard.h"
#include "peers/loopback/http_peer.h"

namespace {

TEST(LoopbackHttpPeer, StopReleasesAHeldAnswer) {
    peers::loopback::http_peer peer;
    ASSERT_NE(peer.start(), 0);
    peers::loopback::scripted_answer held;
    held.body = "begun";
    held.held = true;
    peer.script("/held", held);

    struct received_bytes {
        std::mutex lock;
        std::condition_variable arrived;
        std::string bytes;
    } received;
    CURLcode code = CURLE_OK;
    std::thread client([&] {
        CURL* handle = curl_easy_init();
        const std::string url = peer.url("/held");
        curl_easy_setopt(handle, CURLOPT_URL, url.c_str());
        curl_easy_setopt(
            handle, CURLOPT_WRITEFUNCTION, +[](char* bytes, size_t size, size_t count, void* out) {
                auto* into = static_cast<received_bytes*>(out);
                {
                    std::lock_guard guard(into->lock);
                    into->bytes.append(bytes, size * count);
                }
                into->arrived.notify_all();
                return size * count;
            });
        curl_easy_setopt(handle, CURLOPT_WRITEDATA, &received);
        code = curl_easy_perform(handle);
        curl_easy_cleanup(handle);
    });
    {
        std::unique_lock guard(received.lock);
        ASSERT_TRUE(received.arrived.wait_for(guard, hang_guard::limit(std::chrono::seconds(10)),
                                              [&] { return !received.bytes.empty(); }));
    }
    peer.stop();
    client.join();
    EXPECT_EQ(received.bytes, "begun");
    EXPECT_NE(code, CURLE_OK);  // the answer never ended
}

}  // namespace
