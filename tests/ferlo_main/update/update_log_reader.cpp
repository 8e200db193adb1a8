#include "update_log_reader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

std::vector<std::wstring> update_log_lines(const std::filesystem::path& folder, const std::string& name) {
    std::vector<std::filesystem::path> files;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error))
        if (entry.path().filename().string().rfind(name + "_", 0) == 0) files.push_back(entry.path());
    std::sort(files.begin(), files.end());
    std::vector<std::wstring> lines;
    for (const auto& file : files) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        const std::string data = bytes.str();
        std::wstring text;
        for (size_t at = 0; at + 1 < data.size(); at += 2)
            text.push_back(static_cast<wchar_t>(static_cast<unsigned char>(data[at]) |
                                                (static_cast<unsigned char>(data[at + 1]) << 8)));
        std::wstringstream split(text);
        for (std::wstring line; std::getline(split, line, L'\n');) {
            if (!line.empty() && line.back() == L'\r') line.pop_back();
            const size_t close = line.find(L"> ");
            lines.push_back(line.rfind(L"<", 0) == 0 && close != std::wstring::npos ? line.substr(close + 2)
                                                                                    : line);
        }
    }
    return lines;
}
