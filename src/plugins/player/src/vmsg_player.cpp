/*
 * Plays one voice message at a time and reads file lengths, with the slow decoding on two worker
 * threads. play() posts an open; the worker stores the result under results_lock_ and posts a
 * message to the hidden window, where on_results() passes it to on_opened(), which starts the
 * sound and the poll timer. opens_on_their_way_ tells whether a worker may still be using the
 * object, and generation_ which open is the current one. duration() takes the same way back
 * through its own worker and keeps what it learns in a map.
 */
#include "player/vmsg_player.h"

#include <utility>

#include "gstaudio/decode_file.h"
#include "player/plugin_context.h"
#include "player/worker.h"
#include "uilib/window.h"
#include "winport/utf8.h"

namespace qel::player {
namespace {

// Length reads decode at a low rate; a voice message is far shorter than this.
constexpr int length_rate = 8000;
// 8000 * 60 * 60 = 28,800,000 samples, one hour of sound.
constexpr size_t length_limit = static_cast<size_t>(length_rate) * 60 * 60;
// Lengths kept for the files asked about; more are read again.
constexpr size_t lengths_kept = 256;

// The workers' results are waiting (posted to the hidden window).
constexpr UiLib::UINT results_message() { return UiLib::WM_USER + 1; }

// Opens and length reads each wait only for their own kind. Static, so unloading the module
// joins them.
worker& open_worker() {
    static worker opens;
    return opens;
}

worker& length_worker() {
    static worker lengths;
    return lengths;
}

}  // namespace

class vmsg_player::window : public UiLib::CWindowWnd {
public:
    explicit window(vmsg_player& owner) : owner_(owner) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return L"__VmsgPlayer__"; }

protected:
    UiLib::LRESULT HandleMessage(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam) override {
        if (message == UiLib::WM_TIMER && wparam == end_timer) owner_.on_end_timer();
        if (message == results_message()) {
            owner_.on_results();
            return 0;
        }
        return CWindowWnd::HandleMessage(message, wparam, lparam);
    }

private:
    vmsg_player& owner_;
};

// Its window's handlers are this module's code, and the window lives as long as the process.
vmsg_player& vmsg_player::instance() {
    return winport::resident_object<vmsg_player>::get();
}

vmsg_player* vmsg_player::made() {
    return winport::resident_object<vmsg_player>::if_made();
}

vmsg_player::vmsg_player() : window_(std::make_unique<window>(*this)) {
    window_->Create(nullptr, L"", UiLib::WS_OVERLAPPEDWINDOW, 0, 0, 0, 0, 0);
}

vmsg_player::~vmsg_player() = default;

sipua::if_vmsg_api* vmsg_player::api() {
    // Read from the context at each call, not kept. The result can be null, and each caller tests
    // for that.
    sipua::get_vmsg_api_fn entry = context().vmsg_api;
    return entry ? entry() : nullptr;
}

bool vmsg_player::still_playing(sipua::if_vmsg_api& object) const {
    // A playback still waiting for its open counts as playing, though nothing sounds yet. The
    // count is tested before the position, so the object is not asked while a worker has it. At
    // 5000 of 5000 ms the playback is over.
    return awaiting_open_ || (opens_on_their_way_ == 0 && object.position_ms() < object.length_ms());
}

void vmsg_player::end_other(IPlayEventCallback* callback) {
    sipua::if_vmsg_api* object = api();
    // A callback that starts a new file over its own hears nothing of the first one's end.
    if (!object || !callback_ || callback_ == callback || stopped_by_caller_ || !still_playing(*object)) return;
    // An open on its way takes the object off the speaker itself.
    if (opens_on_their_way_ == 0) object->stop();
    awaiting_open_ = false;
    UiLib::KillTimer(window_->GetHWND(), end_timer);
    // callback_ is emptied before OnPlayEnd runs, so an end_other() made from inside it finds
    // nobody to tell and this end is reported once.
    std::exchange(callback_, nullptr)->OnPlayEnd();
    owner_ = nullptr;
}

bool vmsg_player::play(const void* owner, const wchar_t* path, IPlayEventCallback* callback) {
    sipua::if_vmsg_api* object = api();
    if (!object) return false;
    end_other(callback);
    callback_ = callback;
    owner_ = owner;
    stopped_by_caller_ = false;
    if (!path || !*path) {
        awaiting_open_ = false;
        if (callback) callback->OnPlayEnd();
        return false;
    }
    awaiting_open_ = true;
    // Counted here and not in the job, so the object is left alone from before the job is queued
    // until on_opened() takes the count back.
    ++opens_on_their_way_;
    // The job has its own copy of the path, as it may run after this call returned. If A is opened
    // as generation 1 and B as 2 before A is done, A's result only lowers the count from 2 to 1;
    // B's then finds 0 and a matching generation, and plays.
    open_worker().post([this, object, file = winport::detail::to_utf8(path), generation = ++generation_,
                        window = window_->GetHWND()] {
        const int result = object->open(file.c_str());
        {
            // The result is stored before the message is posted, so the handler it wakes finds it.
            std::lock_guard guard(results_lock_);
            opened_.push_back({generation, result});
        }
        UiLib::PostMessage(window, results_message());
    });
    return true;
}

void vmsg_player::on_results() {
    std::vector<opened> opens;
    std::vector<length> lengths;
    {
        // Swapped out so that the callbacks below run without the lock and hold up no worker. One
        // message may take several results, and the next then finds none.
        std::lock_guard guard(results_lock_);
        opens.swap(opened_);
        lengths.swap(lengths_read_);
    }
    for (const opened& result : opens) on_opened(result);
    for (length& read : lengths) {
        lengths_on_their_way_.erase(read.path);
        // A full map is emptied whole before the 257th length goes in; the dropped files are
        // decoded again when next asked about.
        if (lengths_.size() == lengths_kept) lengths_.clear();
        lengths_[std::move(read.path)] = read.seconds;
    }
}

void vmsg_player::on_opened(const opened& result) {
    // Lowered for stale results too, otherwise the object would count as busy for good.
    --opens_on_their_way_;
    sipua::if_vmsg_api* object = api();
    if (!object || opens_on_their_way_ > 0) return;  // a later open replaces this one
    if (result.generation != generation_ || !awaiting_open_) {
        object->stop();  // stopped, forgotten or replaced while on its way: nothing plays
        return;
    }
    awaiting_open_ = false;
    // Zero is success for both calls, and play() is not tried on a file that failed to open.
    if (result.result != 0 || object->play() != 0) {
        if (callback_) callback_->OnPlayEnd();
        return;
    }
    UiLib::SetTimer(window_->GetHWND(), end_timer, end_poll_ms);
}

void vmsg_player::on_end_timer() {
    sipua::if_vmsg_api* object = api();
    // While the sound goes on the timer is left running, so the next tick looks again.
    if (!object || still_playing(*object) || opens_on_their_way_ > 0 || !callback_) return;
    // After stop() a tick that gets here only ends the timer and clears the flag; the callback is
    // not told.
    if (!stopped_by_caller_) {
        object->stop();
        callback_->OnPlayEnd();
    }
    UiLib::KillTimer(window_->GetHWND(), end_timer);
    stopped_by_caller_ = false;
}

void vmsg_player::stop(const void* owner) {
    sipua::if_vmsg_api* object = api();
    if (!object || owner != owner_) return;
    stopped_by_caller_ = true;
    awaiting_open_ = false;
    // With an open on its way only the flags change; on_opened() then sees that nothing is awaited
    // and stops the object itself.
    if (opens_on_their_way_ == 0) object->stop();
}

void vmsg_player::forget(IPlayEventCallback* callback) {
    if (!callback || callback != callback_) return;
    awaiting_open_ = false;
    if (sipua::if_vmsg_api* object = api(); object && opens_on_their_way_ == 0) object->stop();
    UiLib::KillTimer(window_->GetHWND(), end_timer);
    callback_ = nullptr;
    owner_ = nullptr;
    stopped_by_caller_ = false;
}

void vmsg_player::release(const void* owner) {
    if (owner && owner == owner_) forget(callback_);
}

bool vmsg_player::is_playing() {
    sipua::if_vmsg_api* object = api();
    return object && still_playing(*object);
}

int vmsg_player::duration(const wchar_t* path) {
    if (!api() || !path) return 0;
    std::string file = winport::detail::to_utf8(path);
    // A file that could not be decoded is kept as 0 and answered from here too.
    if (auto known = lengths_.find(file); known != lengths_.end()) return known->second;
    // insert() refuses a path already being read, so repeated asks post one job.
    if (!lengths_on_their_way_.insert(file).second) return 0;
    length_worker().post([this, file = std::move(file), window = window_->GetHWND()]() mutable {
        std::optional<std::vector<int16_t>> samples = gstaudio::decode_file(file, length_rate, length_limit);
        {
            std::lock_guard guard(results_lock_);
            // Whole seconds, rounded down: 20,000 samples / 8000 gives 2.
            lengths_read_.push_back({std::move(file), samples ? static_cast<int>(samples->size() / length_rate) : 0});
        }
        UiLib::PostMessage(window, results_message());
    });
    return 0;
}

}  // namespace qel::player
