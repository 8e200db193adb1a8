// A stand-in for the outside peer-to-peer file module. Sessions of one process find each other by
// the connection text "fake-peer:<n>" that a sending session hands out; a receiving session
// copies the sender's file from the accepted offset on its own thread, reports progress and the
// end to both sides, and leaves the resume trailer behind the bytes it got when it is told to
// break off.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <mutex>
#include <thread>

#include "fake_peerfile_control.h"
#include "framework/text.h"
#include "interface/dll_object_base.h"
#include "interface/ipeerfile.h"
#include "interface/module_exports.h"
#include "talkpane/resume_trailer.h"

namespace {

namespace fs = std::filesystem;
using qel::talkpane::ipeerfile_callback;
using qel::talkpane::ipeerfile_session;

// Upper bound of one read, and so of the bytes between two progress reports: 150000 bytes arrive
// as 65536, 65536 and 18928.
constexpr std::size_t kChunk = 64 * 1024;
// How long a reception waits for its sender to connect before it fails.
constexpr auto kConnectWait = std::chrono::seconds(30);

class session;

// State shared by all sessions of the loaded module. senders maps a handed-out address to a raw
// pointer without a reference of its own; the entry lives from start() to close(). A fail_after of
// -1 means no limit.
struct registry {
    std::mutex lock;
    std::condition_variable changed;
    std::map<std::wstring, session*> senders;
    int64_t fail_after = -1;
    int32_t made = 0;
};

registry& shared() {
    static registry instance;
    return instance;
}

fs::path native(const std::wstring& path) {
    return fs::path(qel::kx::utility::wide_to_utf8(path));
}

class session final : public ipeerfile_session {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"ipeerfile_session"; }

    void set_callback(ipeerfile_callback callback, void*) override { callback_ = callback; }
    void set_peer_address(const wchar_t* address) override { peer_address_ = address ? address : L""; }
    const wchar_t* get_local_address() override { return local_address_.c_str(); }
    void set_file_path(const wchar_t* path) override { file_path_ = path ? path : L""; }
    void set_save_path(const wchar_t* path) override { save_path_ = path ? path : L""; }
    void set_option(int32_t) override {}
    void set_mode(int32_t mode) override { mode_ = mode; }
    // Called on the sending session to accept the reception. The flag is set under the registry
    // lock, so a receiver between its check and its wait cannot miss the notification.
    bool connect() override {
        std::lock_guard guard(shared().lock);
        connected_ = true;
        shared().changed.notify_all();
        return true;
    }
    int64_t get_file_size() override {
        // A receiver reports the size it was told through set_file_size(); a sender asks the disk
        // and gives -1 when that fails.
        if (receiving()) return file_size_;
        std::error_code error;
        const auto size = fs::file_size(native(file_path_), error);
        return error ? -1 : static_cast<int64_t>(size);
    }
    int64_t get_file_time() override {
        if (receiving()) return file_time_;
        std::error_code error;
        const auto written = fs::last_write_time(native(file_path_), error);
        // Whole seconds since the epoch of the file system clock, which need not be 1970; 0 when
        // the file cannot be read.
        return error ? 0
                     : std::chrono::duration_cast<std::chrono::seconds>(written.time_since_epoch()).count();
    }
    int64_t get_offset() override { return offset_; }
    int64_t get_transferred() override { return transferred_; }
    int32_t get_speed() override { return 1024; }
    int32_t get_result() override { return result_; }
    void set_file_size(int64_t size) override { file_size_ = size; }
    void set_file_time(int64_t time) override { file_time_ = time; }
    void set_offset(int64_t offset) override { offset_ = offset; }

    // Modes 1 and 3 receive, any other value sends. The two differ here just in the flag that goes
    // into the resume trailer's key.
    bool receiving() const { return mode_ == 1 || mode_ == 3; }

    // A sender gets its address and registry entry before the thread starts, so report(0) can
    // already hand the address out. Its thread ends after that report; the receiver's thread does
    // the copying and makes the sender's later callbacks.
    void start() {
        if (!receiving()) {
            std::lock_guard guard(shared().lock);
            // The counter goes up for sending sessions only: the first gets "fake-peer:1", the
            // next "fake-peer:2".
            local_address_ = L"fake-peer:" + std::to_wstring(++shared().made);
            shared().senders[local_address_] = this;
        }
        // This reference belongs to the worker, which gives it back as its last step, so the
        // session outlives a caller that releases it early.
        add_ref();
        worker_ = std::thread([this] {
            report(0);
            if (receiving()) receive();
            release();
        });
    }

    // Sets the flag under the lock and wakes waiters, so a reception still waiting for its sender
    // stops at once instead of after kConnectWait. For a receiver the erase finds nothing, since
    // it was never registered.
    void close() {
        {
            std::lock_guard guard(shared().lock);
            cancelled_ = true;
            shared().senders.erase(local_address_);
            shared().changed.notify_all();
        }
        // A callback may close its own session from the worker thread, and a thread that joins
        // itself would deadlock. From any other thread, close() returns after the worker has
        // finished.
        if (worker_.joinable() && worker_.get_id() != std::this_thread::get_id()) worker_.join();
    }

private:
    void report(int32_t kind) {
        if (callback_) callback_(kind, this);
    }

    // The sender that accepted this reception, held while the bytes flow; null when it never
    // connected or this session was closed.
    session* wait_for_sender() {
        std::unique_lock guard(shared().lock);
        session* sender = nullptr;
        // The address is looked up again on each wake-up, because the sender may register, connect
        // or close while this waits.
        shared().changed.wait_for(guard, kConnectWait, [&] {
            auto found = shared().senders.find(peer_address_);
            sender = found == shared().senders.end() ? nullptr : found->second;
            return cancelled_ || (sender && sender->connected_);
        });
        if (cancelled_ || !sender || !sender->connected_) return nullptr;
        // Taken while the registry lock is still held; receive() releases it on each of its ways
        // out.
        sender->add_ref();
        return sender;
    }

    // Both results are set before either callback runs, so get_result() on either side already
    // gives the final value inside report(1).
    void end(session* sender, int32_t result) {
        result_ = result;
        sender->result_ = result;
        report(1);
        sender->report(1);
    }

    // Runs on the receiver's worker: finds the sender, prepares the target, copies chunk by chunk,
    // then writes a trailer if bytes are missing. Without a sender it reports kind 4 on this side
    // alone; otherwise both sides get kind 3 per chunk and kind 1 at the end.
    void receive() {
        session* sender = wait_for_sender();
        if (!sender) {
            result_ = -1;
            report(4);
            return;
        }
        std::ifstream source(native(sender->file_path_), std::ios::binary);
        // A resumed file keeps its first bytes; its trailer is cut off.
        if (offset_ > 0 && fs::exists(native(save_path_))) {
            // With an offset of 1000 and a partial file of 1040 bytes, the last 40 go and writing
            // continues at 1000.
            fs::resize_file(native(save_path_), static_cast<uintmax_t>(offset_));
        } else {
            // Nothing to resume from, so the whole file is copied even if an offset was accepted.
            offset_ = 0;
        }
        // Opening with in and out keeps the existing bytes but needs the file to exist; adding
        // trunc creates or empties it for a fresh start.
        std::fstream target(native(save_path_), std::ios::binary | std::ios::in | std::ios::out |
                                                    (offset_ > 0 ? std::ios::openmode() : std::ios::trunc));
        if (!source || !target) {
            end(sender, -2);
            sender->release();
            return;
        }
        source.seekg(offset_.load());
        target.seekp(offset_.load());
        transferred_ = offset_.load();
        // Read once per reception, so a limit changed during a copy takes effect with the next
        // one.
        const int64_t fail_after = shared().fail_after;
        std::string buffer(kChunk, '\0');
        while (!cancelled_ && !sender->cancelled_) {
            std::size_t wanted = kChunk;
            if (fail_after >= 0) {
                // The limit counts from the resume offset, not from the start of the file. With
                // fail_after 100000 and offset 0, the first chunk is 65536 bytes, the second
                // 34464, and then nothing is left and the loop stops.
                const int64_t left = std::max<int64_t>(0, offset_ + fail_after - transferred_);
                wanted = std::min<std::size_t>(wanted, static_cast<std::size_t>(left));
            }
            if (wanted == 0) break;
            source.read(buffer.data(), static_cast<std::streamsize>(wanted));
            const auto got = source.gcount();
            if (got <= 0) break;
            target.write(buffer.data(), got);
            transferred_ += got;
            sender->transferred_ = transferred_.load();
            report(3);
            sender->report(3);
        }
        // Measured against the size given to this session, not the source's size on disk. A cancel
        // after the last byte therefore still counts as complete.
        const bool complete = transferred_ == file_size_;
        if (!complete) {
            // The write position stands right behind the last copied byte, so the trailer follows
            // the data directly and records how far it got.
            target << qel::talkpane::make_resume_trailer(
                qel::talkpane::resume_trailer_key(file_path_, mode_ == 3, file_size_, file_time_),
                transferred_.load());
        }
        // Closed before the end is reported, so a callback that opens the file finds the buffered
        // bytes written.
        target.close();
        end(sender, complete ? 0 : -1);
        sender->release();
    }

    ipeerfile_callback callback_ = nullptr;
    std::wstring peer_address_;
    std::wstring local_address_;
    std::wstring file_path_;
    std::wstring save_path_;
    std::atomic<int32_t> mode_{0};
    int64_t file_size_ = 0;
    int64_t file_time_ = 0;
    std::atomic<int64_t> offset_{0};
    std::atomic<int64_t> transferred_{0};
    std::atomic<int32_t> result_{0};
    std::atomic<bool> connected_{false};
    std::atomic<bool> cancelled_{false};
    std::thread worker_;
};

class fake_peerfile final : public qel::talkpane::ipeerfile {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return interface_name; }
    // The cast is unchecked: only sessions made by create_session() of this module may be passed.
    bool start(ipeerfile_session* started) override {
        auto* own = static_cast<session*>(started);
        if (!own) return false;
        own->start();
        return true;
    }
    void close(ipeerfile_session* closed) override {
        if (closed) static_cast<session*>(closed)->close();
    }
    bool create_session(ipeerfile_session** out) override {
        if (!out) return false;
        *out = new session;
        return true;
    }
};

class peerfile_module : public qel::kx::dll_object_base {
public:
    peerfile_module() : dll_object_base(L"peerfile.dll") {}
    // Callers that still hold the object keep it beyond the module object.
    ~peerfile_module() override { peer_->release(); }
    bool query_interface(void** out, const wchar_t* wanted) override {
        if (!out || !wanted || std::wcscmp(wanted, qel::talkpane::ipeerfile::interface_name) != 0)
            return false;
        // The caller owns this added reference and must release it.
        peer_->add_ref();
        *out = static_cast<qel::talkpane::ipeerfile*>(peer_);
        return true;
    }

private:
    // One object per module object: the module's own reference, and one per caller.
    fake_peerfile* peer_ = new fake_peerfile;
};

}  // namespace

QEL_EXPORT_MODULE(peerfile_module)

QEL_MODULE_EXPORT void fake_peerfile_fail_after(int64_t bytes) {
    std::lock_guard guard(shared().lock);
    // Applies to receptions in the whole module; a negative value lifts the limit.
    shared().fail_after = bytes;
}

QEL_MODULE_EXPORT int32_t fake_peerfile_sessions() {
    std::lock_guard guard(shared().lock);
    return shared().made;
}
