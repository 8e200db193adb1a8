#pragma once

#include <cstdint>
#include <string>
#include <uilib/event_center.h>
#include <utility>

#include "framework/signed_in_user.h"
#include "interface/imain.h"
#include "interface/statebank_wrapper.h"

namespace qel::kx {

// What every plug-in keeps of its registration: the host and its global-data table. A plug-in's
// own record derives from it and adds what only that plug-in reaches.
struct host_services {
    imain* host = nullptr;
    statebank_wrapper* global_data = nullptr;
};

// One plug-in's shared objects, each made at its first use and kept for the process's life:
// `Services` is the plug-in's own record (the module object fills it at registration, tests
// fill their own), the event centre is the plug-in's own (not the toolkit's global one: the
// module object hands it every host event, pages and rows register their handlers there). A
// plug-in's record type keys them, so no two plug-ins share one; each module is its own library
// with hidden symbols, so a plug-in linked into two modules has one set in each.
template <class Services>
struct plugin_services_of {
    static Services& services() {
        static Services current;
        return current;
    }

    static UiLib::EventCenter& event_center() {
        static UiLib::EventCenter centre;
        return centre;
    }

    static uint32_t user_id() { return signed_in_user_id(services().global_data); }
    static std::wstring user_name() { return signed_in_user_name(services().global_data); }

    // A file of the host's data folder ("icon/msg.png"); an absolute path stays as it is (a
    // relative picture the global data names lies in the data folder).
    static std::wstring data_file(const std::wstring& relative) {
        if (!relative.empty() && relative.front() == L'/') return relative;
        const wchar_t* folder = services().host ? services().host->get_path(path_data) : nullptr;
        std::wstring file = folder ? folder : L"";
        if (!file.empty() && file.back() != L'/') file += L'/';
        return file + relative;
    }

    // The module `module_id`'s interface T (one reference for the caller), or null when that
    // module is not loaded or does not answer.
    template <class T>
    static T* find_plugin(const wchar_t* module_id) {
        return query_module_as<T>(services().host, module_id);
    }

    // Runs `call` on the module `module_id`'s interface T and releases it; false (nothing run)
    // when the module is not loaded or does not answer.
    template <class T, class Call>
    static bool with_plugin(const wchar_t* module_id, Call&& call) {
        return with_module<T>(services().host, module_id, std::forward<Call>(call));
    }
};

}  // namespace qel::kx
