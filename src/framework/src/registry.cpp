#include "framework/registry.h"

#include <cstring>
#include <string_view>

#include "framework/text.h"

namespace qel::kx::utility {

bool CRegistry::Open(winport::RegistryRoot root, const char* sub_key) {
    if (!sub_key) return false;
    current_ = winport::RegistryKey::root(root);
    if (!current_) return false;
    auto opened = current_->open_subkey(utf8_to_wide(sub_key));
    if (!opened) return false;
    current_ = std::move(opened);
    return true;
}

bool CRegistry::CreateKey(const char* sub_key) {
    if (!sub_key || !current_) return false;
    auto created = current_->create_subkey(utf8_to_wide(sub_key));
    if (!created) return false;
    current_ = std::move(created);
    return true;
}

bool CRegistry::SetValue(const char* name, const void* data, uint32_t size, uint32_t type) {
    if (!current_ || !name || !data || size == 0) return false;
    const std::wstring value_name = utf8_to_wide(name);
    if (type == REG_SZ) {
        const std::string_view bytes(static_cast<const char*>(data), size);
        return current_->set_string(value_name, utf8_to_wide(std::string(bytes.substr(0, bytes.find('\0')))));
    }
    if (type == REG_DWORD && size >= sizeof(uint32_t)) {
        uint32_t number = 0;
        std::memcpy(&number, data, sizeof number);
        return current_->set_int(value_name, number);
    }
    return false;
}

void CRegistry::Close() {
    current_.reset();
}

}  // namespace qel::kx::utility
