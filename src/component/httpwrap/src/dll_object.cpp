// The module object of httpwrap.dll: each query makes a new request object owned by the caller.
#include <atomic>
#include <cstddef>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <unistd.h>
#include <vector>

#include "framework/text.h"
#include "interface/dll_object_base.h"
#include "interface/imain.h"
#include "interface/log_interface.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "transfer_library.h"
#include "transfer_settings.h"
#include "winport/module.h"

namespace {

// The request objects' library, loaded with the first query (not at start-up: libcurl and what
// it needs, the TLS libraries among them, are not needed by a start-up that sends nothing) and
// let go when this library unloads.
class transfers {
public:
    qel::curl::transfer_library* get(qel::kx::imain* main, const wchar_t* module_id,
                                     const qel::curl::transfer_settings& settings) {
        std::call_once(loaded_, [&] {
            std::string error;
            // Beside this library first; a tree holding a copy of this library alone finds it
            // through the run path.
            const std::wstring path = on_this_librarys_path(qel::curl::transfer_library_file);
            module_ = winport::load_module(path, &error);
            auto entry = reinterpret_cast<qel::curl::transfer_library_entry>(
                winport::find_symbol(module_, qel::curl::transfer_library_entry_name, &error));
            qel::curl::transfer_library* found = entry ? entry() : nullptr;
            if (!found) {
                QEL_LOG_ERROR(L"httpwrap: cannot load %ls: %ls", path.c_str(),
                              qel::kx::utility::utf8_to_wide(error).c_str());
                return;
            }
            found->start(main, module_id, settings);
            library_.store(found);  // started before anyone sees it
        });
        return library_.load();
    }
    // Null before the first query.
    qel::curl::transfer_library* loaded() { return library_.load(); }

    ~transfers() {
        if (module_) winport::free_module(module_);
    }

private:
    // The file `name` in the first folder of this library's own search path that holds it
    // (its run path, "$ORIGIN" first, then the system's), else `name`: the lookup the loader
    // makes for a name dlopened from here, made by hand because the program may intercept
    // dlopen, as the sanitizers do, and the loader then searches from the interceptor's library.
    static std::wstring on_this_librarys_path(const wchar_t* name) {
        Dl_info self{};
        if (!dladdr(reinterpret_cast<const void*>(&on_this_librarys_path), &self) || !self.dli_fname)
            return name;
        void* handle = dlopen(self.dli_fname, RTLD_LAZY | RTLD_NOLOAD);
        if (!handle) return name;
        std::wstring found = name;
        Dl_serinfo size{};
        if (dlinfo(handle, RTLD_DI_SERINFOSIZE, &size) == 0) {
            std::vector<std::max_align_t> buffer(size.dls_size / sizeof(std::max_align_t) + 1);
            auto* folders = reinterpret_cast<Dl_serinfo*>(buffer.data());
            *folders = size;
            const std::string file = qel::kx::utility::wide_to_utf8(name);
            if (dlinfo(handle, RTLD_DI_SERINFO, folders) == 0) {
                for (unsigned int i = 0; i < folders->dls_cnt; ++i) {
                    const std::string candidate = std::string(folders->dls_serpath[i].dls_name) + "/" + file;
                    if (::access(candidate.c_str(), F_OK) != 0) continue;
                    found = qel::kx::utility::utf8_to_wide(candidate);
                    break;
                }
            }
        }
        dlclose(handle);
        return found;
    }

    std::once_flag loaded_;
    std::atomic<qel::curl::transfer_library*> library_{nullptr};
    winport::ModuleHandle module_ = nullptr;
};
transfers library;

class dll_object : public qel::kx::dll_object_base {
public:
    dll_object() : dll_object_base(qel::kx::module_files::httpwrap) {}
    // The host drops the module object before unloading the library.
    ~dll_object() override {
        if (qel::curl::transfer_library* loaded = library.loaded()) loaded->stop();
    }

    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name) return false;
        qel::curl::transfer_library* transfers = library.get(main_, this->name(), settings_);
        return transfers && transfers->make(out, name);
    }

    bool on_regist(qel::kx::regist_info* info, qel::kx::regist_out*) override {
        main_ = info ? info->main : nullptr;
        log_interface::instance()->bind(main_, name(), L"httpwrap", QEL_WFILE, __LINE__);
        settings_ = qel::curl::read_transfer_settings(main_);
        return true;
    }

private:
    qel::kx::imain* main_ = nullptr;
    qel::curl::transfer_settings settings_;
};

}  // namespace

QEL_EXPORT_MODULE(dll_object)
