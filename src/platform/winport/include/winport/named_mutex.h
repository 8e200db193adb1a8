#pragma once

#include <memory>
#include <string_view>

namespace winport {

// A mutex shared by name between the processes of one user, as an flock on a lock file under
// $XDG_RUNTIME_DIR/mirvo/mutex (or /tmp/mirvo-<uid>/mutex when that is not set). The system drops
// the lock when the owning process ends in any way, so a killed owner never leaves it held.
// A name is held by one owner at a time, also within one process.
class NamedMutex {
public:
    enum class Result {
        created,         // this object owns the mutex
        already_exists,  // another owner holds it (CreateMutex + ERROR_ALREADY_EXISTS)
        failed,          // the lock file could not be made or locked
    };

    // Takes the mutex of `name` at once, without waiting (CreateMutex with initial ownership).
    explicit NamedMutex(std::wstring_view name);
    ~NamedMutex();
    NamedMutex(NamedMutex&&) noexcept;
    NamedMutex& operator=(NamedMutex&&) noexcept;

    // What the attempt to take it answered.
    Result result() const { return result_; }
    // Whether this object owns the mutex now (until release or destruction).
    bool owned() const { return lock_ != nullptr; }
    // errno of a failed attempt, 0 otherwise.
    int error() const { return error_; }

    // Gives the mutex up (ReleaseMutex + CloseHandle); the object then owns nothing.
    void release();

    // True when some owner holds `name` now: what OpenMutex followed by a zero-time wait tells a
    // process that does not own it. Never creates a lock file.
    static bool is_held(std::wstring_view name);

private:
    struct Lock;
    std::unique_ptr<Lock> lock_;
    Result result_ = Result::failed;
    int error_ = 0;
};

}  // namespace winport
