#include "sdk_managers_fixtures.h"

#include <cstdio>
#include <gtest/gtest.h>

#include "parlo_base/config_mgr.h"
#include "plog_reader.h"
#include "winport/service_keys.h"
#include "test_folders.h"

namespace sdk_managers_test {

Sandbox::Sandbox() {
    winport::set_service_keys_file(widen(test_folders::source("/resources/data/service_keys.ini")));
    parlo::manager::configMgr.init(validSettings(data.path()));
}

Sandbox& sandbox() {
    static Sandbox instance;
    return instance;
}

SDKSettings validSettings(const std::filesystem::path& root) {
    SDKSettings settings;
    settings.server_host = L"127.0.0.1";
    settings.server_port = 9000;
    settings.sid = L"12";
    settings.user_data_path = widen(root.string());
    return settings;
}

std::string runProbe(const std::vector<std::string>& arguments) {
    sandbox();
    std::string command = SDK_PROBE;
    for (const std::string& argument : arguments) command += " '" + argument + "'";
    std::string output;
    if (FILE* pipe = ::popen(command.c_str(), "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, pipe)) output += buffer;
        EXPECT_EQ(::pclose(pipe), 0) << command;
    }
    if (!output.empty() && output.back() == '\n') output.pop_back();
    return output;
}

std::vector<std::string> plogLines(const std::filesystem::path& folder) {
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().extension() == ".plog") return parlo::testing::readPlog(entry.path().string()).lines;
    return {};
}

std::string findLine(const std::vector<std::string>& lines, const std::string& text) {
    for (const std::string& line : lines)
        if (line.find(text) != std::string::npos) return line;
    return {};
}

}  // namespace sdk_managers_test
