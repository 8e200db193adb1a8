#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

class IStatusCallback;

namespace ferlo {

// One file of an update: where it is fetched from, where it lies, and what it must hash to.
struct patch_info {
    std::wstring file_path;  // update folder + file name
    std::wstring url;
    std::wstring md5;  // upper case
    double size = 0;
};

// The install-path id: Base64 of `bytes` with "." where Base64 has "/" (a valid folder name),
// "=" padded. The host and the updater both name the update folder with it.
std::wstring encode_path_base64(const std::string& bytes);
// The update folder's id of an install root: encode_path_base64 of its UTF-8 bytes as they are (file
// names here tell case apart; the updater computes the same id).
std::wstring install_id(const std::wstring& install_root);
// The update mutex's name: the MD5 of the install root's UTF-8 bytes (as given, not
// lower-cased), 32 lower-case hex digits.
std::wstring update_mutex_name(const std::wstring& install_root);

// The data root when none is set or the set one cannot be used: the user's documents folder +
// "/Mirvo9 Files/", else `app_root` (the application root, ending with "/").
std::wstring default_data_root(const std::wstring& app_root);

// ASCII letters A-Z lowered, nothing else.
std::wstring ascii_lower(std::wstring text);

// The update log ("download_update" in the host's log folder).
void update_log(const wchar_t* format, ...);

// The MD5 of a file in upper-case hex, with `progress` told after every block; nothing when it
// cannot be read.
std::optional<std::wstring> file_md5_upper(const std::wstring& path, IStatusCallback* progress);

// True when `path` names something inside `folder` (after resolving "." and ".." and links).
bool path_inside(const std::wstring& path, const std::wstring& folder);

// The update plan handed to the updater.
struct update_plan {
    std::wstring target_version;
    int32_t update_style = 0;  // 0 incremental patches, 1 full patch, 2 installation package
    int32_t update_self = 0;
    std::vector<patch_info> update_list;
    std::wstring installation_url;
    std::optional<patch_info> update_special;
};

// The plan's compact JSON text (UTF-16), members in the updater's order.
std::u16string plan_json(const update_plan& plan);

// Writes FF FE and the text's UTF-16LE units (no terminating zero), replacing the file.
bool save_file_unicode(const std::wstring& path, const std::u16string& text);
// The UTF-16LE text after the first two bytes (not looked at), at most 39999 bytes, up to the
// first zero unit. False with `open_error` set (errno) when the file cannot be opened, false with
// it 0 when reading failed; nothing is logged.
bool read_unicode_text(const std::wstring& path, std::u16string& text, int& open_error);
// read_unicode_text with the update log's lines for an empty path and a file that cannot be opened.
bool read_file_unicode(const std::wstring& path, std::u16string& text);

}  // namespace ferlo
