#include "update_files/update_files.h"

#include <cerrno>
#include <cstdarg>
#include <cwchar>
#include <filesystem>
#include <fstream>
#include <rapidjson/encodings.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include "framework/md5.h"
#include "framework/simple_file_log.h"
#include "framework/text.h"
#include "winport/known_folders.h"

namespace ferlo {
namespace {

namespace fs = std::filesystem;
using qel::kx::utility::wide_to_utf16;
using qel::kx::utility::wide_to_utf8;

fs::path native(const std::wstring& path) {
    return fs::path(wide_to_utf8(path));
}

using json_writer = rapidjson::Writer<rapidjson::GenericStringBuffer<rapidjson::UTF16<char16_t>>,
                                      rapidjson::UTF16<char16_t>, rapidjson::UTF16<char16_t>>;

void write_string(json_writer& writer, const std::wstring& text) {
    const std::u16string units = wide_to_utf16(text);
    writer.String(units.data(), static_cast<rapidjson::SizeType>(units.size()));
}

void write_key(json_writer& writer, const char* key) {
    std::u16string units;
    for (const char* at = key; *at; ++at) units.push_back(static_cast<char16_t>(*at));
    writer.Key(units.data(), static_cast<rapidjson::SizeType>(units.size()));
}

void write_file_record(json_writer& writer, const patch_info& file) {
    writer.StartObject();
    write_key(writer, "file_path");
    write_string(writer, file.file_path);
    write_key(writer, "file_md5");
    write_string(writer, file.md5);
    write_key(writer, "file_size");
    // The updater reads the size as a floating-point number: whole sizes keep their ".0".
    writer.Double(file.size);
    writer.EndObject();
}

}  // namespace

std::wstring encode_path_base64(const std::string& bytes) {
    std::string text = qel::kx::utility::base64_encode(bytes);
    for (char& c : text)
        if (c == '/') c = '.';
    return std::wstring(text.begin(), text.end());
}

std::wstring default_data_root(const std::wstring& app_root) {
    const std::wstring documents = winport::documents_folder();
    return documents.empty() ? app_root : documents + L"/Mirvo9 Files/";
}

std::wstring ascii_lower(std::wstring text) {
    for (wchar_t& c : text)
        if (c >= L'A' && c <= L'Z') c = static_cast<wchar_t>(c - L'A' + L'a');
    return text;
}

std::wstring install_id(const std::wstring& install_root) {
    return encode_path_base64(wide_to_utf8(install_root));
}

std::wstring update_mutex_name(const std::wstring& install_root) {
    const std::string bytes = wide_to_utf8(install_root);
    char hex[33] = {};
    CMD5 digest;
    digest.md5_buffer(bytes.data(), bytes.size(), hex);
    return std::wstring(hex, hex + 32);
}

void update_log(const wchar_t* format, ...) {
    va_list args;
    va_start(args, format);
    const std::optional<std::wstring> text = qel::kx::utility::format_wide_v(format, args);
    va_end(args);
    if (text) qel::kx::utility::simple_file_log::instance().write(L"%ls", text->c_str());
}

std::optional<std::wstring> file_md5_upper(const std::wstring& path, IStatusCallback* progress) {
    char hex[33] = {};
    CMD5 digest;
    digest.status_callback = progress;
    if (!digest.md5_file(path.c_str(), hex)) return std::nullopt;
    std::wstring upper(hex, hex + 32);
    for (wchar_t& c : upper)
        if (c >= L'a' && c <= L'f') c = static_cast<wchar_t>(c - L'a' + L'A');
    return upper;
}

bool path_inside(const std::wstring& path, const std::wstring& folder) {
    std::error_code error;
    const fs::path file = fs::weakly_canonical(native(path), error);
    if (error) return false;
    const fs::path base = fs::weakly_canonical(native(folder), error);
    if (error) return false;
    const fs::path relative = file.lexically_relative(base);
    return !relative.empty() && *relative.begin() != ".." && *relative.begin() != ".";
}

std::u16string plan_json(const update_plan& plan) {
    rapidjson::GenericStringBuffer<rapidjson::UTF16<char16_t>> buffer;
    json_writer writer(buffer);
    writer.StartObject();
    write_key(writer, "target_version");
    write_string(writer, plan.target_version);
    write_key(writer, "update_style");
    writer.Int(plan.update_style);
    write_key(writer, "update_self");
    writer.Int(plan.update_self);
    write_key(writer, "update_list");
    writer.StartArray();
    for (const patch_info& file : plan.update_list) write_file_record(writer, file);
    writer.EndArray();
    write_key(writer, "installation_url");
    write_string(writer, plan.installation_url);
    if (plan.update_special) {
        write_key(writer, "update_special");
        write_file_record(writer, *plan.update_special);
    }
    writer.EndObject();
    return std::u16string(buffer.GetString(), buffer.GetSize() / sizeof(char16_t));
}

bool save_file_unicode(const std::wstring& path, const std::u16string& text) {
    if (path.empty()) {
        update_log(L"dlg_download_patch::save_file_unicode() file_path is null or empty!");
        return false;
    }
    if (text.empty()) {
        update_log(L"dlg_download_patch::save_file_unicode() text is null or empty!");
        return false;
    }
    std::error_code ignored;
    fs::remove(native(path), ignored);
    std::ofstream file(native(path), std::ios::binary | std::ios::trunc);
    if (!file) {
        update_log(L"dlg_download_patch::save_file_unicode() CreateFile failed, file_path = %ls, err = %d!",
                   path.c_str(), errno);
        return false;
    }
    std::string bytes{'\xFF', '\xFE'};
    for (char16_t unit : text) {
        bytes.push_back(static_cast<char>(unit & 0xFF));
        bytes.push_back(static_cast<char>(unit >> 8));
    }
    if (!file.write(bytes.data(), static_cast<std::streamsize>(bytes.size())) || !file.flush()) {
        update_log(L"dlg_download_patch::save_file_unicode() WriteFile failed, err = %d!", errno);
        return false;
    }
    return true;
}

bool read_unicode_text(const std::wstring& path, std::u16string& text, int& open_error) {
    open_error = 0;
    std::ifstream file(native(path), std::ios::binary);
    if (!file) {
        open_error = errno ? errno : ENOENT;
        return false;
    }
    constexpr std::streamsize most = 39999;
    std::string bytes(static_cast<size_t>(most) + 2, '\0');
    file.read(bytes.data(), most + 2);
    if (file.bad()) return false;
    bytes.resize(static_cast<size_t>(file.gcount()));
    text.clear();
    for (size_t at = 2; at + 1 < bytes.size(); at += 2) {
        const char16_t unit = static_cast<char16_t>(static_cast<unsigned char>(bytes[at]) |
                                                    (static_cast<unsigned char>(bytes[at + 1]) << 8));
        if (unit == 0) break;
        text.push_back(unit);
    }
    return true;
}

bool read_file_unicode(const std::wstring& path, std::u16string& text) {
    if (path.empty()) {
        update_log(L"dlg_download_patch::read_file() file_path is null or empty!");
        return false;
    }
    int open_error = 0;
    if (read_unicode_text(path, text, open_error)) return true;
    if (open_error)
        update_log(L"dlg_download_patch::read_file_unicode() CreateFile failed, file_path = %ls, err = %d!",
                   path.c_str(), open_error);
    return false;
}

}  // namespace ferlo
