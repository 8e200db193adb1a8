#pragma once

#include <cstdint>
#include <optional>

#include "winport/registry.h"

namespace qel::kx::utility {

// Value types SetValue understands.
inline constexpr uint32_t REG_SZ = 1;
inline constexpr uint32_t REG_DWORD = 4;

// Walks and writes keys of the per-user key/value store that stands in for the registry. Names and
// string data are narrow ("ANSI", that is UTF-8). Every failure is only a false result.
class CRegistry {
public:
    CRegistry() = default;
    virtual ~CRegistry() = default;
    CRegistry(const CRegistry&) = delete;
    CRegistry& operator=(const CRegistry&) = delete;

    // The root becomes the current key, then the sub-key does if it exists. A null path changes nothing.
    bool Open(winport::RegistryRoot root, const char* sub_key);
    // Creates or opens the sub-key below the current key and makes it current; on failure the
    // current key stays.
    bool CreateKey(const char* sub_key);
    // An empty name writes the key's default value. REG_SZ data is text (up to its first NUL),
    // REG_DWORD data four bytes; other types are refused.
    bool SetValue(const char* name, const void* data, uint32_t size, uint32_t type);
    void Close();

private:
    std::optional<winport::RegistryKey> current_;
};

}  // namespace qel::kx::utility
