#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

#include "mirvo_update/fd_guard.h"
#include "winport/clock.h"

namespace mirvo_update {

// Where a run stands; the window shows it. 8, 9 and 10 end the run.
enum update_status : int32_t {
    e_update_status_ready = 0,
    e_update_status_init = 1,
    e_update_status_prepare = 2,
    e_update_status_check = 3,
    e_update_status_update = 4,
    e_update_status_special = 5,
    e_update_status_clean = 6,
    e_update_status_cleaned = 7,
    e_update_status_succ = 8,
    e_update_status_failed = 9,
    e_update_status_exist = 10,
};

// One file the plan lists: a patch archive, or the special program.
struct update_item {
    std::wstring file_path;
    std::wstring md5;  // upper case
    double size = 0;
    // The file as it was hashed, held open once its MD5 matched: what is unpacked or run is what
    // was checked, even when the path is given another file meanwhile.
    std::shared_ptr<const fd_guard> checked;

    // The path to read or run the file by: the checked descriptor's when there is one.
    std::wstring read_path() const;
};

// The folders of one installation's update. All use "/" and end with it; fixed before the
// worker starts.
struct update_folders {
    std::wstring install_folder;  // the client program's folder (argument 1)
    std::wstring own_path;        // the running updater's program file
    std::wstring install_root;    // parent of the install folder, as given (names tell case apart)
    std::wstring update_folder_name;
    std::wstring data_folder;  // install root + "data/"
    std::wstring data_root;
    std::wstring update_folder;  // data root + "update/" + update folder name + "/"
    bool data_root_writable = true;
};

// What one updater run shares between its worker and its window. Status and percent are read
// and written under the status lock; the rest is written by the worker only (the folders before
// it starts).
class update_state {
public:
    int32_t status() const;
    void set_status(int32_t value);
    int32_t percent() const;
    void set_percent(int32_t value);
    // A step's share is earned: the base percent grows by `share` and the percent shows it.
    void earn_percent(int32_t share);

    update_folders folders;
    // The updater window's handle on the window channel: the close notice's sender.
    uint32_t window = 0;
    winport::Clock::steady_time start_tick{};

    int32_t base_percent = 0;
    double total_entries = 0;
    double entries_done = 0;
    double total_bytes = 0;
    double bytes_verified = 0;
    double bytes_current = 0;

    std::vector<update_item> update_list;
    // What this run added to the install tree (files and folders, "/"-separated under the root,
    // in the order made): the backup cannot give those back, so the restore removes them.
    std::vector<std::wstring> created;
    std::optional<update_item> special_item;
    std::wstring target_version;
    std::wstring installation_url;

private:
    mutable std::mutex status_lock_;
    int32_t status_ = e_update_status_ready;
    int32_t percent_ = 0;
};

// The percent of a step worth `share` points that has done `done` of `total`: `base` plus the
// done part of the share (at most all of it), cut to an integer and kept within 0-100. A step
// with nothing to do (total 0 or less) moves no percent.
int32_t step_percent(int32_t base, double done, double total, int32_t share);

}  // namespace mirvo_update
