#pragma once

#include <string>

namespace version {

// The version values of a program or library file, read when the object is made. Of the values a
// version resource holds, this system stamps and reads "ProductVersion" (see winport/version_stamp.h).
class CFileVersionInfo {
public:
    // `path` null means the running program.
    explicit CFileVersionInfo(const wchar_t* path);
    virtual ~CFileVersionInfo() = default;

    // A copy of "ProductVersion"; empty when the file has none or cannot be read.
    std::wstring get_product_version() const { return product_version_; }

private:
    std::wstring product_version_;
};

}  // namespace version
