#pragma once

#include <atomic>

#include "winport/module.h"

namespace winport {

// The one T of the process, made at the first get() and kept for the process's life together
// with the shared library whose code asks for it (keep_module_resident): for objects that cannot
// go when that library is freed at the program's end (a window whose handlers are the library's
// code, an object other threads may still reach meanwhile). Kept, it stays reachable for the leak
// check; the library stays mapped. A class with a private constructor befriends this one.
// Each library has its own instantiation (hidden symbols), so the library kept is the asker's.
template <typename T>
class resident_object {
public:
    static T& get() {
        static T* const made = [] {
            keep_module_resident(&made_);
            T* object = new T;
            made_.store(object, std::memory_order_release);
            return object;
        }();
        return *made;
    }
    // The object when get() made it, else null: for calls that have nothing to do without one
    // and must not make it (a callback forgotten at the program's end).
    static T* if_made() { return made_.load(std::memory_order_acquire); }

private:
    static inline std::atomic<T*> made_{nullptr};
};

}  // namespace winport
