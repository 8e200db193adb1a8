#include "parlo_base/device_id.h"

#include <cerrno>
#include <mutex>
#include <optional>

#include "parlo_core/log.h"
#include "parlo_core/utils.h"
#include "winport/registry.h"

namespace parlo::common::platform {
namespace {

constexpr wchar_t deviceIdKey[] = L"SOFTWARE\\tolvs\\parlo\\deviceId";

// A stored id is taken when it is longer than five characters and no longer than the value the
// store has always been read with (126 UTF-16 characters and the terminator in 255 bytes).
constexpr std::size_t shortestId = 6;
constexpr std::size_t longestId = 126;

bool acceptable(const std::wstring& stored) {
    return stored.size() >= shortestId && stored.size() <= longestId;
}

std::optional<winport::RegistryKey> openOrCreateKey() {
    auto root = winport::RegistryKey::root(winport::RegistryRoot::current_user);
    if (root) {
        if (auto key = root->open_subkey(deviceIdKey)) return key;
        if (auto created = root->create_subkey(deviceIdKey)) return created;
    }
    const int error = errno;
    PARLO_LOGE << "RegCreateKey failed. "
               << " lResult=" << error << ","
               << " dwError=" << error << ",";
    return std::nullopt;
}

}  // namespace

std::string loadOrCreateDeviceId() {
    // One first fill per process; the store decides between processes.
    static std::mutex firstFill;
    std::lock_guard lock(firstFill);
    const auto key = openOrCreateKey();
    if (key) {
        const auto stored = key->get_string(L"");
        if (stored && acceptable(*stored)) return Utils::toUTF8(*stored);
    }
    std::string id = Utils::createUniqueId();
    // Published only where no acceptable id is stored, so a process that raced this one and
    // stored first gives its id to both.
    const auto held = key ? key->set_string_unless(L"", Utils::toUnicode(id), acceptable) : std::nullopt;
    if (!held) {
        const int error = errno;
        PARLO_LOGE << "device id save failed!!! "
                   << " lResult=" << error << ","
                   << " dwError=" << error << ",";
        return id;
    }
    return Utils::toUTF8(*held);
}

}  // namespace parlo::common::platform
