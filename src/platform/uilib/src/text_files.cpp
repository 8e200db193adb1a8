#include "text_files.h"

#include <QString>
#include <algorithm>
#include <cstring>
#include <fstream>
#include <sstream>
#include <sys/stat.h>

namespace UiLib::detail {

// Skin attributes and file paths are mostly ASCII: those are widened or narrowed as they are,
// anything else goes through the toolkit's conversion (its handling of broken sequences).
void assign_from_utf8(std::wstring& out, const char* utf8) {
    const char* text = utf8 ? utf8 : "";
    const size_t length = std::strlen(text);
    if (std::all_of(text, text + length, [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // Widened in place: assigning the narrow range would build a temporary wide string first.
        out.resize(length);
        std::copy(text, text + length, out.begin());
        return;
    }
    out = QString::fromUtf8(text, static_cast<qsizetype>(length)).toStdWString();
}

std::wstring from_utf8(const char* utf8) {
    std::wstring out;
    assign_from_utf8(out, utf8);
    return out;
}

std::string to_utf8(const std::wstring& text) {
    if (std::all_of(text.begin(), text.end(), [](wchar_t c) { return c >= 0 && c < 0x80; })) {
        return std::string(text.begin(), text.end());
    }
    return QString::fromStdWString(text).toStdString();
}

std::filesystem::path to_path(const std::wstring& text) {
    return std::filesystem::path(to_utf8(text));
}

std::wstring from_path(const std::filesystem::path& path) {
    return from_utf8(path.c_str());
}

std::wstring with_slashes(LPCTSTR path) {
    std::wstring result = path ? path : L"";
    std::replace(result.begin(), result.end(), L'\\', L'/');
    return result;
}

bool read_whole_file(const std::filesystem::path& path, std::string& content) {
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        return false;
    }
    std::ostringstream buffer;
    buffer << file.rdbuf();
    content = buffer.str();
    return true;
}

bool stamp_of(const std::wstring& path, file_stamp& stamp) {
    struct stat info {};
    if (::stat(to_utf8(path).c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        return false;
    }
    stamp.mtime_ns = int64_t(info.st_mtim.tv_sec) * 1'000'000'000 + info.st_mtim.tv_nsec;
    stamp.size = uintmax_t(info.st_size);
    return true;
}

}  // namespace UiLib::detail
