#include <dlfcn.h>
#include <execinfo.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>
#include <winport/private_state.h>

#include "crash_handler.h"
#include "faultcatch/test_hooks.h"
#include "prepared.h"

extern char** environ;

namespace faultcatch {

prepared_state& prepared() {
    static prepared_state state;
    return state;
}

namespace {

constexpr char pending_folder_name[] = "MirvoCrashRpt/";

std::string this_library_folder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<const void*>(&prepared), &info) == 0 || info.dli_fname == nullptr) return {};
    std::error_code error;
    const std::filesystem::path library = std::filesystem::canonical(info.dli_fname, error);
    return error ? std::string() : library.parent_path().string() + "/";
}

void point_environment_at_copies(prepared_state& state) {
    state.environment_pointers.clear();
    for (std::string& entry : state.environment) state.environment_pointers.push_back(entry.data());
    state.environment_pointers.push_back(nullptr);
}

// The pending folder crashsend sends from; made here, since the handler only makes the report's
// own folder. It lasts beyond the session, so a report not sent yet goes at a later start. Empty
// when there is no private state folder.
std::string make_pending_folder() {
    const std::wstring state = winport::private_state_folder();
    if (state.empty()) return {};
    const std::string folder = std::filesystem::path(state).string() + pending_folder_name;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) return {};
    struct stat status {};
    if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode) || status.st_uid != ::geteuid())
        return {};
    return folder;
}

bool prepare(prepared_state& state) {
    state.pending_folder = make_pending_folder();
    if (state.pending_folder.empty()) return false;
    std::error_code error;
    state.program_path = std::filesystem::read_symlink("/proc/self/exe", error).string();
    const std::string folder = this_library_folder();
    if (!folder.empty()) state.uploader_path = folder + "crashsend";
    for (char** entry = environ; entry != nullptr && *entry != nullptr; ++entry)
        state.environment.emplace_back(*entry);
    point_environment_at_copies(state);
    // The first call loads the unwinder, so the handler's call needs neither the loader nor the heap.
    void* frame = nullptr;
    backtrace(&frame, 1);
    return true;
}

// Loading the library is all the host does with it.
__attribute__((constructor)) void on_load() {
    if (prepare(prepared())) install_crash_handler();
}

}  // namespace

}  // namespace faultcatch

extern "C" void faultcatch_use_uploader_for_test(const char* path) {
    faultcatch::prepared().uploader_path = path;
}
