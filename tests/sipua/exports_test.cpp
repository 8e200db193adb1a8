// What libsipua.so offers: get_sip and nothing else.

#include <array>
#include <cstdio>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <memory>
#include <set>
#include <vector>
#include <string>
#include <thread>

#include "sipua/sip_api.h"

namespace {

TEST(SipExports, TheLibraryExportsGetSipOnly) {
    const std::string command = "nm -D --defined-only '" + std::string(SIPUA_LIBRARY_FILE) + "'";
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(popen(command.c_str(), "r"), pclose);
    ASSERT_TRUE(pipe);
    std::set<std::string> names;
    std::array<char, 1024> line{};
    while (fgets(line.data(), line.size(), pipe.get())) {
        std::string text(line.data());
        const auto last = text.find_last_of(' ');
        if (last != std::string::npos) names.insert(text.substr(last + 1, text.find('\n') - last - 1));
    }
    EXPECT_EQ(names, std::set<std::string>{"get_sip"});
}

TEST(SipExports, GetSipHandsOutOneObjectToConcurrentFirstCallers) {
    void* library = dlopen(SIPUA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto* entry = reinterpret_cast<sipua::if_sip_api* (*)()>(dlsym(library, "get_sip"));
    ASSERT_NE(entry, nullptr);
    sipua::if_sip_api* seen[2] = {};
    std::thread other([&] { seen[0] = entry(); });
    seen[1] = entry();
    other.join();
    EXPECT_EQ(seen[0], seen[1]);
    ASSERT_NE(seen[1], nullptr);
    EXPECT_STREQ(seen[1]->version(), "3.0.0.4");
    EXPECT_NE(seen[1]->query(sipua::sip_config_query_id), nullptr);
    EXPECT_EQ(seen[1]->query(0x20181215), nullptr);
    dlclose(library);
}

std::vector<std::string> sunk_lines;
void sink_line(const char* line) {
    sunk_lines.emplace_back(line);
}

TEST(SipExports, AProgramWithGetSipAloneInstallsItsDebugSinkByQuery) {
    void* library = dlopen(SIPUA_LIBRARY_FILE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto* entry = reinterpret_cast<sipua::if_sip_api* (*)()>(dlsym(library, "get_sip"));
    ASSERT_NE(entry, nullptr);
    sipua::if_sip_api* api = entry();
    auto* debug = static_cast<sipua::if_sip_debug*>(api->query(sipua::sip_debug_query_id));
    ASSERT_NE(debug, nullptr);
    debug->set_debug_sink(sink_line);
    EXPECT_EQ(api->dial(0, "12345", 1), 0u);
    debug->set_debug_sink(nullptr);
    EXPECT_EQ(api->dial(0, "12345", 1), 0u);
    ASSERT_EQ(sunk_lines.size(), 1u) << "the shared library's own line, and none without a sink";
    EXPECT_EQ(sunk_lines[0].rfind("dial(5 characters) error", 0), 0u) << sunk_lines[0];
    dlclose(library);
}

}  // namespace
