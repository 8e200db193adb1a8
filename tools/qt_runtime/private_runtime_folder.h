#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// Qt's platform start-up asks for the user's runtime folder and warns on every run where none is
// set (a build as root in a container or CI): a warning per drawn image that reads as an error,
// and a folder shared by the whole machine (/tmp/runtime-<user>). A build tool's run without one
// gets a private folder of its own for its lifetime; make it before the QGuiApplication.
class PrivateRuntimeFolder {
public:
    PrivateRuntimeFolder() {
        const char* given = std::getenv("XDG_RUNTIME_DIR");
        if (given && *given) return;
        std::error_code error;
        std::string pattern = (std::filesystem::temp_directory_path(error) / "qt-runtime-XXXXXX").string();
        if (!error && mkdtemp(pattern.data()) && setenv("XDG_RUNTIME_DIR", pattern.c_str(), 1) == 0)
            made_ = pattern;
    }
    ~PrivateRuntimeFolder() {
        std::error_code ignored;
        if (!made_.empty()) std::filesystem::remove_all(made_, ignored);
    }
    PrivateRuntimeFolder(const PrivateRuntimeFolder&) = delete;
    PrivateRuntimeFolder& operator=(const PrivateRuntimeFolder&) = delete;

private:
    std::string made_;
};
