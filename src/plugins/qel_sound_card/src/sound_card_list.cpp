/*
 * Keeps the devices of one kind in an ordered queue where the first present entry is the one in
 * use, so reordering is how a device gets chosen. An enumeration round calls mark_all_absent, then
 * add_enumerated per reported device; take_change afterwards hands out the differences one entry
 * per call. The saved name is held apart from the order and may name a device that is not present.
 */
#include "sound_card_list.h"

#include <algorithm>

namespace qel::sound {

void sound_card_list::add_enumerated(const std::wstring& name, bool append) {
    std::lock_guard guard(lock_);
    // The first name of a round is compared with the first name of the round before, so B, A after
    // A, B sets default_changed_ although no device came or went.
    if (first_of_round_) {
        if (name != first_device_) default_changed_ = true;
        first_device_ = name;
        first_of_round_ = false;
    }
    for (auto& entry : entries_) {
        if (entry->name == name) {
            entry->absent = 0;
            return;
        }
    }
    auto entry = std::make_unique<sound_dev_info>();
    entry->kind = kind_;
    entry->name = name;
    // Without append, a later new device lands before an earlier one: A then B added to [C] gives
    // [B, A, C].
    if (append)
        entries_.push_back(std::move(entry));
    else
        entries_.push_front(std::move(entry));
}

void sound_card_list::mark_all_absent() {
    std::lock_guard guard(lock_);
    for (auto& entry : entries_) entry->absent = 1;
    first_of_round_ = true;
    default_changed_ = false;
}

bool sound_card_list::take_change() {
    std::lock_guard guard(lock_);
    // A saved name turns off following the default. default_changed_ is not cleared here; it lasts
    // until the next mark_all_absent.
    const bool follow_default = saved_name_.empty() && default_changed_;
    for (auto& entry : entries_) {
        if (entry->absent == entry->prev_absent && !follow_default) continue;
        entry->prev_absent = entry->absent;
        entry->mixer_id = -1;
        return true;
    }
    return false;
}

// Takes no lock itself: callers already hold lock_, and a std::mutex must not be locked twice by
// one thread.
sound_card_list::entry_list::iterator sound_card_list::first_present() {
    return std::find_if(entries_.begin(), entries_.end(),
                        [](const auto& entry) { return entry->absent == 0; });
}

sound_card_list::entry_list::iterator sound_card_list::find_present(const std::wstring& name) {
    return std::find_if(entries_.begin(), entries_.end(),
                        [&](const auto& entry) { return entry->absent == 0 && entry->name == name; });
}

std::wstring sound_card_list::in_use_name() {
    std::lock_guard guard(lock_);
    const auto found = first_present();
    return found == entries_.end() ? std::wstring() : (*found)->name;
}

std::vector<std::wstring> sound_card_list::present_names() {
    std::lock_guard guard(lock_);
    std::vector<std::wstring> names;
    for (const auto& entry : entries_)
        if (entry->absent == 0) names.push_back(entry->name);
    return names;
}

bool sound_card_list::select(const std::wstring& name) {
    std::lock_guard guard(lock_);
    // Stored before the search, so the choice is kept even if the device is not present and the
    // answer is false.
    saved_name_ = name;
    const auto found = find_present(name);
    if (found == entries_.end() || found == entries_.begin()) return false;
    auto entry = std::move(*found);
    entries_.erase(found);
    entries_.push_front(std::move(entry));
    return true;
}

bool sound_card_list::remove_absent(const std::wstring& name) {
    std::lock_guard guard(lock_);
    const auto found = std::find_if(entries_.begin(), entries_.end(),
                                    [&](const auto& entry) { return entry->name == name; });
    if (found == entries_.end() || (*found)->absent == 0) return false;
    entries_.erase(found);
    return true;
}

int sound_card_list::move_up(const std::wstring& name) {
    std::lock_guard guard(lock_);
    const auto found = find_present(name);
    if (found == entries_.end() || found == entries_.begin()) return move_refused;
    const auto before = found - 1;
    // Worked out before the swap, which can alter what first_present finds. With A, B, C present,
    // moving C up answers 2, its old index, and moving B up answers move_changed_in_use; with A
    // absent, moving B up answers 1, since B was already in use.
    const bool in_use_changes = before == first_present();
    const int old_index = static_cast<int>(found - entries_.begin());
    std::iter_swap(found, before);
    return in_use_changes ? move_changed_in_use : old_index;
}

int sound_card_list::move_down(const std::wstring& name) {
    std::lock_guard guard(lock_);
    const auto found = find_present(name);
    // An unknown name used to answer "moved" and announce a change that never happened.
    if (found == entries_.end() || found + 1 == entries_.end()) return move_refused;
    const bool in_use_changes = found == first_present();
    std::iter_swap(found, found + 1);
    return in_use_changes ? move_changed_in_use : 0;
}

std::wstring sound_card_list::saved_name() {
    std::lock_guard guard(lock_);
    return saved_name_;
}

void sound_card_list::set_saved_name(const std::wstring& name) {
    std::lock_guard guard(lock_);
    saved_name_ = name;
}

const wchar_t* sound_card_list::file_element() const {
    switch (kind_) {
        case kind_microphone:
            return L"mic";
        case kind_speaker:
            return L"speak";
        default:
            return L"";
    }
}

}  // namespace qel::sound
