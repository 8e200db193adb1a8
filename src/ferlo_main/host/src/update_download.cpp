/*
 * Downloads the chosen update files one after another and then checks each against its recorded
 * MD5. download_patch must finish before check_patch: the first adds 50 to percent_base_ and the
 * second 48, and the progress callbacks build the shown percentage on that base. Both stop at the
 * first file that fails. The running transfer is published in transfer_ under lock_, so that
 * end_transfer can cancel it from another thread.
 */
#include <cmath>
#include <filesystem>

#include "ferlo_core/event_centers.h"
#include "ferlo_host/dlg_download_patch.h"
#include "ferlo_host/main_object.h"
#include "framework/text.h"
#include "httpwrap/http_client_interface.h"
#include "interface/module_ids.h"

namespace ferlo {
namespace {

constexpr int max_attempts = 5;
// download_file treats this result as a deliberate stop and does not try again. It also stands in
// as the result when the run was cancelled before the first attempt.
constexpr int stopped_by_progress = 42;

bool starts_with(const std::wstring& text, const wchar_t* prefix) {
    return ascii_lower(text).rfind(prefix, 0) == 0;
}

}  // namespace

// Returns true only if one attempt ended with result 0. The client obtained here is released once,
// after the last attempt, whatever the outcome.
bool dlg_download_patch::download_file(const std::wstring& url, const std::wstring& file_path,
                                       bool with_progress) {
    if (url.empty()) {
        update_log(L"dlg_download_patch::download_file() url is null or empty!");
        return false;
    }
    if (file_path.empty()) {
        update_log(L"dlg_download_patch::download_file() file_path is null or empty!");
        return false;
    }
    // What runs on this machine comes from here: only over verified TLS, unless the installation
    // allows plain HTTP (local test servers).
    if (!starts_with(url, L"https://") && !(allow_http_ && starts_with(url, L"http://"))) {
        update_log(L"dlg_download_patch::download_file() refused, not https, url = %ls", url.c_str());
        return false;
    }
    update_log(
        L"dlg_download_patch::download_file(LPCTSTR url, LPCTSTR file_path, bool is_prog) url=%ls, file_path=%ls",
        url.c_str(), file_path.c_str());
    main_object* main = main_object::instance();
    void* found = nullptr;
    if (!main || !main->query_interface_ex(&found, qel::kx::module_ids::httpwrap, L"http_client_interface") ||
        !found) {
        update_log(L"dlg_download_patch::download_file() query http_client_interface failed!");
        return false;
    }
    auto* client = static_cast<qel::curl::http_client_interface*>(found);
    {
        std::lock_guard<std::mutex> hold(lock_);
        transfer_ = client;
        // Covers the case where end_transfer ran first and found no transfer to cancel. As both
        // sides work under the same lock, either it sees transfer_ or this code sees run_ending_.
        if (run_ending_) client->cancel();
    }
    const auto attempt = [&] {
        return client->download_file(url.c_str(), file_path.c_str(),
                                     with_progress ? &download_progress_cb : &config_progress_cb, this,
                                     qel::curl::download_kind::patch);
    };
    int result = is_cancel_ ? stopped_by_progress : attempt();
    // The first attempt counts as 1, so a file that keeps failing is tried five times: four passes
    // through the loop start a new attempt and the fifth gives up.
    for (int attempts = 1; result != 0; ++attempts) {
        if (is_cancel_) {
            // A cancelled run is logged here and ended by the second test below, which also writes
            // the final failure line.
            update_log(L"dlg_download_patch::download_file() is_cancel_ is true");
        } else if (result == stopped_by_progress) {
            update_log(
                L"dlg_download_patch::download_file() calcel, url = %ls, file_path = %ls, ret_code = %d",
                url.c_str(), file_path.c_str(), result);
            // The progress callback ended the transfer although is_cancel_ is not set, for
            // instance because the window is gone or the configuration passed its size limit;
            // another attempt would end the same way.
            break;
        } else {
            update_log(
                L"dlg_download_patch::download_file() failed, url = %ls, file_path = %ls, ret_code = %d",
                url.c_str(), file_path.c_str(), result);
        }
        if (is_cancel_ || attempts == max_attempts) {
            update_log(
                L"dlg_download_patch::download_file() final failed, url = %ls, file_path = %ls, ret_code = %d",
                url.c_str(), file_path.c_str(), result);
            break;
        }
        result = attempt();
    }
    {
        std::lock_guard<std::mutex> hold(lock_);
        // Cleared before the release, so end_transfer cannot call cancel on a client that has
        // already been given back.
        transfer_ = nullptr;
    }
    client->release();
    return result == 0;
}

void dlg_download_patch::end_transfer() {
    std::lock_guard<std::mutex> hold(lock_);
    // Set even when no transfer is running, so that one starting later is cancelled as soon as it
    // is published.
    run_ending_ = true;
    if (transfer_) transfer_->cancel();
}

int dlg_download_patch::download_progress_cb(void* data, double total, double now, double, double) {
    auto* window = static_cast<dlg_download_patch*>(data);
    // A non-zero return asks the client to stop the transfer. A closed window ends the download
    // just as a cancel does.
    if (!window || window->is_cancel_ || !UiLib::IsWindow(window->run_window_.load())) return 1;
    if (window->choice_.total_size > 0) {
        const double current = now + window->finished_amount_;
        // The download fills 50 points of the bar. With a total of 200, a finished 100, 50 of the
        // current file and a base of 0, the sum is 150 / 200 * 50 = 37.5, shown as 37. Without a
        // known total size the percentage is left alone.
        const auto shown = static_cast<int32_t>(
            std::trunc(current / window->choice_.total_size * 50 + window->percent_base_));
        window->set_percent(shown);
        if (hooks().progress_seen) hooks().progress_seen(window->current_file_, shown);
    }
    get_main_event_center().PostEvent(EVT_PATCH_DOWNLOAD_PROGRESS, static_cast<uint32_t>(now),
                                      static_cast<uint32_t>(total));
    return 0;
}

int dlg_download_patch::config_progress_cb(void* data, double total, double now, double, double) {
    auto* window = static_cast<dlg_download_patch*>(data);
    if (!window || window->is_cancel_) return 1;
    // `now` is tested as well because the total may be unknown, reported as 0, while data already
    // arrives. An answer of exactly the limit is accepted.
    if (total > config_size_limit || now > config_size_limit) {
        update_log(L"dlg_download_patch::download_config() the answer passes the size limit, size = %.0f",
                   total > now ? total : now);
        return 1;
    }
    return 0;
}

// The pointers lead into choice_, so choice_ must not change while the list is in use. The special
// file comes last, and callers recognise it by comparing addresses.
std::vector<const patch_info*> dlg_download_patch::run_files() const {
    std::vector<const patch_info*> files;
    for (const auto& [name, file] : choice_.files) files.push_back(&file);
    if (choice_.special) files.push_back(&*choice_.special);
    return files;
}

bool dlg_download_patch::download_patch() {
    update_log(L"dlg_download_patch::download_patch() enter!");
    for (const patch_info* file : run_files()) {
        const bool special = file == (choice_.special ? &*choice_.special : nullptr);
        current_file_ = file->file_path;
        if (!download_file(file->url, file->file_path, true)) {
            update_log(
                L"dlg_download_patch::download_patch() failed, download patch %ls failed, file_path = %ls",
                file->url.c_str(), file->file_path.c_str());
            return false;
        }
        update_log(special ? L"dlg_download_patch::download_patch() special file=%ls succ!"
                           : L"dlg_download_patch::download_patch() file=%ls succ!",
                   file->file_path.c_str());
        // Added only after success, as the callback counts the current file through `now`; adding
        // it earlier would count it twice.
        finished_amount_ += file->size;
    }
    // Lands on the full 50 points even where rounding, or sizes that differ from the listed ones,
    // left the bar elsewhere.
    percent_base_ += 50;
    set_percent(percent_base_);
    return true;
}

bool dlg_download_patch::check_patch() {
    update_log(L"dlg_download_patch::check_patch() enter!");
    for (const patch_info* file : run_files()) {
        const bool special = file == (choice_.special ? &*choice_.special : nullptr);
        if (!check_file(*file)) {
            update_log(special ? L"dlg_download_patch::check_patch() special file=%ls failed!"
                               : L"dlg_download_patch::check_patch() file=%ls failed!",
                       file->file_path.c_str());
            return false;
        }
        update_log(special ? L"dlg_download_patch::check_patch() special file=%ls succ!"
                           : L"dlg_download_patch::check_patch() file=%ls succ!",
                   file->file_path.c_str());
    }
    percent_base_ += 48;
    set_percent(percent_base_);
    return true;
}

bool dlg_download_patch::check_file(const patch_info& file) {
    std::error_code error;
    if (!std::filesystem::exists(qel::kx::utility::wide_to_utf8(file.file_path), error)) {
        update_log(L"dlg_download_patch::__check_file() file=%ls is not found!", file.file_path.c_str());
        return false;
    }
    // Passing `this` makes the hashing report to on_progress, which moves the bar while a large
    // file is read.
    const std::optional<std::wstring> digest = file_md5_upper(file.file_path, this);
    if (!digest) {
        update_log(L"dlg_download_patch::__check_file() MD5_File failed, file_path=%ls",
                   file.file_path.c_str());
        return false;
    }
    if (*digest != file.md5) {
        update_log(
            L"dlg_download_patch::__check_file() md5 check failed, file_path=%ls, cal_md5=%ls, file_md5=%ls",
            file.file_path.c_str(), digest->c_str(), file.md5.c_str());
        return false;
    }
    // Uses the listed size, the same measure that total_size is made of, so that the shares add
    // up.
    hashed_amount_ += file.size;
    return true;
}

int32_t dlg_download_patch::on_progress(uint64_t bytes_done, uint64_t) {
    if (choice_.total_size > 0) {
        const double current = hashed_amount_ + static_cast<double>(bytes_done);
        // Checking fills 48 points. With a total of 200, 100 already hashed, 50 bytes done and a
        // base of 50, the result is 150 / 200 * 48 + 50 = 86.
        set_percent(static_cast<int32_t>(std::trunc(current / choice_.total_size * 48 + percent_base_)));
    }
    return 0;
}

}  // namespace ferlo
