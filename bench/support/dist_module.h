#pragma once

// One module of the install tree (its bin/), loaded and registered with a host as the
// host program does, and unloaded as it does.
#include <cstdio>
#include <string>

#include "interface/idll.h"
#include "interface/imain.h"
#include "interface/module_exports.h"
#include "winport/module.h"
#include "test_folders.h"

namespace bench {

struct dist_module {
    void* library = nullptr;
    qel::kx::idll* module = nullptr;

    // False with a message on standard error when it does not load or register.
    bool load(const char* file, qel::kx::imain* host) {
        std::string error;
        const std::string path = std::string(test_folders::dist("/bin/")) + file;
        library = winport::load_module(std::wstring(path.begin(), path.end()), &error);
        auto create = library ? reinterpret_cast<qel::kx::f_create_obj_t>(
                                    winport::find_symbol(library, "f_create_obj", &error))
                              : nullptr;
        module = create ? create(0) : nullptr;
        qel::kx::regist_info info;
        info.main = host;
        qel::kx::regist_out out;
        if (module && module->on_regist(&info, &out)) return true;
        std::fprintf(stderr, "%s did not load: %s\n", file, error.c_str());
        return false;
    }

    void unload() {
        if (!library) return;
        if (module) module->on_unregist();
        if (auto release =
                reinterpret_cast<qel::kx::f_release_obj_t>(winport::find_symbol(library, "f_release_obj")))
            release(0, 0);
        winport::free_module(library);
        *this = {};
    }
};

}  // namespace bench
