#pragma once

#include <string>
#include <string_view>

namespace winport {

// Keys the service shares with the client are settings, not code: they live in the settings
// file installed with the program, data/service_keys.ini of the application root (the parent of
// the program folder), section [keys]. The file ships with the documented values. There is no
// built-in fallback: a missing file or key is an error the caller reports.
struct ServiceKey {
    enum class Status { ok, file_missing, key_missing };
    Status status = Status::file_missing;
    std::string value;  // UTF-8; empty unless ok
    bool ok() const { return status == Status::ok; }
};

ServiceKey service_key(std::string_view name);

// The file service_key reads; `set_service_keys_file` points it elsewhere (an empty path restores
// the installed file), for tests and tools that run outside the install tree.
std::wstring service_keys_file();
void set_service_keys_file(std::wstring path);

}  // namespace winport
