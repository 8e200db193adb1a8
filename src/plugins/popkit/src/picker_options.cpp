/*
 * Works out which entries a picker offers for a person and how many rows they take, and keeps a
 * plain copy of a user map. Phone mode overrides the entry flags and gives two entries with the
 * same id and different types; otherwise the flags decide which of the id, telephone numbers and
 * mail addresses become entries.
 */
#include "popkit/picker_options.h"

#include <algorithm>

#include "interface/data_interface.h"
#include "interface/directory_interface.h"
#include "popkit/plugin_services.h"
#include "popkit/text_values.h"

namespace qel::popkit {

user_list::user_list(kx::istr2str_map* map) {
    // A null map leaves the list without contents, which entries() reports as an empty list.
    if (!map) return;
    auto made = std::make_shared<contents>();
    map->lock();
    // The walk moves a position kept in the map itself, so it is held locked throughout. Null keys
    // are skipped and a null value becomes an empty text.
    kx::interface_lock hold(map);
    for (map->move_first(); !map->is_end(); map->move_next()) {
        const wchar_t* key = map->key();
        const wchar_t* value = map->value();
        if (!key) continue;
        made->entries.emplace_back(key, value ? value : L"");
        made->ids.insert(key);
    }
    held_ = std::move(made);
}

const std::vector<std::pair<std::wstring, std::wstring>>& user_list::entries() const {
    // A static empty list lets the function return a reference that stays valid when nothing is
    // held.
    static const std::vector<std::pair<std::wstring, std::wstring>> none;
    return held_ ? held_->entries : none;
}

std::vector<std::wstring> picker_options::entry_keys(const std::wstring& id_text,
                                                        glb::iperson_info* person) const {
    std::vector<std::wstring> keys;
    const auto add = [&keys](const std::wstring& key) {
        // Drops empty and repeated keys, keeping the first place of each. With id "12" and phones
        // "555", "" and "555", the id and phone flags give "12", "555".
        if (!key.empty() && std::find(keys.begin(), keys.end(), key) == keys.end()) keys.push_back(key);
    };
    if (entry_flags & kEntryUserId) add(id_text);
    // Needs a person that isn't null; only the id can be listed without one.
    if (entry_flags & kEntryPhones)
        for (const std::wstring& phone : *person->phones->data()) add(phone);
    if (entry_flags & kEntryEmails)
        for (const std::wstring& mail : *person->emails->data()) add(mail);
    return keys;
}

std::vector<choose_user_info> picker_options::member_entries(uint32_t user, const wchar_t* name) const {
    kx::statebank_wrapper* data = services().global_data;
    if (!data || !data->person_mgr) return {};
    const std::wstring id_text = std::to_wstring(static_cast<int32_t>(user));
    glb::iperson_info* person = nullptr;
    const bool known = data->person_mgr->get_person_info(id_text.c_str(), &person) && person;
    // Held before the result is tested, so a person handed out by a failed call is released as
    // well.
    kx::iface_holder<glb::iperson_info> held(person);
    if (!known) return {};
    // A given name wins even when it is empty; only null falls back to the person's own name.
    const std::wstring shown = name ? name : text_of(person->show_name);
    wchar_t face[glb::kFacePathCapacity] = L"";
    if (data->common_data_mgr)
        data->common_data_mgr->get_user_face_file(id_text.c_str(), text_of(person->face_url).c_str(),
                                                  person->sex, face);
    std::vector<choose_user_info> entries;
    if (phone_mode) {
        for (const int32_t type : {kEntryOrdinary, kEntryMobile})
            entries.push_back(choose_user_info::of_key(id_text, shown, face, type));
        return entries;
    }
    for (const std::wstring& key : entry_keys(id_text, person))
        entries.push_back(choose_user_info::of_key(key, shown, face, kEntryOrdinary));
    return entries;
}

int picker_options::rows_per_member() const {
    // A result of 0 means no fixed number, as for phones and addresses, but is also returned when
    // no flag is set.
    if (phone_mode) return 2;
    // Telephone numbers and addresses make a row each, as many as the member has.
    if (entry_flags & (kEntryPhones | kEntryEmails)) return 0;
    return (entry_flags & kEntryUserId) ? 1 : 0;
}

}  // namespace qel::popkit
