#include "framework/partial_file.h"

#include <cstdlib>
#include <fcntl.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace qel::kx::utility {

partial_file::partial_file(std::string target) : target_(std::move(target)) {}

partial_file::~partial_file() {
    discard();
}

bool partial_file::make() {
    if (!temporary_.empty() || target_.empty() || target_.back() == '/') return false;
    const std::string::size_type slash = target_.rfind('/');
    const std::string folder = slash == std::string::npos ? std::string() : target_.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? target_ : target_.substr(slash + 1);
    // Hidden, so a folder view shows no half file; the target's own name keeps it recognisable.
    std::string pattern = folder + "." + name + ".part-XXXXXX";
    std::vector<char> buffer(pattern.begin(), pattern.end());
    buffer.push_back('\0');
    const int descriptor = ::mkostemp(buffer.data(), O_CLOEXEC);
    if (descriptor < 0) return false;
    file_ = ::fdopen(descriptor, "wb");
    if (!file_) {
        ::close(descriptor);
        ::unlink(buffer.data());
        return false;
    }
    temporary_ = buffer.data();
    return true;
}

FILE* partial_file::open() {
    return make() ? file_ : nullptr;
}

bool partial_file::reserve() {
    if (!make()) return false;
    close();
    return true;
}

void partial_file::close() {
    if (file_) std::fclose(file_);
    file_ = nullptr;
}

bool partial_file::commit() {
    if (temporary_.empty()) return false;
    const bool flushed = !file_ || std::fflush(file_) == 0;
    close();
    if (!flushed || std::rename(temporary_.c_str(), target_.c_str()) != 0) {
        discard();
        return false;
    }
    temporary_.clear();
    return true;
}

void partial_file::discard() {
    close();
    if (!temporary_.empty()) ::unlink(temporary_.c_str());
    temporary_.clear();
}

}  // namespace qel::kx::utility
