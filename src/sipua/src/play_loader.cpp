#include "sipua/play_loader.h"

#include <dlfcn.h>
#include <unistd.h>

#include "sipua/debug_print.h"
#include "sipua/play.h"

namespace sipua {

std::string play_loader::program_folder() {
    char path[4096];
    const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
    if (length <= 0) return {};
    const std::string program(path, size_t(length));
    const size_t slash = program.rfind('/');
    return slash == std::string::npos ? std::string() : program.substr(0, slash);
}

bool play_loader::load(const std::string& folder, codec_registry& registry) {
    unload();
    const std::string path = (folder.empty() ? program_folder() : folder) + "/" + library_name;
    module_ = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module_) return false;
    auto entry = reinterpret_cast<get_play_factory_fn>(dlsym(module_, play_factory_symbol));
    play_factory* factory = entry ? entry() : nullptr;
    if (!factory) {
        debug_print("play_loader: %s has no factory\n", library_name);
        unload();
        return false;
    }
    if (auto* enumerator = static_cast<if_codec_enumerator*>(factory->object_by_id(codec_enumerator_id)))
        registry.fill(*enumerator);
    return true;
}

void play_loader::unload() {
    if (module_) dlclose(module_);
    module_ = nullptr;
}

}  // namespace sipua
