// filexfer.dll as the host loads it: registration, its one interface and an upload through it.
#include <gtest/gtest.h>

#include "filexfer_test_support.h"
#include "peers/loopback/file_server.h"
#include "peers/loopback/http_peer.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace {

using namespace filexfer_test;

// A host that hands out a line log and finds httpwrap.dll and the fake global data.
class module_host : public fake_host {
public:
    explicit module_host(finder find) : fake_host(std::move(find)) {}
    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || std::wstring(name) != L"ilog") return false;
        // The reference is added for the caller before the pointer is handed out; the caller
        // releases it.
        log.add_ref();
        *out = static_cast<qel::kx::ilog*>(&log);
        return true;
    }
    line_log log;  // kept alive by the test, never freed through release
};

TEST(FilexferModule, RegistersAndUploadsWithTheSignedInUsersNumber) {
    loaded_modules modules;
    ASSERT_TRUE(modules.loaded());
    // Lookups are passed on to the host of loaded_modules, which is declared first and so outlives
    // this one.
    module_host host([&](void** out, const std::wstring& id, const std::wstring& name) {
        return modules.host()->query_interface_ex(out, id.c_str(), name.c_str());
    });
    // The test's own reference: log is a member and not on the heap, so the module's releases must
    // not bring its count to zero.
    host.log.add_ref();
    void* library = dlopen(test_folders::dist("/bin/filexfer.dll"), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(library, "f_create_obj"));
    auto release = reinterpret_cast<qel::kx::f_release_obj_t>(dlsym(library, "f_release_obj"));
    ASSERT_TRUE(create && release);

    qel::kx::idll* module = create(0);
    qel::kx::regist_info info;
    info.main = &host;
    qel::kx::regist_out out;
    EXPECT_TRUE(module->on_regist(&info, &out));
    EXPECT_STREQ(module->name(), L"idll.filexfer.dll");
    EXPECT_STREQ(module->file_name(), L"filexfer.dll");
    EXPECT_EQ(host.log.count(L"1040 filexfer log initial ok !"), 1);
    EXPECT_EQ(module->on_message(0, 0, 0), -1);
    EXPECT_EQ(module->on_event(0, 0, 0, 0, nullptr), 0);

    auto* first = qel::kx::query_as<qel::file_trans::ifilexfer>(module);
    auto* second = qel::kx::query_as<qel::file_trans::ifilexfer>(module);
    ASSERT_NE(first, nullptr);
    // Both queries give the same object, so the module has one ifilexfer for all its callers.
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first->name(), L"ifilexfer");
    void* unknown = nullptr;
    // Sessions come from create_session only and cannot be queried from the module.
    EXPECT_FALSE(module->query_interface(&unknown, L"isession"));

    TempFolder folder;
    peers::loopback::http_peer peer;
    ASSERT_NE(peer.start(), 0);
    peers::loopback::file_server server(peer);
    write_file(folder / "through_module.bin", pattern_bytes(100));
    session_ptr session =
        new_session(*first, qel::file_trans::type_upload, server.upload_url(), folder / "through_module.bin");
    EXPECT_EQ(first->transfer(session.get()), 0);
    // A fatal check, because the next line indexes the first request. The 100 bytes fit into a
    // single one.
    ASSERT_EQ(peer.requests().size(), 1u);
    // The number set in the fake global data by loaded_modules must travel through the module into
    // this header: 73001 as text.
    EXPECT_EQ(peer.requests()[0].header("acc-nbr"), std::to_string(account_number));

    // The session's code lives in the library, so its last reference must go before the module is
    // released and the library closed. Left to the end of the scope, the release would call into
    // unmapped code.
    session.reset();
    release(0, 0);
    dlclose(library);
}

}  // namespace
