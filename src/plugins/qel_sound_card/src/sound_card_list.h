#pragma once

#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "sound_dev_info.h"

class TiXmlElement;

namespace qel::sound {

// The devices of one kind in the user's order of preference. Devices the system stops reporting
// stay in the list, marked absent, until removed. Every operation holds the list's own lock.
class sound_card_list {
public:
    // Answers of move_up / move_down besides an index.
    static constexpr int move_refused = -1;
    static constexpr int move_changed_in_use = -2;

    explicit sound_card_list(int32_t kind) : kind_(kind) {}

    int32_t kind() const { return kind_; }

    // One device of an enumeration round; new devices go to the tail (`append`) or the head.
    void add_enumerated(const std::wstring& name, bool append);
    // Starts an enumeration round.
    void mark_all_absent();
    // Takes one entry whose presence changed since its last taken change (or, with nothing saved
    // and a new system default, the first entry); false when there is none.
    bool take_change();
    std::wstring in_use_name();
    std::vector<std::wstring> present_names();
    // Records the user's choice; true when a present entry of that name moved to the head.
    bool select(const std::wstring& name);
    // Deletes the entry only when it is absent.
    bool remove_absent(const std::wstring& name);
    int move_up(const std::wstring& name);
    int move_down(const std::wstring& name);

    std::wstring saved_name();
    void set_saved_name(const std::wstring& name);

    // The selection file's element of this list ("mic" or "speak"), empty for the ring list.
    const wchar_t* file_element() const;
    // Reads the saved name from the document's root; false when the file has no part of this list.
    bool read(TiXmlElement* root);

private:
    using entry_list = std::deque<std::unique_ptr<sound_dev_info>>;
    entry_list::iterator find_present(const std::wstring& name);
    entry_list::iterator first_present();

    const int32_t kind_;
    std::mutex lock_;
    std::wstring saved_name_;
    bool first_of_round_ = true;
    std::wstring first_device_;
    bool default_changed_ = false;
    entry_list entries_;
};

// The per-account file "sound_card_sel.xml": <soundcard><mic><dev>NAME</dev></mic><speak>...
// Reading fills the saved names of the microphone and speaker lists (false: no readable file).
bool read_selection_file(const std::wstring& path, sound_card_list& mic, sound_card_list& speaker);
// Writes both saved names in one go, replacing the old file only once the new one is complete;
// with both names empty the old file is removed. False when the file could not be written.
bool write_selection_file(const std::wstring& path, sound_card_list& mic, sound_card_list& speaker);

}  // namespace qel::sound
