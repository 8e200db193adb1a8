#include "winport/service_keys.h"

#include <mutex>

#include "profile_file.h"
#include "winport/known_folders.h"
#include "winport/utf8.h"

namespace winport {
namespace {

std::mutex override_mutex;
std::wstring override_path;

std::wstring installed_file() {
    std::wstring folder = program_folder();  // <root>/bin/
    if (folder.size() < 2) return {};
    folder.pop_back();
    return folder.substr(0, folder.rfind(L'/') + 1) + L"data/service_keys.ini";
}

}  // namespace

std::wstring service_keys_file() {
    std::lock_guard lock(override_mutex);
    return override_path.empty() ? installed_file() : override_path;
}

void set_service_keys_file(std::wstring path) {
    std::lock_guard lock(override_mutex);
    override_path = std::move(path);
}

ServiceKey service_key(std::string_view name) {
    ServiceKey key;
    const auto file = detail::ProfileFile::load(detail::to_utf8(service_keys_file()));
    if (!file) return key;
    const auto value = file->find(L"keys", detail::from_utf8(name));
    if (!value) {
        key.status = ServiceKey::Status::key_missing;
        return key;
    }
    key.status = ServiceKey::Status::ok;
    key.value = detail::to_utf8(*value);
    return key;
}

}  // namespace winport
