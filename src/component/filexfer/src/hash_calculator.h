#pragma once

#include <map>
#include <string>

#include "framework/worker_threads.h"

namespace qel::file_trans {

// The MD5 cache of the component instance: local path -> MD5, filled by uploads. Nothing in the
// component asks for a digest in the background, so the cache has no thread of its own.
class hash_calculator {
public:
    // The cached MD5, empty when the path is unknown.
    std::wstring get_md5(const std::wstring& path);
    void set_md5(const std::wstring& path, const std::wstring& md5);

private:
    qel::kx::utility::CCommonMutex lock_;
    std::map<std::wstring, std::wstring> digests_;
};

}  // namespace qel::file_trans
