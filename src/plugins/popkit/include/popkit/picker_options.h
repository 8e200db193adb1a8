#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "interface/containers.h"
#include "popkit/choose_records.h"

namespace qel::glb {
class iperson_info;
}  // namespace qel::glb

namespace qel::popkit {

// A user map of the options, copied when the options are set: (id, name) in the caller's cursor
// order, and the ids for look-ups. Never changed once made: copies share it.
class user_list {
public:
    user_list() = default;
    explicit user_list(kx::istr2str_map* map);
    bool has(const std::wstring& id) const { return held_ && held_->ids.count(id) != 0; }
    int size() const { return held_ ? static_cast<int>(held_->entries.size()) : 0; }
    const std::vector<std::pair<std::wstring, std::wstring>>& entries() const;

private:
    struct contents {
        std::vector<std::pair<std::wstring, std::wstring>> entries;
        std::unordered_set<std::wstring> ids;
    };
    std::shared_ptr<const contents> held_;
};

// What a picker shows and allows, set before its window starts: the entries a member makes, the
// maximum, the fixed and the excluded users. The picker and each of its enterprise trees hold it
// as a value.
struct picker_options {
    // Entry-flag bits.
    static constexpr int32_t kEntryUserId = 1, kEntryPhoneMode = 2, kEntryPhones = 4, kEntryEmails = 8;

    int32_t entry_flags = 0;
    // 0 or less: no maximum.
    int32_t max_count = 0;
    bool phone_mode = false;
    user_list fixed;
    user_list excluded;

    bool is_fixed(const std::wstring& id, int32_t type) const { return type == kEntryOrdinary && fixed.has(id); }
    bool is_excluded(const std::wstring& id, int32_t type) const {
        return type == kEntryOrdinary && excluded.has(id);
    }
    // True when `adding` more beside `chosen` entries would pass a set maximum.
    bool over_limit(int chosen, int adding) const { return max_count > 0 && chosen + adding > max_count; }
    // How many rows each member makes when that does not depend on the member (0: it does).
    int rows_per_member() const;
    // The entries of user `user` (named `name`, else by the person record) as their rows show
    // them, in order; none for a user the directory does not know.
    std::vector<choose_user_info> member_entries(uint32_t user, const wchar_t* name) const;

private:
    // The keys of a user's ordinary entries by the entry flags: the id, the directory's telephone
    // numbers, the e-mail addresses; no empty or repeated key.
    std::vector<std::wstring> entry_keys(const std::wstring& id_text, glb::iperson_info* person) const;
};

// While an enterprise tree binds its rows, their boxes' notifications are no ticks and their
// folders' no openings: one guard for every tree of a picker, held for the binding's length.
class row_binding_guard {
public:
    bool held() const { return depth_ > 0; }
    class hold {
    public:
        explicit hold(row_binding_guard& guard) : guard_(guard) { ++guard_.depth_; }
        ~hold() { --guard_.depth_; }
        hold(const hold&) = delete;
        hold& operator=(const hold&) = delete;

    private:
        row_binding_guard& guard_;
    };

private:
    int depth_ = 0;
};

}  // namespace qel::popkit
