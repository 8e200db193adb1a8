#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <vector>

namespace qelconf {

// One list item in one heap block: the id, the name pointer, and the name with its NUL right
// behind the record.
struct any_item {
    std::int32_t id;
    char* name;
};

// A locked list of item pointers. A caller walking it holds lock() and keeps no item pointer after
// unlock().
class if_any_list {
public:
    virtual void lock() = 0;
    virtual void unlock() = 0;
    // size and at: only while holding lock().
    virtual int size() = 0;
    // The item at index; null when index is not below size().
    virtual any_item* at(int index) = 0;

protected:
    ~if_any_list() = default;
};

// The session's room and member lists. The changing operations take the list's lock themselves:
// they are not called while holding it.
class CAnyList final : public if_any_list {
public:
    CAnyList() = default;
    CAnyList(const CAnyList&) = delete;
    CAnyList& operator=(const CAnyList&) = delete;
    ~CAnyList();

    void lock() override { mutex_.lock(); }
    void unlock() override { mutex_.unlock(); }
    int size() override;
    any_item* at(int index) override;

    // A copy of the name's `length` bytes; false when the memory cannot be had.
    bool add(std::int32_t id, const char* name, std::size_t length);
    // Removes and frees the first item with the id; false when none has it.
    bool remove_first(std::int32_t id);
    void clear();
    // Every item replaced by one per entry, under one holding of the lock.
    template <class Entry>
    void replace(const Entry* entries, std::size_t count) {
        std::vector<any_item*> fresh;
        for (std::size_t i = 0; i < count; ++i)
            if (any_item* item = make_item(entries[i].id, entries[i].name, entries[i].length))
                fresh.push_back(item);
        std::lock_guard hold(mutex_);
        free_items(items_);
        items_.swap(fresh);
    }

private:
    static any_item* make_item(std::int32_t id, const char* name, std::size_t length);
    static void free_items(std::vector<any_item*>& items);

    std::mutex mutex_;
    std::vector<any_item*> items_;
};

}  // namespace qelconf
