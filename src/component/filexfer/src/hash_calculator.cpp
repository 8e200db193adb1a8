#include "hash_calculator.h"

#include <mutex>

namespace qel::file_trans {

std::wstring hash_calculator::get_md5(const std::wstring& path) {
    std::lock_guard guard(lock_);
    const auto found = digests_.find(path);
    return found == digests_.end() ? std::wstring() : found->second;
}

void hash_calculator::set_md5(const std::wstring& path, const std::wstring& md5) {
    std::lock_guard guard(lock_);
    digests_[path] = md5;
}

}  // namespace qel::file_trans
