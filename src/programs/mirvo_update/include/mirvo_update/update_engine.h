#pragma once

#include <string>

#include "framework/md5.h"
#include "mirvo_update/client_processes.h"
#include "mirvo_update/update_state.h"

namespace mirvo_update {

// Verification's share of the percent, moved while the plan's files are hashed.
class verification_progress : public IStatusCallback {
public:
    explicit verification_progress(update_state& state) : state_(state) {}
    int32_t on_progress(uint64_t bytes_done, uint64_t file_size) override;

private:
    update_state& state_;
};

// Hashes the item's file and compares it with the plan's MD5; a match adds its size to the bytes
// verified and keeps the file open in the item (read or run later from that descriptor).
bool check_file(update_state& state, update_item& item, IStatusCallback* progress);

// Loads the plan and checks every listed file, then the special program; earns 30 percent.
bool check_update_file(update_state& state);

// The whole update on the worker thread; its result is the status it ends with: 8, 9 or 10.
void update_thread(update_state& state, const wait_timing& timing = {});

// After a failed update: the backup moved back and the update folder deleted.
void undo_update(const update_state& state);

// Replaces the product's "DisplayVersion" in the user's uninstall entry with the target version;
// a missing entry or value is left missing.
void write_reg_ver(const update_state& state, const std::wstring& product);

}  // namespace mirvo_update
