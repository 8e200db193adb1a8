#pragma once

#include <cstdint>
#include <mutex>

#include "interface/idll.h"

// Marks the two entry points a module library exports; everything else stays hidden.
#define QEL_MODULE_EXPORT extern "C" __attribute__((visibility("default")))

namespace qel::kx {

using f_create_obj_t = idll* (*)(intptr_t);
using f_release_obj_t = void (*)(intptr_t, intptr_t);

// The library's single module object: the first create makes it (count 1), later ones add a
// reference to it. When its last reference goes the library forgets it, so a later create makes a
// new one instead of handing out a freed object. `SlotLock` is a recursive lock; tests give one
// that counts the threads it holds up.
template <class DllObject, class SlotLock = std::recursive_mutex>
class single_module_object {
public:
    static idll* create() {
        std::lock_guard guard(mutex());
        if (slot()) {
            slot()->add_ref();
        } else {
            slot() = new held;
        }
        return slot();
    }

    // Destroys the instance whatever its count.
    static void destroy() {
        std::lock_guard guard(mutex());
        delete slot();
    }

private:
    class held final : public DllObject {
    public:
        // "The count reached 0" and "the library forgets it" are one step under the slot lock,
        // so create never hands out the object this release is deleting.
        void release() override {
            {
                std::lock_guard guard(mutex());
                if (this->dec_ref() != 0) return;
                if (slot() == this) slot() = nullptr;
            }
            delete this;
        }
        ~held() override {
            std::lock_guard guard(mutex());
            if (slot() == this) slot() = nullptr;
        }
    };

    static DllObject*& slot() {
        static DllObject* instance = nullptr;
        return instance;
    }
    static SlotLock& mutex() {
        static SlotLock guard;
        return guard;
    }
};

}  // namespace qel::kx

// f_create_obj handing out the library's single module object.
#define QEL_EXPORT_CREATE_OBJ(DllObject)                           \
    QEL_MODULE_EXPORT qel::kx::idll* f_create_obj(intptr_t) {      \
        return qel::kx::single_module_object<DllObject>::create(); \
    }

// f_release_obj destroying that object at once.
#define QEL_EXPORT_RELEASE_OBJ(DllObject)                      \
    QEL_MODULE_EXPORT void f_release_obj(intptr_t, intptr_t) { \
        qel::kx::single_module_object<DllObject>::destroy();   \
    }

// The usual pair of a module library.
#define QEL_EXPORT_MODULE(DllObject) \
    QEL_EXPORT_CREATE_OBJ(DllObject) \
    QEL_EXPORT_RELEASE_OBJ(DllObject)

// f_create_obj making a new module object on every call (the log component).
#define QEL_EXPORT_CREATE_OBJ_PER_CALL(DllObject)             \
    QEL_MODULE_EXPORT qel::kx::idll* f_create_obj(intptr_t) { \
        return new DllObject;                                 \
    }
