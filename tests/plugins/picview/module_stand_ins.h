#pragma once

#include <condition_variable>
#include <cstdint>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

#include "idle_im.h"
#include "interface/idll.h"
#include "interface/talkpane_interface.h"
#include "null_chat.h"

// Stand-ins of the two modules the viewer calls, registered with the test host: the bridge's
// message facade, which keeps each image-history request, and the chat plug-in's URL download,
// which serves files of the test (or fails) and reports the end as the chat plug-in does, with
// EVT_URL_FILE_DOWNLOADED on the toolkit's global event centre from its caller's thread.
namespace stand_ins {

// (session id, type, time, count, front, includeTimestamp, isDesc)
using image_request = std::tuple<uint32_t, uint32_t, uint64_t, int, bool, bool, bool>;

class recording_im : public idle_im {
public:
    uint32_t GetMessageImageRecord(uint32_t session, uint32_t type, uint64_t time, uint8_t count, bool front,
                                   bool include_timestamp, bool is_desc) override;
    std::vector<image_request> requests;
    uint32_t last_id = 0;
    // The real facade the requests go on to (its request ids answered); none: ids of its own.
    qel::pub::IImIm* forward_to = nullptr;
};

class serving_chat : public null_chat {
public:
    // The file served for `url` (copied to a fresh file, as a download leaves one); a URL without
    // a file fails; a held one reports nothing.
    bool DownloadUrlFile(const wchar_t* url, std::wstring& local_path, const wchar_t* text,
                         int32_t flag) override;

    std::map<std::wstring, std::wstring> files;
    // URLs whose download is under way until the test reports its end.
    std::set<std::wstring> held;
    std::wstring download_folder;

    // While closed, every download waits at its start; the threads that came are counted.
    void close_gate();
    void open_gate();
    int downloads_started();
    std::size_t download_threads();

private:
    void pass_gate();

    std::mutex gate_lock_;
    std::condition_variable gate_opened_;
    bool gate_closed_ = false;
    int started_ = 0;
    std::set<std::thread::id> threads_;
};

// A module answering one interface name with one object (the object outlives it).
class stand_in_module : public qel::kx::idll {
public:
    stand_in_module(const wchar_t* interface_name, qel::kx::interface_base* object)
        : interface_name_(interface_name), object_(object) {}
    void release() override {}
    bool query_interface(void** out, const wchar_t* name) override;
    const wchar_t* name() override { return L"stand_in"; }
    const wchar_t* file_name() override { return L"stand_in.dll"; }

private:
    std::wstring interface_name_;
    qel::kx::interface_base* object_;
};

}  // namespace stand_ins
