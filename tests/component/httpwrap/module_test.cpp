// httpwrap.dll as the host loads it: registration, settings, interfaces and unloading.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <map>

#include "fake_host.h"
#include "hang_guard.h"
#include "httpwrap/http_client_interface.h"
#include "httpwrap/ihttpwrap.h"
#include "interface/module_exports.h"
#include "line_log.h"
#include "peers/loopback/http_peer.h"
#include "peers/nginx_peer.h"
#include "test_folders.h"

namespace {

const char* const module_path = test_folders::dist("/bin/httpwrap.dll");
constexpr auto module_wait_limit = std::chrono::seconds(10);

// A host that hands out a line log and answers settings from a table.
class settings_host : public fake_host {
public:
    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || std::wstring(name) != L"ilog") return false;
        log.add_ref();
        *out = static_cast<qel::kx::ilog*>(&log);
        return true;
    }
    int32_t get_ui_config_int(const wchar_t* section, const wchar_t* key, int32_t fallback) override {
        const auto found = settings.find(std::wstring(section) + L"/" + key);
        return found == settings.end() ? fallback : std::stoi(found->second);
    }
    std::wstring get_ui_config_string(const wchar_t* section, const wchar_t* key,
                                      const wchar_t* fallback) override {
        const auto found = settings.find(std::wstring(section) + L"/" + key);
        return found == settings.end() ? fallback : found->second;
    }

    line_log log;  // kept alive by the test, never freed through release
    std::map<std::wstring, std::wstring> settings;
};

class HttpwrapModule : public ::testing::Test {
protected:
    void SetUp() override {
        log_reference_guard();
        library_ = dlopen(module_path, RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        create_ = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(library_, "f_create_obj"));
        release_ = reinterpret_cast<qel::kx::f_release_obj_t>(dlsym(library_, "f_release_obj"));
        ASSERT_TRUE(create_ && release_);
    }
    void TearDown() override {
        if (library_) dlclose(library_);
    }

    // The line log is a member of the host: an extra reference keeps the module from deleting it.
    void log_reference_guard() { host_.log.add_ref(); }

    qel::kx::idll* load_and_register() {
        qel::kx::idll* module = create_(0);
        qel::kx::regist_info info;
        info.main = &host_;
        qel::kx::regist_out out;
        EXPECT_TRUE(module->on_regist(&info, &out));
        return module;
    }

    template <class T>
    T* query(qel::kx::idll* module) {
        return qel::kx::query_as<T>(module);
    }

    settings_host host_;
    void* library_ = nullptr;
    qel::kx::f_create_obj_t create_ = nullptr;
    qel::kx::f_release_obj_t release_ = nullptr;
};

TEST_F(HttpwrapModule, RegistersAndHandsOutANewObjectPerQuery) {
    qel::kx::idll* module = load_and_register();
    EXPECT_STREQ(module->name(), L"idll.httpwrap.dll");
    EXPECT_STREQ(module->file_name(), L"httpwrap.dll");
    EXPECT_EQ(host_.log.count(L"httpwrap log initial ok !"), 1);

    auto* first = query<qel::curl::http_client_interface>(module);
    auto* second = query<qel::curl::http_client_interface>(module);
    auto* wrap = query<qel::curl::ihttpwrap>(module);
    ASSERT_TRUE(first && second && wrap);
    EXPECT_NE(first, second);
    EXPECT_STREQ(first->name(), L"http_client_interface");
    EXPECT_STREQ(wrap->name(), L"ihttpwrap");
    void* unknown = nullptr;
    EXPECT_FALSE(module->query_interface(&unknown, L"ihttpclient"));
    EXPECT_FALSE(module->query_interface_by_iid(nullptr, 0));
    first->release();
    second->release();
    wrap->release();
    release_(0, 0);
}

TEST_F(HttpwrapModule, TheCertificateAuthorityComesFromTheSettings) {
    peers::nginx_peer nginx;
    ASSERT_TRUE(nginx.running()) << nginx.error();
    ASSERT_TRUE(nginx.put_file("small.txt", "hello"));
    const std::string ca_file = nginx.ca_file();
    std::wstring ca(ca_file.begin(), ca_file.end());
    std::replace(ca.begin(), ca.end(), L'/', L'\\');
    host_.settings[L"http/ca_bundle"] = ca;
    qel::kx::idll* module = load_and_register();
    auto* client = query<qel::curl::http_client_interface>(module);
    ASSERT_NE(client, nullptr);
    std::string body;
    const std::string url = nginx.https_url("/files/small.txt");
    EXPECT_EQ(client->get_text(std::wstring(url.begin(), url.end()).c_str(), body), 0);
    EXPECT_EQ(body, "hello");
    client->release();
    release_(0, 0);
}

struct async_end {
    std::atomic<int> calls{0};
    std::atomic<int> code{-1};
};

void record_end(intptr_t data, int code, const char*, size_t) {
    auto* end = reinterpret_cast<async_end*>(data);
    end->code = code;
    ++end->calls;
}

TEST_F(HttpwrapModule, UnloadingEndsARequestInFlightWhichCallsBackOnce) {
    peers::loopback::http_peer peer;
    ASSERT_NE(peer.start(), 0);
    peers::loopback::scripted_answer held;
    held.body = "part";
    held.held = true;
    peer.script("/held", held);

    qel::kx::idll* module = load_and_register();
    auto* client = query<qel::curl::http_client_interface>(module);
    ASSERT_NE(client, nullptr);
    async_end end;
    const std::string url = peer.url("/held");
    EXPECT_TRUE(client->post_async(std::wstring(url.begin(), url.end()).c_str(), record_end,
                                   reinterpret_cast<intptr_t>(&end)));
    client->release();  // the request keeps the object until its callback returns
    ASSERT_TRUE(peer.wait_for_requests(1, hang_guard::limit(module_wait_limit)));

    release_(0, 0);
    EXPECT_EQ(end.calls, 1);
    EXPECT_EQ(end.code, 42);
    // Whether the loader really unmaps the library depends on the build (unique symbols pin it);
    // the unload itself must neither hang nor fail.
    EXPECT_EQ(dlclose(library_), 0);
    library_ = nullptr;
}

}  // namespace
