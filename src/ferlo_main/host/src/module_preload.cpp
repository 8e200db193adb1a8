#include "ferlo_host/module_preload.h"

#include <system_error>

namespace ferlo {

module_preload::module_preload(std::vector<std::wstring> paths) {
    try {
        loader_ = std::thread([this, paths = std::move(paths)] {
            for (const std::wstring& path : paths) {
                if (winport::ModuleHandle handle = winport::load_module(path)) handles_.push_back(handle);
            }
        });
    } catch (const std::system_error&) {
        // No thread to be had: the loader loads them itself, as without this.
    }
}

module_preload::~module_preload() {
    wait();
    for (winport::ModuleHandle handle : handles_) winport::free_module(handle);
}

void module_preload::wait() {
    if (loader_.joinable()) loader_.join();
}

}  // namespace ferlo
