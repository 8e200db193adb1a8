#pragma once

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <string>

#include "temp_folder.h"
#include "web_log.h"
#include "winport/service_keys.h"

namespace webapi_test {

inline constexpr const char* kExchangeVector = "4f1c9a27d86e0b35";

// The bytes of a file, empty when it cannot be read.
inline std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// UTF-16LE bytes of ASCII text, as the log writes them.
inline std::string utf16le(const std::string& ascii) {
    std::string bytes;
    for (char c : ascii) {
        bytes.push_back(c);
        bytes.push_back('\0');
    }
    return bytes;
}

// The log's ASCII text back from its UTF-16LE bytes (tests write ASCII only).
inline std::string ascii_of_utf16le(const std::string& bytes) {
    std::string text;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) text.push_back(bytes[i]);
    return text;
}

// The library's log in a folder of the test's own ($XDG_DATA_HOME/WebAPI) and the exchange
// vector in a service keys file of its own.
class WebApiTest : public ::testing::Test {
protected:
    void SetUp() override {
        webapi::InitLog();
        std::ofstream(keys_ / "service_keys.ini")
            << "[keys]\nwebapi_exchange_vector=" << kExchangeVector << "\n";
        winport::set_service_keys_file(keys_.wide("service_keys.ini"));
    }
    void TearDown() override {
        winport::set_service_keys_file(L"");
        webapi::SetLogDefaults();
    }

    // Everything the log files hold, as ASCII.
    std::string log_text() const {
        std::string text;
        const std::filesystem::path folder = data_.path() / "WebAPI";
        if (!std::filesystem::is_directory(folder)) return text;
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            text += ascii_of_utf16le(file_bytes(entry.path()));
        return text;
    }

    TempFolder data_{"XDG_DATA_HOME"};
    TempFolder keys_;
};

}  // namespace webapi_test
