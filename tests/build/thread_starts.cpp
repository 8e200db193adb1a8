/*
 * Counts thread starts in source text with one regular expression and compares the counts with a
 * fixed table. `starts_in` walks the source files, drops those outside the checked layers, strips
 * comments and strings, and maps each remaining file with a match to its count. `unlisted` then
 * compares such a map with a register in both directions, so a new start, a changed number and a
 * stale entry each give a message. The two sides meet on the file path alone, which must be
 * spelled the same in both: relative to the root, with forward slashes.
 */
#include "thread_starts.h"

#include <algorithm>
#include <regex>

#include "include_layers.h"
#include "source_text.h"

namespace fs = std::filesystem;

namespace thread_starts {

namespace {

// A thread object (not its id or its statics), a thread made or let go.
const std::regex& start_pattern() {
    // Built on the first call and reused, since compiling a regex for each line would be slow. The
    // lookahead after `std::thread` rejects `std::thread::id` and
    // `std::thread::hardware_concurrency()`, and the one after `QThread` rejects just
    // `QThread::currentThread`. `detach` counts as a dot call with empty parentheses. A type name
    // counts wherever it stands, so a member declaration adds one just as a construction does.
    static const std::regex pattern(
        R"(\bstd::j?thread\b(?!\s*::)|\bpthread_create\s*\(|\bQThread\b(?!\s*::\s*currentThread)|\bstd::async\s*\(|\.\s*detach\s*\(\s*\))");
    return pattern;
}

}  // namespace

// The entries hold string views into literals, which live as long as the program, so the returned
// reference and the views in it stay valid. `unlisted` takes the first entry it finds for a path,
// so a path belongs here once.
const std::vector<Listed>& listed() {
    // The number is the count of matches in the file's text, not of threads at run time. A header
    // and its source file are therefore separate entries, each with its own number, and an edit
    // that adds or removes a mention in code must change the number here too. Several files may
    // share one reason.
    static const std::vector<Listed> entries = {
        {"sdk/net/include/parlo_net/net_handler.h", 1,
         "the SDK's connection reader and handler: one per connection object, joined by its close"},
        {"sdk/net/include/parlo_net/net_receiver.h", 1,
         "the SDK's connection reader and handler: one per connection object, joined by its close"},
        {"sdk/net/include/parlo_net/socket_client.h", 1,
         "the SDK's connection reader and handler: one per connection object, joined by its close"},
        {"sdk/net/src/net_handler.cpp", 1,
         "the SDK's connection reader and handler: one per connection object, joined by its close"},
        {"sdk/net/src/net_receiver.cpp", 1,
         "the SDK's connection reader and handler: one per connection object, joined by its close"},
        {"sdk/net/src/socket_client.cpp", 1,
         "the SDK's connection reader and handler: one per connection object, joined by its close"},
        {"sdk/services/im/src/login_service.cpp", 1,
         "the sign-in's steps on a future the sign-in waits for before it returns"},
        {"sdk/services/include/parlo_services/task_pool_mgr.h", 5,
         "the SDK's task pool: workers, a watcher and the IM-callback thread, joined by the pool's stop; a thread that stops the pool itself ends when its task or callback returns"},
        {"sdk/services/src/task_pool_mgr.cpp", 10,
         "the SDK's task pool: workers, a watcher and the IM-callback thread, joined by the pool's stop; a thread that stops the pool itself ends when its task or callback returns"},
        {"sdk/storage/src/storage_mgr.cpp", 2,
         "the store's opening and its tasks on futures the caller waits for"},
        {"src/component/statebank/include/statebank/local_search_impl.h", 1,
         "the search index's filler, joined by the index's end before the rows it reads go"},
        {"src/component/statebank/src/local_search_impl.cpp", 1,
         "the search index's filler, joined by the index's end before the rows it reads go"},
        {"src/component/svcbridge/include/svcbridge/biz_notice_worker.h", 1,
         "the business notices' worker, joined by its stop at the bridge's end"},
        {"src/component/svcbridge/include/svcbridge/request_mgr.h", 1,
         "the requests' retry loop, woken and joined by the manager's stop at the bridge's end"},
        {"src/component/svcbridge/src/biz_notice_worker.cpp", 2,
         "the business notices' worker, joined by its stop at the bridge's end"},
        {"src/component/svcbridge/src/request_mgr.cpp", 1,
         "the requests' retry loop, woken and joined by the manager's stop at the bridge's end"},
        {"src/ferlo_main/host/include/ferlo_host/dlg_download_patch.h", 1,
         "the patch download of the update dialog, in the host program's own code (never unloaded), joined by the dialog's end"},
        {"src/ferlo_main/host/include/ferlo_host/font_config_warm_up.h", 1,
         "the host program's font warm-up (reads the font configuration once), joined before the host ends"},
        {"src/ferlo_main/host/include/ferlo_host/module_preload.h", 1,
         "the host program's preload of module files from disk, joined before the modules are loaded for real"},
        {"src/ferlo_main/host/src/dlg_download_patch.cpp", 1,
         "the patch download of the update dialog, in the host program's own code (never unloaded), joined by the dialog's end"},
        {"src/ferlo_main/host/src/ferlo_main.cpp", 1,
         "a program start on a future the host waits for"},
        {"src/ferlo_main/host/src/font_config_warm_up.cpp", 1,
         "the host program's font warm-up (reads the font configuration once), joined before the host ends"},
        {"src/ferlo_main/host/src/module_preload.cpp", 1,
         "the host program's preload of module files from disk, joined before the modules are loaded for real"},
        {"src/ferlo_main/host/src/sip_line.cpp", 3,
         "the host program's SIP line loop (one per start, a generation count ends an earlier one), joined by its stop"},
        {"src/framework/include/framework/module_threads.h", 1,
         "the keeper itself (`module_threads`): a thread its bounded end leaves is detached with every module it may run in kept mapped"},
        {"src/framework/include/framework/thread_svc.h", 2,
         "the framework's service thread and pool (`thread_base`, `thread_svc`): the host's system-event queue, in the host's own code, never unloaded"},
        {"src/framework/include/framework/worker_threads.h", 1,
         "`WorkerThreads`: a group whose owner's stop signals and joins every thread"},
        {"src/framework/src/module_threads.cpp", 2,
         "the keeper itself (`module_threads`): a thread its bounded end leaves is detached with every module it may run in kept mapped"},
        {"src/framework/src/thread_base.cpp", 3,
         "`thread_base`: a wait with a bound lets the thread go when it passes; used only by the host's system-event queue, whose code stays mapped for the process"},
        {"src/meeting_engine/include/meeting_engine/audio_manager.h", 2,
         "the conference engine's media threads (capture, send, receive, render, audio), each joined by its object's stop, which the conference's end runs"},
        {"src/meeting_engine/include/meeting_engine/screen_capture.h", 1,
         "the conference engine's media threads (capture, send, receive, render, audio), each joined by its object's stop, which the conference's end runs"},
        {"src/meeting_engine/include/meeting_engine/stream_sender.h", 1,
         "the conference engine's media threads (capture, send, receive, render, audio), each joined by its object's stop, which the conference's end runs"},
        {"src/meeting_engine/include/meeting_engine/video_source.h", 1,
         "the conference engine's media threads (capture, send, receive, render, audio), each joined by its object's stop, which the conference's end runs"},
        {"src/meeting_engine/rtmp/rtmp_stream_impl.cpp", 2,
         "the conference engine's media threads (capture, send, receive, render, audio), each joined by its object's stop, which the conference's end runs"},
        {"src/meeting_engine/src/audio_manager.cpp", 2,
         "the conference engine's media threads (capture, send, receive, render, audio), each joined by its object's stop, which the conference's end runs"},
        {"src/meeting_engine/src/screen_capture.cpp", 1,
         "the conference engine's media threads (capture, send, receive, render, audio), each joined by its object's stop, which the conference's end runs"},
        {"src/meeting_engine/src/stream_sender.cpp", 1,
         "the conference engine's media threads (capture, send, receive, render, audio), each joined by its object's stop, which the conference's end runs"},
        {"src/meeting_engine/src/tcp_client_impl.cpp", 3,
         "the conference engine's media threads (capture, send, receive, render, audio), each joined by its object's stop, which the conference's end runs"},
        {"src/meeting_engine/src/video_renderer.cpp", 2,
         "the conference engine's media threads (capture, send, receive, render, audio), each joined by its object's stop, which the conference's end runs"},
        {"src/platform/camera/src/gstreamer_backend.cpp", 2,
         "a camera's capture thread, joined by the capture's stop"},
        {"src/platform/camera/src/v4l2_backend.cpp", 2,
         "a camera's capture thread, joined by the capture's stop"},
        {"src/platform/cipherdb/src/page_keys.cpp", 2,
         "the page keys' derivation beside the caller, joined in the same call"},
        {"src/platform/sndio/src/block_pump.h", 1,
         "a sound stream's or device watcher's thread, joined by its object's end"},
        {"src/platform/sndio/src/change_notifier.h", 1,
         "a sound stream's or device watcher's thread, joined by its object's end"},
        {"src/platform/sndio/src/io_thread_stream.h", 1,
         "a sound stream's or device watcher's thread, joined by its object's end"},
        {"src/platform/uilib/src/global_hotkey.cpp", 2,
         "the hot-key reader of the X connection, let go for the process's life in the toolkit, which the host links and never unloads"},
        {"src/platform/uilib/src/language.cpp", 1,
         "the language folder's read on a future the toolkit waits for before it uses the texts"},
        {"src/platform/winport/src/alsa_sink.cpp", 1,
         "a sound's playing thread, cancelled and joined by the sink's end"},
        {"src/platform/winport/src/alsa_sink.h", 1,
         "a sound's playing thread, cancelled and joined by the sink's end"},
        {"src/platform/winport/src/child_watch.cpp", 2,
         "the children's watcher, joined by its end"},
        {"src/platform/winport/src/process.cpp", 3,
         "the reaper of a started program, let go: it ends when the program does, in the platform library, which stays mapped (`setup.detach` is the program's own session)"},
        {"src/platform/winport/src/window_channel.cpp", 2,
         "a window channel's endpoint, let go: it ends with its connection, in the platform library, which stays mapped"},
        {"src/playlib/include/playlib/video_streams.h", 1,
         "a video stream's receiver, joined by the stream's close"},
        {"src/playlib/src/video_streams.cpp", 1,
         "a video stream's receiver, joined by the stream's close"},
        {"src/plugins/player/include/player/worker.h", 1,
         "the player's decoding thread, joined by its owner's end: it plays a local file, no peer stalls it"},
        {"src/programs/mirvo_update/window/include/mirvo_update/dlg_main.h", 1,
         "the updater program's own update thread, joined by its window's end (a program, not a module)"},
        {"src/programs/mirvo_update/window/src/dlg_main.cpp", 1,
         "the updater program's own update thread, joined by its window's end (a program, not a module)"},
        {"src/sipua/include/sipua/worker_thread.h", 1,
         "the SIP agent's socket and media threads, below the framework: a stop with a bound lets a thread go when it passes and keeps libsipua.so mapped, as the keeper does"},
        {"src/sipua/src/worker_thread.cpp", 2,
         "the SIP agent's socket and media threads, below the framework: a stop with a bound lets a thread go when it passes and keeps libsipua.so mapped, as the keeper does"},
        {"src/webapi/src/web_task.h", 1,
         "the web API's request worker, joined by the task's end"},
        {"src/webapi/src/web_task_requests.cpp", 1,
         "the web API's request worker, joined by the task's end"},
    };
    return entries;
}

// The result is ordered by path, because std::map sorts its keys, and that order carries over to
// the messages of `unlisted`.
std::map<std::string, int> starts_in(const fs::path& root) {
    std::map<std::string, int> found;
    // Each path serves twice: joined to `root` to read the file, and as it stands, with forward
    // slashes, as the key that has to equal a register entry's `file`.
    for (const fs::path& path : include_layers::source_files(root)) {
        const std::string file = path.generic_string();
        const include_layers::Layer* layer = include_layers::layer_of(file);
        // The null test must come first, as a file may belong to no layer and `layer->open` would
        // then read through a null pointer. Files in an open layer or below devservice/ are left
        // out of the map altogether, so a register entry for one of them would be reported as
        // starting no thread.
        if (!layer || layer->open || file.starts_with("devservice/")) continue;
        // Stripping comes before the search, so a `std::thread` named in a comment or a log text
        // adds nothing to the count.
        const std::string code = source_text::code_only(source_text::read_text(root / path));
        // Adds up matches, not lines: `std::thread([] {}).detach();` gives 2, one for the object
        // and one for letting it go.
        int count = 0;
        std::size_t line_start = 0;
        // Goes line by line so that a preprocessor line can be passed over as a whole. As each
        // line is searched on its own, a match cannot run from one line into the next.
        while (line_start < code.size()) {
            // On a last line without a newline `find` returns npos, which std::min cuts down to
            // the text's size. Without that the end iterator below would lie far outside the
            // string.
            const std::size_t line_end = std::min(code.find('\n', line_start), code.size());
            // Finds the first character that is not a space or tab, so an indented `#include` is
            // recognised too. On a blank line the search stops at the newline, which is
            // `line_end`, or returns npos at the end of the text. The test `first >= line_end`
            // catches both before `code[first]` is read; such a line is still searched, and adds
            // 0.
            const std::size_t first = code.find_first_not_of(" \t", line_start);
            // An include names a header, it starts nothing.
            if (first >= line_end || code[first] != '#')
                count += static_cast<int>(std::distance(
                    std::sregex_iterator(code.begin() + line_start, code.begin() + line_end, start_pattern()),
                    std::sregex_iterator()));
            // Steps over the newline. For "ab\ncd", of size 5, the lines are 0 to 2 and 3 to 5,
            // and the next start, 6, ends the loop.
            line_start = line_end + 1;
        }
        // A file without starts gets no key. `unlisted` relies on this: it takes a missing key to
        // mean that a listed file starts no thread.
        if (count > 0) found[file] = count;
    }
    return found;
}

// An empty result means that both sides agree. Messages about found files come first, in path
// order, followed by stale entries in register order; the tests compare the whole vector, so this
// order matters. The register is a parameter so that a test can pass a small one of its own.
std::vector<std::string> unlisted(const std::map<std::string, int>& found, const std::vector<Listed>& register_entries) {
    std::vector<std::string> problems;
    for (const auto& [file, starts] : found) {
        // Searches by the `file` member through a projection. The search is linear, which is
        // enough for a table of this size.
        const auto entry = std::ranges::find(register_entries, file, &Listed::file);
        // The end test has to precede `entry->starts`, since the end iterator must not be
        // dereferenced. The numbers must be equal, not merely within a limit: with 5 listed, both
        // 6 and 4 found are reported, so a removed thread also calls for an update of the
        // register.
        if (entry == register_entries.end())
            problems.push_back(file + ": " + std::to_string(starts) + " thread start(s) outside the keeper, not listed");
        else if (entry->starts != starts)
            problems.push_back(file + ": " + std::to_string(starts) + " thread start(s), listed with " +
                               std::to_string(entry->starts));
    }
    // The loop above visits found files only, so an entry whose file was deleted, renamed or
    // cleared of threads shows up just here. The view is copied into a std::string because this
    // map's `contains` takes its key type, and a string_view does not convert to it implicitly.
    for (const Listed& entry : register_entries)
        if (!found.contains(std::string(entry.file)))
            problems.push_back(std::string(entry.file) + ": listed, but starts no thread");
    return problems;
}

}  // namespace thread_starts
