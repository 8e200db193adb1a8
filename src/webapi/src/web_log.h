#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// The library's own daily log: one file per local date, "<folder>/<prefix>YYYYMMDD.log", lines of
// UTF-16LE text without a byte-order mark, each ended by CR LF. Independent of the host's log.
namespace webapi {

inline constexpr std::uint32_t kLogError = 0x1;
inline constexpr std::uint32_t kLogDebug = 0x1000;

struct LogSettings {
    std::uint32_t level_mask = 0x81000FFF;
    bool time_stamp = true;
    bool write_to_file = true;
    std::wstring folder;  // empty: the program's folder, decided by the first line written
    std::wstring prefix;
};

// Sets the settings of the library's start (level mask, time stamp, file) and an empty folder.
void SetLogDefaults();

// The library's start: the defaults, then the folder "$XDG_DATA_HOME/WebAPI" (default
// ~/.local/share/WebAPI), made with its parents; when it cannot be made the folder stays empty.
void InitLog();

LogSettings CurrentLogSettings();

// Formats one line with the wide printf rules and writes it when its level passes the mask. The
// time is the local time of winport's clock. Never reports a failure: a line that cannot be
// written is lost.
void WriteLog(const char* source_file, int source_line, std::uint32_t level, const wchar_t* format, ...);

// Appends one formatted line to the file of `date`; fills an empty folder with the program's.
void AppendLogFile(const std::tm& date, const std::wstring& line);

}  // namespace webapi

#define WEBAPI_LOG_ERROR(...) ::webapi::WriteLog(__FILE__, __LINE__, ::webapi::kLogError, __VA_ARGS__)
#define WEBAPI_LOG_DEBUG(...) ::webapi::WriteLog(__FILE__, __LINE__, ::webapi::kLogDebug, __VA_ARGS__)
