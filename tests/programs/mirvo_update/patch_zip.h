#pragma once

#include <filesystem>
#include <string>
#include <sys/stat.h>
#include <vector>

// The zip format's host systems an entry can be made on.
enum class zip_host : unsigned { dos = 0, unix = 3 };

// One entry of a patch archive the tests write: a file (data stored uncompressed, so a test can
// spoil it in place), a folder or a link. An entry made on a DOS host carries DOS attributes only
// (the archive bit, or the folder bit), none of `mode`'s permission bits.
struct zip_entry_spec {
    std::string name;
    std::string data;
    mode_t mode = S_IFREG | 0644;
    zip_host host = zip_host::unix;
};

void write_zip(const std::filesystem::path& path, const std::vector<zip_entry_spec>& entries);

// Flips the last byte of `data`'s first stored copy in the archive, so its CRC fails.
void spoil_entry_data(const std::filesystem::path& archive, const std::string& data);
