#include "text_files.h"

#include <QString>
#include <algorithm>
#include <fstream>
#include <sstream>

namespace UiLib::detail {

std::wstring from_utf8(const char* utf8) {
    return QString::fromUtf8(utf8 ? utf8 : "").toStdWString();
}

std::string to_utf8(const std::wstring& text) {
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
    std::error_code ec;
    const std::filesystem::path file = to_path(path);
    stamp.mtime = std::filesystem::last_write_time(file, ec);
    if (ec) {
        return false;
    }
    stamp.size = std::filesystem::file_size(file, ec);
    return !ec;
}

}  // namespace UiLib::detail
