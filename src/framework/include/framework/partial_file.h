#pragma once

#include <cstdio>
#include <string>

namespace qel::kx::utility {

// A download's file: written under a temporary name beside its target (same folder, so the
// rename is one step on one file system) and renamed over the target only when the caller
// commits, so a failed, refused or cancelled transfer never truncates or replaces a file.
// Without a commit the temporary file is removed when the object goes.
class partial_file {
public:
    // `target`: the final path, UTF-8.
    explicit partial_file(std::string target);
    ~partial_file();
    partial_file(const partial_file&) = delete;
    partial_file& operator=(const partial_file&) = delete;

    // Makes the temporary file (mode 0600, a name no other file has) and opens it for writing;
    // null when it cannot be made (the target's folder missing or not writable).
    FILE* open();
    // Makes the temporary file and closes it again, for a writer that opens it by its path.
    bool reserve();
    // Empty before `open` or `reserve`.
    const std::string& temporary_path() const { return temporary_; }
    // Closes the file, then renames it over the target; false, with the temporary file removed,
    // when nothing was made or the rename failed.
    bool commit();
    // Closes and removes the temporary file; the target stays as it was.
    void discard();

private:
    bool make();
    void close();

    std::string target_;
    std::string temporary_;
    FILE* file_ = nullptr;
};

}  // namespace qel::kx::utility
