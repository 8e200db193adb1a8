#include "ferlo_host/module_preload.h"

#include <system_error>

#include "ferlo_host/dll_module.h"
#include "ferlo_host/folder_table.h"
#include "ferlo_host/module_file_check.h"
#include "ferlo_host/modules_xml.h"
#include "winport/CFileVersionInfo.h"

namespace ferlo {

module_preload::module_preload(std::function<std::vector<std::wstring>()> find_paths,
                               std::function<void()> loaded) {
    try {
        loader_ = std::thread([this, find_paths = std::move(find_paths), loaded] {
            for (const std::wstring& path : find_paths()) {
                if (winport::ModuleHandle handle = load_module_library(path)) handles_.push_back(handle);
            }
            if (loaded) loaded();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the loader loads them itself, as without this.
        if (loaded) loaded();
    }
}

module_preload::~module_preload() {
    wait();
    for (winport::ModuleHandle handle : handles_) winport::free_module(handle);
}

void module_preload::wait() {
    if (loader_.joinable()) loader_.join();
}

std::vector<std::wstring> checked_component_paths(const std::wstring& program_folder,
                                                  const std::wstring& host_version) {
    const std::wstring root = application_root(program_folder);
    std::vector<module_entry> entries;
    if (!read_modules_section(root + L"data/modules.xml", L"component", entries)) return {};
    std::vector<std::wstring> paths;
    for (const module_entry& entry : entries) {
        paths.push_back(root + entry.name);
        if (check_module_file(paths.back(), host_version) != module_file_state::usable) return {};
    }
    paths.resize(components_before_first_paint(entries));
    return paths;
}

std::unique_ptr<module_preload> preload_checked_components(const std::wstring& program_folder) {
    return std::make_unique<module_preload>([program_folder] {
        return checked_component_paths(program_folder, version::CFileVersionInfo(nullptr).get_product_version());
    });
}

}  // namespace ferlo
