#pragma once

#include <cstdio>
#include <string>

namespace qel::kx::utility {

// A download's file: written under a temporary name beside its target (same folder, so the
// rename is one step on one file system) and renamed over the target only when the caller
// commits, so a failed, refused or cancelled transfer never truncates or replaces a file.
// Without a commit the temporary file is removed when the object goes. While the object holds
// its temporary file, the file is locked (`flock`): a part no live download holds is one a
// process left when it ended in the middle, which `remove_abandoned_parts` takes away.
class partial_file {
public:
    // `target`: the final path, UTF-8.
    explicit partial_file(std::string target);
    ~partial_file();
    partial_file(const partial_file&) = delete;
    partial_file& operator=(const partial_file&) = delete;

    // Makes the temporary file (mode 0600, a name no other file has) and opens it for writing;
    // null when it cannot be made (the target's folder missing or not writable). The stream
    // stays the object's: a writer given it never closes it.
    FILE* open();
    // Empty before `open`.
    const std::string& temporary_path() const { return temporary_; }
    // Hands what the stream buffers to the file, for a reader that opens it by its path.
    bool flush();
    // Renames the temporary file over the target, then closes it; false, with the temporary
    // file removed, when nothing was made or the rename failed.
    bool commit();
    // Removes and closes the temporary file; the target stays as it was.
    void discard();

private:
    std::string target_;
    std::string temporary_;
    FILE* file_ = nullptr;
};

// Removes the temporary files of downloads directly inside `folder` (UTF-8) that no live
// download holds. Only files made as `partial_file` makes them are touched: regular files of
// this user, mode 0600, named "." + name + ".part-" + six letters or digits. Answers how many
// went.
int remove_abandoned_parts(const std::string& folder);

}  // namespace qel::kx::utility
