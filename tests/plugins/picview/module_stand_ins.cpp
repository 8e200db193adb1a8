/*
 * Lets the tests watch and steer what the viewer asks of other modules. History requests are
 * recorded and either passed on or given a made-up id. Downloads run through a gate that can hold
 * their threads, then copy a prepared file and report the end by an event sent from the same
 * thread. The gate's state and counters share one lock, since downloads and the test use them from
 * different threads.
 */
#include "module_stand_ins.h"

#include <QFile>
#include <QString>
#include <atomic>
#include <uilib/event_center.h>

#include "interface/event_ids.h"
#include "interface/url_file_event.h"

namespace stand_ins {

uint32_t recording_im::GetMessageImageRecord(uint32_t session, uint32_t type, uint64_t time, uint8_t count,
                                             bool front, bool include_timestamp, bool is_desc) {
    requests.emplace_back(session, type, time, count, front, include_timestamp, is_desc);
    if (forward_to)
        return last_id = forward_to->GetMessageImageRecord(session, type, time, count, front,
                                                           include_timestamp, is_desc);
    // The request is recorded first, so the first id is 101, the next 102.
    return last_id = static_cast<uint32_t>(100 + requests.size());
}

bool serving_chat::DownloadUrlFile(const wchar_t* url, std::wstring& local_path, const wchar_t* text,
                                   int32_t flag) {
    // Atomic because downloads may run side by side. Each needs a name of its own, as QFile::copy
    // does not overwrite an existing file.
    static std::atomic<int> counter{0};
    pass_gate();
    // Success without an event: the caller sees a download that has begun and not ended.
    if (held.count(url ? url : L"")) return true;
    const auto found = files.find(url ? url : L"");
    bool fetched = false;
    if (found != files.end()) {
        local_path = download_folder + L"/download_" + std::to_wstring(++counter);
        fetched = QFile::copy(QString::fromStdWString(found->second), QString::fromStdWString(local_path));
    }
    auto record = std::make_shared<qel::talkpane::url_file_downloaded>(
        qel::talkpane::url_file_downloaded{text ? text : L"", local_path});
    // The flag sits above bit 15 and the result in bit 0: flag 3 with a fetched file gives 3 *
    // 65536 + 1 = 196609. A failed download sends the event too, with bit 0 clear.
    UiLib::EventCenter::GetInstance().SendEvent(
        qel::kx::ui_events::EVT_URL_FILE_DOWNLOADED, qel::talkpane::url_file_downloaded_tag,
        (static_cast<intptr_t>(flag) << 16) | (fetched ? 1 : 0), record);
    return fetched;
}

void serving_chat::close_gate() {
    std::lock_guard guard(gate_lock_);
    gate_closed_ = true;
}

void serving_chat::open_gate() {
    {
        std::lock_guard guard(gate_lock_);
        gate_closed_ = false;
    }
    gate_opened_.notify_all();
}

int serving_chat::downloads_started() {
    std::lock_guard guard(gate_lock_);
    return started_;
}

std::size_t serving_chat::download_threads() {
    std::lock_guard guard(gate_lock_);
    return threads_.size();
}

// Counts before waiting, so held downloads show up in the counters. The wait gives up the lock,
// which lets the test read them meanwhile, and its predicate guards against spurious wake-ups. A
// thread that comes twice is counted once in the set.
void serving_chat::pass_gate() {
    std::unique_lock guard(gate_lock_);
    ++started_;
    threads_.insert(std::this_thread::get_id());
    gate_opened_.wait(guard, [this] { return !gate_closed_; });
}

bool stand_in_module::query_interface(void** out, const wchar_t* name) {
    if (!out || !name || interface_name_ != name) return false;
    *out = object_;
    return true;
}

}  // namespace stand_ins
