/*
 * Keeps the picker's chosen entries in the order they were chosen, with an index from each key to
 * the types chosen under it and, for the low types, to the entries themselves. Adding and removing
 * update list and index together before the watchers are told, so a watcher that asks has() gets
 * the new state. A change object brackets several of these calls: watchers still hear each step,
 * but change_began and change_ended come once, around the outermost.
 */
#include "popkit/chosen_set.h"

#include <algorithm>

namespace qel::popkit {

namespace {

// An entry type's bit among a chosen key's types.
uint32_t type_bit(int32_t type) {
    // Shifting by 32 or more, or by a negative count, is undefined, so such types get no bit: type
    // 3 gives 8, type 40 gives 0.
    return type >= 0 && type < 32 ? 1u << type : 0;
}

bool has_slot(int32_t type) {
    return type >= 0 && type <= kEntryMobile;
}

}  // namespace

chosen_set::change::change(chosen_set& set) : set_(set), alive_(set.alive_) {
    if (set_.changes_++ == 0) set_.watchers_.tell([](chosen_watcher& watcher) { watcher.change_began(); });
}

chosen_set::change::~change() {
    // The set may be destroyed while a change is still open, and then set_ must not be touched.
    if (alive_.expired()) return;
    if (--set_.changes_ == 0) set_.watchers_.tell([](chosen_watcher& watcher) { watcher.change_ended(); });
}

bool chosen_set::choose(std::shared_ptr<const choose_user_info> record, bool interactive, bool phone_mode) {
    auto entry = std::make_unique<chosen_entry>();
    entry->type = record->type;
    entry->mobile = record->value;
    entry->listens = interactive && record->type == kEntryMobile && phone_mode;
    entry->removable = interactive;
    // Moved last, since the lines above still read from record.
    entry->record = std::move(record);
    return add(std::move(entry));
}

bool chosen_set::has(std::wstring_view key, int32_t type) const {
    const auto found = keys_.find(key);
    return found != keys_.end() && (found->second.bits & type_bit(type)) != 0;
}

bool chosen_set::add(std::unique_ptr<chosen_entry> held) {
    chosen_types& types = keys_.try_emplace(held->record).first->second;
    const int32_t type = held->type;
    if ((types.bits & type_bit(type)) != 0) return false;
    types.bits |= type_bit(type);
    chosen_entry& entry = *entries_.emplace_back(std::move(held));
    if (has_slot(type)) types.entries[type] = &entry;
    const int index = size() - 1;
    watchers_.tell([&](chosen_watcher& watcher) { watcher.entry_chosen(entry, index); });
    return true;
}

bool chosen_set::remove(const std::wstring& key, int32_t type) {
    if (!has(key, type)) return false;
    const chosen_entry* held = has_slot(type) ? keys_.find(key)->second.entries[type] : nullptr;
    const auto found = std::find_if(entries_.begin(), entries_.end(), [&](const auto& entry) {
        return held ? entry.get() == held : entry->key() == key && entry->type == type;
    });
    if (found == entries_.end()) return false;
    const int removed = static_cast<int>(found - entries_.begin());
    // Kept while the watchers are told: `key` may be the removed entry's own.
    std::unique_ptr<chosen_entry> gone = std::move(*found);
    forget_key(key, type);
    entries_.erase(found);
    watchers_.tell([&](chosen_watcher& watcher) { watcher.entry_dropped(key, type, removed); });
    return true;
}

void chosen_set::keep_only(const std::function<bool(const chosen_entry&)>& keep) {
    // Maps each old index to its new one, or -1 when dropped: keeping the first and third of three
    // gives 0, -1, 1.
    std::vector<int> moved_to(entries_.size(), -1);
    std::vector<std::unique_ptr<chosen_entry>> kept;
    for (size_t i = 0; i < entries_.size(); ++i) {
        if (keep(*entries_[i])) {
            moved_to[i] = static_cast<int>(kept.size());
            kept.push_back(std::move(entries_[i]));
        } else {
            forget_key(entries_[i]->key(), entries_[i]->type);
        }
    }
    entries_ = std::move(kept);
    watchers_.tell([&](chosen_watcher& watcher) { watcher.entries_dropped(moved_to); });
}

void chosen_set::forget_key(const std::wstring& key, int32_t type) {
    const auto found = keys_.find(key);
    if (found == keys_.end()) return;
    found->second.bits &= ~type_bit(type);
    if (has_slot(type)) found->second.entries[type] = nullptr;
    // The key goes with its last type, so a user chosen under two types stays indexed until both
    // are gone.
    if (found->second.bits == 0) keys_.erase(found);
}

}  // namespace qel::popkit
