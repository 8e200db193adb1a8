#include "recstore/hotkey_op.h"

#include <atomic>
#include <memory>

#include "interface/container_impl.h"
#include "recstore/databases.h"
#include "recstore/db_write_threads.h"

namespace recstore {
namespace {

std::atomic<qel::data::ihotkey*> g_shared{nullptr};

}  // namespace

qel::data::ihotkey* shared_hotkeys() {
    return g_shared.load();
}

void set_shared_hotkeys(qel::data::ihotkey* hotkeys) {
    g_shared.store(hotkeys);
}

}  // namespace recstore

namespace qel::data {
namespace {

// The rows of "select * from <table>" into `keys`, first entry per id; false (nothing read) when
// the query fails or gives no row.
bool read_keys(isqlite3_db* db, const wchar_t* sql, hotkey_op::key_map* keys) {
    isqlite3_table* table = nullptr;
    if (!db || !db->getTable(sql, &table) || !table) return false;
    kx::iface_holder<isqlite3_table> held(table);
    if (table->row_count() <= 0) return false;
    keys->clear();
    const db_row row(table);
    for (int32_t index = 0; table->set_row(index); ++index) {
        keys->emplace(static_cast<uint32_t>(row.get_int(L"id")),
                      hotkey_op::entry{row.get_int(L"modifiers"), row.get_int(L"vk"), 0});
    }
    return true;
}

// One statement per key: a key whose id has no row yet is added, a stored one overwritten.
std::wstring upsert(uint32_t id, const hotkey_op::entry& key) {
    std::wstring sql;
    return kx::format_wstring(sql, L"insert or replace into hotkey (id, modifiers, vk) values(%u, %d, %d);",
                              id, key.modifiers, key.vk);
}

bool find(const hotkey_op::key_map& keys, uint32_t id, int32_t* modifiers, int32_t* vk,
          int32_t* reg_state = nullptr) {
    const auto found = keys.find(id);
    if (found == keys.end()) return false;
    if (modifiers) *modifiers = found->second.modifiers;
    if (vk) *vk = found->second.vk;
    if (reg_state) *reg_state = found->second.reg_state;
    return true;
}

}  // namespace

hotkey_op::hotkey_op(bool shared) : db_transaction_slots(recstore::databases().user), shared_(shared) {}

const wchar_t* hotkey_op::name() {
    return kx::recstore_names::ihotkey;
}

void hotkey_op::release() {
    if (!shared_) db_transaction_slots::release();
}

void hotkey_op::reload_hotkeys() {
    read_keys(recstore::databases().user, L"select * from hotkey", &keys_);
}

void hotkey_op::load_default_hotkeys() {
    defaults_.clear();
    keys_.clear();
    if (read_keys(recstore::databases().ui_settings, L"select * from def_hotkey", &defaults_))
        keys_ = defaults_;
}

void hotkey_op::store_hotkeys() {
    auto list = std::make_unique<kx::ivec_str_impl>();
    for (const auto& [id, key] : keys_) list->push_back(upsert(id, key).c_str());
    auto item = std::make_unique<thrd_data_t>();
    item->type = recstore::item_type::hotkey_batch;
    item->list = list.release();
    recstore::post_write(recstore::write_queue::user, std::move(item));
}

void hotkey_op::reset_hotkeys() {
    isqlite3_db* const user = recstore::databases().user;
    {
        AutoTransaction transaction(this);
        if (user) {
            for (const auto& [id, key] : defaults_) user->execDML(upsert(id, key).c_str());
        }
    }
    reload_hotkeys();
}

bool hotkey_op::get_default_hotkey(uint32_t id, int32_t* modifiers, int32_t* vk) {
    return find(defaults_, id, modifiers, vk);
}

void hotkey_op::set_hotkey(uint32_t id, int32_t modifiers, int32_t vk) {
    entry& key = keys_[id];
    key.modifiers = modifiers;
    key.vk = vk;
}

bool hotkey_op::get_hotkey_ex(uint32_t id, int32_t* modifiers, int32_t* vk, int32_t* reg_state) {
    return find(keys_, id, modifiers, vk, reg_state);
}

bool hotkey_op::get_hotkey(uint32_t id, int32_t* modifiers, int32_t* vk) {
    return find(keys_, id, modifiers, vk);
}

int32_t hotkey_op::get_hotkey_state(uint32_t id) {
    const auto found = keys_.find(id);
    return found == keys_.end() ? 0 : found->second.reg_state;
}

void hotkey_op::set_hotkey_state(uint32_t id, int32_t reg_state) {
    const auto found = keys_.find(id);
    if (found != keys_.end()) found->second.reg_state = reg_state;
}

}  // namespace qel::data
