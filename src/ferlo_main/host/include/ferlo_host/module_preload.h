#pragma once

#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "winport/module.h"

namespace ferlo {

// Mapping and relocating the component libraries would otherwise be done on the UI thread, the
// window's ones inside its InitWindow. A helper thread loads them ahead: those the login window
// needs from the start of the program on, while the UI thread makes the application object,
// reads the log component and builds the window; the bridge (with the SDK, protobuf, thrift and
// TLS) while the window paints. The loader's own load then only takes another reference. Only
// the libraries' static constructors run on the helper: every module object is still made, and
// registered, by the loader on the UI thread in the same order. A library that cannot be loaded
// is not held: the loader's own attempt then fails and is logged as before.
class module_preload {
public:
    // The helper first calls `find_paths` (nothing to load: an empty list), then loads each, then
    // calls `loaded` (when given; at once on the calling thread when no helper could be had).
    explicit module_preload(std::function<std::vector<std::wstring>()> find_paths,
                            std::function<void()> loaded = {});
    // Waits for the helper and lets go of its references (the loader holds its own).
    ~module_preload();
    module_preload(const module_preload&) = delete;
    module_preload& operator=(const module_preload&) = delete;

    // Waits for the helper to finish; from then on its libraries are loaded or known not to be.
    void wait();

private:
    std::thread loader_;
    std::vector<winport::ModuleHandle> handles_;
};

// The "component" libraries of the modules list installed beside `program_folder` that the login
// window loads before it shows (components_before_first_paint), when each listed component
// exists and carries `host_version`: the version check's own test, made without a word before
// the check itself (which comes later, with its messages), so no library the check would refuse
// runs its constructors. Empty when one fails or the list cannot be read.
std::vector<std::wstring> checked_component_paths(const std::wstring& program_folder,
                                                  const std::wstring& host_version);

// Loads ahead the checked component libraries of this program (its own product version); the
// helper thread reads the list and the version stamps too.
std::unique_ptr<module_preload> preload_checked_components(const std::wstring& program_folder);

}  // namespace ferlo
