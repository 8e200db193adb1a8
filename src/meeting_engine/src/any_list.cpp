/*
 * Keeps items of id and name in the order they were added, and owns their memory. Adding, removing
 * and clearing take the mutex themselves, while a walker locks around size and at; a pointer from
 * at is dead once its item is removed.
 */
#include "meeting_engine/any_list.h"

#include <cstdlib>
#include <cstring>

namespace qelconf {

CAnyList::~CAnyList() {
    free_items(items_);
}

// size and at are called by a walker that holds the lock (taking it again would deadlock).
int CAnyList::size() {
    return static_cast<int>(items_.size());
}

any_item* CAnyList::at(int index) {
    if (index < 0 || static_cast<std::size_t>(index) >= items_.size()) return nullptr;
    return items_[static_cast<std::size_t>(index)];
}

bool CAnyList::add(std::int32_t id, const char* name, std::size_t length) {
    any_item* item = make_item(id, name, length);
    if (!item) return false;
    std::lock_guard hold(mutex_);
    items_.push_back(item);
    return true;
}

// Duplicate ids are allowed: the earliest goes and later ones stay.
bool CAnyList::remove_first(std::int32_t id) {
    std::lock_guard hold(mutex_);
    for (auto it = items_.begin(); it != items_.end(); ++it) {
        if ((*it)->id != id) continue;
        std::free(*it);
        items_.erase(it);
        return true;
    }
    return false;
}

void CAnyList::clear() {
    std::lock_guard hold(mutex_);
    free_items(items_);
}

any_item* CAnyList::make_item(std::int32_t id, const char* name, std::size_t length) {
    // Item, name and terminator share one block, so a single free releases them; a name of 3 bytes
    // adds 4.
    auto* item = static_cast<any_item*>(std::malloc(sizeof(any_item) + length + 1));
    if (!item) return nullptr;
    item->id = id;
    item->name = reinterpret_cast<char*>(item + 1);
    // With length 0 the name may be null.
    if (length != 0) std::memcpy(item->name, name, length);
    item->name[length] = '\0';
    return item;
}

void CAnyList::free_items(std::vector<any_item*>& items) {
    for (any_item* item : items) std::free(item);
    items.clear();
}

}  // namespace qelconf
