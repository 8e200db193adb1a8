#include "patch_zip.h"

#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <zip.h>

void write_zip(const std::filesystem::path& path, const std::vector<zip_entry_spec>& entries) {
    std::filesystem::create_directories(path.parent_path());
    zipFile zip = zipOpen64(path.c_str(), APPEND_STATUS_CREATE);
    ASSERT_NE(zip, nullptr);
    for (const zip_entry_spec& entry : entries) {
        zip_fileinfo info{};
        info.tmz_date = {0, 0, 12, 1, 5, 2024};
        constexpr uLong dos_archive_bit = 0x20, dos_folder_bit = 0x10;
        const bool made_on_dos = entry.host == zip_host::dos;
        info.external_fa = made_on_dos ? dos_archive_bit : static_cast<uLong>(entry.mode) << 16;
        if (S_ISDIR(entry.mode)) info.external_fa |= dos_folder_bit;
        const uLong made_on = static_cast<uLong>(entry.host) << 8 | 20;
        ASSERT_EQ(
            zipOpenNewFileInZip4_64(zip, entry.name.c_str(), &info, nullptr, 0, nullptr, 0, nullptr, 0, 0, 0,
                                    -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, made_on, 0, 0),
            ZIP_OK);
        ASSERT_EQ(zipWriteInFileInZip(zip, entry.data.data(), static_cast<unsigned>(entry.data.size())),
                  ZIP_OK);
        ASSERT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
}

void spoil_entry_data(const std::filesystem::path& archive, const std::string& data) {
    std::string bytes;
    {
        std::ifstream in(archive, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), {});
    }
    const auto at = bytes.find(data);
    ASSERT_NE(at, std::string::npos);
    // The last byte: the first may still be part of the entry's name just before the data.
    const size_t spoiled = at + data.size() - 1;
    bytes[spoiled] = static_cast<char>(bytes[spoiled] ^ 0x5a);
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
}
