#pragma once

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

// One entry of a patch archive the tests write: a file (data stored uncompressed, so a test can
// spoil it in place), a folder or a link.
struct zip_entry_spec {
    std::string name;
    std::string data;
    mode_t mode = S_IFREG | 0644;
};

void write_zip(const std::filesystem::path& path, const std::vector<zip_entry_spec>& entries);

// Flips the last byte of `data`'s first stored copy in the archive, so its CRC fails.
void spoil_entry_data(const std::filesystem::path& archive, const std::string& data);
