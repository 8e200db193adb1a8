#pragma once

#include <map>

#include "interface/data_interface.h"

namespace qel::data {

// Hot keys: table hotkey of the user database, defaults from def_hotkey of the UI settings.
// The module object's shared instance ignores release; one made by object id is freed by its
// last release.
class hotkey_op final : public db_transaction_slots<ihotkey> {
public:
    explicit hotkey_op(bool shared = false);

    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override;
    void release() override;
    void reload_hotkeys() override;
    void load_default_hotkeys() override;
    void store_hotkeys() override;
    void reset_hotkeys() override;
    bool get_default_hotkey(uint32_t id, int32_t* modifiers, int32_t* vk) override;
    void set_hotkey(uint32_t id, int32_t modifiers, int32_t vk) override;
    bool get_hotkey_ex(uint32_t id, int32_t* modifiers, int32_t* vk, int32_t* reg_state) override;
    bool get_hotkey(uint32_t id, int32_t* modifiers, int32_t* vk) override;
    int32_t get_hotkey_state(uint32_t id) override;
    void set_hotkey_state(uint32_t id, int32_t reg_state) override;

    struct entry {
        int32_t modifiers = 0;
        int32_t vk = 0;
        int32_t reg_state = 0;
    };
    using key_map = std::map<uint32_t, entry>;

private:
    const bool shared_;
    key_map keys_;
    key_map defaults_;
};

}  // namespace qel::data

namespace recstore {

// The module object's hot-key object; null while no module object lives.
qel::data::ihotkey* shared_hotkeys();
void set_shared_hotkeys(qel::data::ihotkey* hotkeys);

}  // namespace recstore
