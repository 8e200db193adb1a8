#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

#include "interface/module_exports.h"
#include "test_folders.h"

// A module of the install tree loaded as the host loads it (its bin/<file>, bound at
// once), with its two exports. `unload` releases the module's object, unless the test did, and
// closes the library.
class installed_module {
protected:
    void load(const std::string& file) {
        library_ = dlopen((std::string(test_folders::dist("/bin/")) + file).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        create_ = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(library_, "f_create_obj"));
        release_ = reinterpret_cast<qel::kx::f_release_obj_t>(dlsym(library_, "f_release_obj"));
        ASSERT_NE(create_, nullptr);
        ASSERT_NE(release_, nullptr);
    }
    void unload() {
        if (release_) release_(0, 0);
        if (library_) dlclose(library_);
    }

    void* library_ = nullptr;
    qel::kx::f_create_obj_t create_ = nullptr;
    qel::kx::f_release_obj_t release_ = nullptr;
};
