#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "popkit/chosen_list.h"
#include "popkit/watcher_list.h"

namespace qel::popkit {

// What watches the chosen entries: the chosen list and every tree showing entries. Each is told
// after the set changed, in the order they started watching.
class chosen_watcher {
public:
    // The entry at `index` (the last) was chosen.
    virtual void entry_chosen(const chosen_entry& entry, int index) = 0;
    // Entry (`key`, `type`), which stood at `index`, is chosen no more.
    virtual void entry_dropped(const std::wstring& key, int32_t type, int index) = 0;
    // Only some entries were kept: `moved_to[i]` is the new place of the entry that was at `i`
    // (-1: dropped).
    virtual void entries_dropped(const std::vector<int>& moved_to) = 0;
    // A change of several entries at once (a department's tick) begins and ends: the entries'
    // own calls come between, and what a watcher shows of the whole may wait for the end.
    virtual void change_began() {}
    virtual void change_ended() {}

protected:
    ~chosen_watcher() = default;
};

// The picker's chosen entries in the order chosen, each identified by its key and its type, and
// the watchers told of each change.
class chosen_set {
public:
    chosen_set() = default;
    chosen_set(const chosen_set&) = delete;
    chosen_set& operator=(const chosen_set&) = delete;

    void watch(chosen_watcher& watcher) { watchers_.add(watcher); }
    void unwatch(chosen_watcher& watcher) { watchers_.remove(watcher); }

    // While one lives, every entry chosen or dropped belongs to one change, whose beginning and
    // end the watchers hear once each. It may outlive the set (the picker gone meanwhile).
    class change {
    public:
        explicit change(chosen_set& set);
        ~change();
        change(const change&) = delete;
        change& operator=(const change&) = delete;

    private:
        chosen_set& set_;
        std::weak_ptr<void> alive_;
    };

    // Each held on its own, so a removal moves pointers.
    const std::vector<std::unique_ptr<chosen_entry>>& entries() const { return entries_; }
    int size() const { return static_cast<int>(entries_.size()); }
    bool has(std::wstring_view key, int32_t type) const;
    // Takes `entry` unless its key and type are chosen already (then false and nothing changes).
    bool add(std::unique_ptr<chosen_entry> entry);
    // Takes the entry of `record`, which it shares, unless chosen already (then false). One the
    // user chose (`interactive`, not one the caller gave) may be removed, and in phone mode a
    // mobile entry of it waits for its user's binding.
    bool choose(std::shared_ptr<const choose_user_info> record, bool interactive, bool phone_mode);
    // False when the entry was not chosen.
    bool remove(const std::wstring& key, int32_t type);
    // Keeps only the entries `keep` answers true for.
    void keep_only(const std::function<bool(const chosen_entry&)>& keep);

private:
    void forget_key(const std::wstring& key, int32_t type);

    std::vector<std::unique_ptr<chosen_entry>> entries_;
    // The keys of `entries_`, each with its types as bits (1 << type) and its entries of the two
    // entry types, for the look-ups of every tick: a removal finds its entry's place among the
    // entries by the entry's address, reading no other entry. A key is held as the record of the
    // entry that first chose it (its value), so a tick copies no key's text; a look-up by the text
    // itself copies nothing.
    struct chosen_types {
        uint32_t bits = 0;
        chosen_entry* entries[kEntryMobile + 1] = {};
    };
    struct key_hash {
        using is_transparent = void;
        // Not noexcept: the table then keeps each key's hash and never reads a record again to
        // place it.
        size_t operator()(std::wstring_view key) const { return std::hash<std::wstring_view>{}(key); }
        size_t operator()(const std::shared_ptr<const choose_user_info>& record) const {
            return (*this)(record->value);
        }
    };
    struct key_equal {
        using is_transparent = void;
        static std::wstring_view text(std::wstring_view key) { return key; }
        static std::wstring_view text(const std::shared_ptr<const choose_user_info>& record) {
            return record->value;
        }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return text(a) == text(b);
        }
    };
    std::unordered_map<std::shared_ptr<const choose_user_info>, chosen_types, key_hash, key_equal> keys_;
    watcher_list<chosen_watcher> watchers_;
    int changes_ = 0;
    std::shared_ptr<void> alive_ = std::make_shared<int>(0);
};

}  // namespace qel::popkit
