#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>

namespace qel::kx {

// The tag every object of this build returns from abi_tag; the host refuses a module whose tag differs.
inline constexpr const wchar_t* abi_tag_text = L"qel.ferlo";

// Base of every interface that crosses a module boundary: a reference count that starts at 1
// and a per-object recursive lock. The declaration order of the virtual operations is the contract
// between modules.
class interface_base {
public:
    interface_base() = default;
    interface_base(const interface_base&) = delete;
    interface_base& operator=(const interface_base&) = delete;

    virtual ~interface_base();
    virtual void lock();
    virtual void unlock();
    // Frees the object when its own dec_ref reaches exactly 0.
    virtual void release();
    // Stores the interface named `name` (as a pointer to that interface type) in *out; an unknown
    // name returns false and leaves *out untouched.
    virtual bool query_interface(void** out, const wchar_t* name) = 0;
    virtual const wchar_t* name() = 0;
    virtual bool query_interface_by_iid(void** out, int32_t iid);
    virtual int32_t iid();
    virtual int32_t add_ref();
    virtual int32_t dec_ref();
    virtual const wchar_t* abi_tag();

private:
    std::atomic<int32_t> ref_count_{1};
    std::recursive_mutex section_;
};

// Releases the held interface when the scope ends.
template <class T = interface_base>
class iface_holder {
public:
    explicit iface_holder(T* held = nullptr) : held_(held) {}
    ~iface_holder() {
        if (held_) held_->release();
    }
    iface_holder(const iface_holder&) = delete;
    iface_holder& operator=(const iface_holder&) = delete;

    T* get() const { return held_; }
    T* operator->() const { return held_; }
    explicit operator bool() const { return held_ != nullptr; }
    void reset(T* held) {
        if (held_) held_->release();
        held_ = held;
    }

private:
    T* held_;
};

// One counted reference to an interface object that crosses threads or modules: a copy takes
// a reference of its own, every handle gives its reference back when it goes, on every path.
// `give` hands a further reference to a receiver that releases it itself (an event's payload).
template <class T>
class iface_ref {
public:
    iface_ref() = default;
    // Takes over the reference `owned` already carries (a new object's first one).
    static iface_ref adopt(T* owned) {
        iface_ref handle;
        handle.held_ = owned;
        return handle;
    }
    // Takes a reference of its own on an object another owner holds.
    static iface_ref share(T* held) {
        if (held) held->add_ref();
        return adopt(held);
    }
    iface_ref(const iface_ref& other) : held_(other.held_) {
        if (held_) held_->add_ref();
    }
    iface_ref(iface_ref&& other) noexcept : held_(std::exchange(other.held_, nullptr)) {}
    iface_ref& operator=(iface_ref other) noexcept {
        std::swap(held_, other.held_);
        return *this;
    }
    ~iface_ref() {
        if (held_) held_->release();
    }

    T* get() const { return held_; }
    T* operator->() const { return held_; }
    explicit operator bool() const { return held_ != nullptr; }
    [[nodiscard]] T* give() const {
        if (held_) held_->add_ref();
        return held_;
    }

private:
    T* held_ = nullptr;
};

// Asks `from` for T's own interface (the name T::interface_name) and returns it as T (one
// reference owned by the caller), or null when the object does not know the name.
template <class T>
T* query_as(interface_base* from) {
    void* found = nullptr;
    if (!from || !from->query_interface(&found, T::interface_name)) return nullptr;
    return static_cast<T*>(found);
}

// Leaves the critical section of an interface whose lock the owner has entered, also when the
// scope is left by an exception.
class interface_lock {
public:
    explicit interface_lock(interface_base* locked) : locked_(locked) {}
    ~interface_lock() { locked_->unlock(); }
    interface_lock(const interface_lock&) = delete;
    interface_lock& operator=(const interface_lock&) = delete;

private:
    interface_base* locked_;
};

}  // namespace qel::kx
