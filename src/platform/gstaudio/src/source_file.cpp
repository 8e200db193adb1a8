#include "gstaudio/source_file.h"

#include <fcntl.h>
#include <unistd.h>

namespace gstaudio {

source_file::source_file(const std::string& path) {
    if (path.empty()) return;
    descriptor_ = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // Only the open must not wait; the reads wait in the source's poll.
    if (descriptor_ >= 0) fcntl(descriptor_, F_SETFL, fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK);
}

source_file::~source_file() {
    if (descriptor_ >= 0) close(descriptor_);
}

}  // namespace gstaudio
