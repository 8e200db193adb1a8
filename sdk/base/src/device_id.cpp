#include "parlo_base/device_id.h"

#include <cerrno>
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

std::optional<winport::RegistryKey> openOrCreateKey() {
    auto root = winport::RegistryKey::root(winport::RegistryRoot::current_user);
    if (!root) return std::nullopt;
    if (auto key = root->open_subkey(deviceIdKey)) return key;
    auto created = root->create_subkey(deviceIdKey);
    if (!created)
        PARLO_LOGE << "RegCreateKey failed. "
                   << " dwError=" << errno << ",";
    return created;
}

}  // namespace

std::string loadOrCreateDeviceId() {
    const auto key = openOrCreateKey();
    if (key) {
        const auto stored = key->get_string(L"");
        if (stored && stored->size() >= shortestId && stored->size() <= longestId)
            return Utils::toUTF8(*stored);
    }
    std::string id = Utils::createUniqueId();
    if (!key || !key->set_string(L"", Utils::toUnicode(id)))
        PARLO_LOGE << "device id save failed!!! "
                   << " dwError=" << errno << ",";
    return id;
}

}  // namespace parlo::common::platform
