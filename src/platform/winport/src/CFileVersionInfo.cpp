/*
 * Looks up a file's version stamp at construction, taking winport::program_path() when the path is
 * null.
 */
#include "winport/CFileVersionInfo.h"

#include "winport/known_folders.h"
#include "winport/version_stamp.h"

namespace version {

CFileVersionInfo::CFileVersionInfo(const wchar_t* path)
    : product_version_(winport::read_version_stamp(path ? std::wstring(path) : winport::program_path())) {}

}  // namespace version
