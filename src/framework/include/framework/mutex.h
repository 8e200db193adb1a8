#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

namespace vq {

class copy_disable {
protected:
    copy_disable() = default;
    ~copy_disable() = default;

public:
    copy_disable(const copy_disable&) = delete;
    copy_disable& operator=(const copy_disable&) = delete;
};

// Abstract lock. Timed and trying forms are not supported by the adapter.
class mutex_base {
public:
    virtual ~mutex_base() = default;
    virtual int32_t timed_lock(int32_t timeout_ms) = 0;
    virtual bool lock() = 0;
    virtual bool try_lock() = 0;
    virtual bool unlock() = 0;
};

// A lock the owning thread may take again.
class thread_mutex {
protected:
    std::recursive_mutex section_;
};

template <class Mutex>
class mutex_adapter : public mutex_base, private Mutex, private copy_disable {
public:
    // Returns -2: timed locking is not supported.
    int32_t timed_lock(int32_t) override { return -2; }
    bool lock() override {
        this->section_.lock();
        return true;
    }
    // Returns false without touching the lock: trying is not supported.
    bool try_lock() override { return false; }
    bool unlock() override {
        this->section_.unlock();
        return true;
    }
};

// Calls unlock on a mutex the owner has locked when the scope ends, also on an exception.
class mutex_scoped_unlock {
public:
    explicit mutex_scoped_unlock(mutex_base* locked) : locked_(locked) {}
    ~mutex_scoped_unlock() { locked_->unlock(); }
    mutex_scoped_unlock(const mutex_scoped_unlock&) = delete;
    mutex_scoped_unlock& operator=(const mutex_scoped_unlock&) = delete;

private:
    mutex_base* locked_;
};

// A module's lazily created process-wide object: the first test takes no lock; creation runs
// under `guard` with a second test. `make` returns the new object.
template <class T, class Make>
T* lazy_create(std::atomic<T*>& slot, mutex_base& guard, Make make) {
    if (T* existing = slot.load(std::memory_order_acquire)) return existing;
    guard.lock();
    mutex_scoped_unlock unlock(&guard);
    T* object = slot.load(std::memory_order_relaxed);
    if (!object) {
        object = make();
        slot.store(object, std::memory_order_release);
    }
    return object;
}

}  // namespace vq
