#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

// Paths and names in the tests are ASCII.
inline std::wstring widen(const std::string& text) { return std::wstring(text.begin(), text.end()); }

// A fresh folder for one test, removed afterwards; optionally named by an environment variable
// (XDG_CONFIG_HOME, XDG_RUNTIME_DIR ...) for the test's duration.
class TempFolder {
public:
    explicit TempFolder(const char* env_name = nullptr) : env_name_(env_name) {
        std::string pattern = (std::filesystem::temp_directory_path() / "winport-test-XXXXXX").string();
        path_ = mkdtemp(pattern.data());
        if (env_name_) {
            if (const char* old = std::getenv(env_name_)) old_value_ = old, had_value_ = true;
            setenv(env_name_, path_.c_str(), 1);
        }
    }
    ~TempFolder() {
        if (env_name_) {
            if (had_value_) setenv(env_name_, old_value_.c_str(), 1);
            else unsetenv(env_name_);
        }
        std::error_code ignored;
        std::filesystem::remove_all(path_, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }
    std::wstring wide(const std::string& name) const {
        return widen((path_ / name).string());
    }

private:
    const char* env_name_;
    std::filesystem::path path_;
    std::string old_value_;
    bool had_value_ = false;
};
