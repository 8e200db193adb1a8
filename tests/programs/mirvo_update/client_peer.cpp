// Stands in for a client (or another updater) in the updater's tests: opens a window-channel
// endpoint of the class given, appends every message it receives to the record file, and
// leaves after a 2,060-byte record with command 10, as the client's login window does.
//   updater_client_peer <window class> <record file>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>

#include "winport/window_channel.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    std::mutex mutex;
    std::condition_variable changed;
    bool leave = false;
    const std::string record_file = argv[2];
    const auto handle = winport::allocate_channel_handle();
    if (!handle) return 3;
    std::wstring class_name;
    for (const char* at = argv[1]; *at; ++at) class_name.push_back(static_cast<wchar_t>(*at));
    const bool opened =
        winport::open_channel_endpoint(class_name, *handle, [&](const winport::ChannelMessage& message) {
            if (std::FILE* file = std::fopen(record_file.c_str(), "ab")) {
                std::fwrite(message.bytes.data(), 1, message.bytes.size(), file);
                std::fclose(file);
            }
            int32_t command = 0;
            if (message.bytes.size() == 2060) std::memcpy(&command, message.bytes.data(), sizeof command);
            if (command == 10) {
                std::lock_guard lock(mutex);
                leave = true;
                changed.notify_all();
            }
            return int64_t{1};
        });
    if (!opened) return 4;
    std::unique_lock lock(mutex);
    changed.wait(lock, [&] { return leave; });
    lock.unlock();
    winport::close_channel_endpoint(*handle);
    winport::wait_for_channel_answers(std::chrono::seconds(2));
    return 0;
}
