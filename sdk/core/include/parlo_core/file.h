#pragma once

#include <cstdint>
#include <string>

namespace parlo::common {

// File-system helpers of the SDK. Each has a UTF-8 and a wide-text form; nothing throws, errors
// are logged and give false.
class File {
public:
    // Creates every missing folder of `path` (the last component is a folder too).
    static bool createDirs(const std::string& path);
    static bool createDirs(const std::wstring& path);

    static bool isDirExists(const std::string& path);
    static bool isDirExists(const std::wstring& path);

    // True when anything (file or folder) exists at the path.
    static bool isFileExists(const std::string& path);
    static bool isFileExists(const std::wstring& path);

    // Removes one file or empty folder; false (and a log line) when nothing was removed.
    static bool removeFile(const std::string& path);
    static bool removeFile(const std::wstring& path);

    // Removes the files directly inside `folder` whose name ends in `extension` (any name when
    // empty) and whose age is above `maxAgeSeconds`. An empty extension with age 0 removes the
    // folder itself with its content. Refuses an empty folder path and any path whose normal
    // form is the root or the current folder. Entries that vanish or dangle are skipped.
    static void removeFiles(const std::string& folder, const std::string& extension,
                            std::int64_t maxAgeSeconds);
    static void removeFiles(const std::wstring& folder, const std::wstring& extension,
                            std::int64_t maxAgeSeconds);
};

}  // namespace parlo::common
