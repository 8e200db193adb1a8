#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace qel::popkit {

// The fixed text fields of the picker's records hold one character less than their size.
inline constexpr std::size_t kUserIdChars = 23;
inline constexpr std::size_t kUserNameChars = 31;
inline constexpr std::size_t kNodeIdChars = 11;
inline constexpr std::size_t kNodeNameChars = 79;

// The height of a user row of the picker's trees and of its chosen list.
inline constexpr int kPickerRowHeight = 40;

// `text` cut to at most `chars` characters.
std::wstring cut_text(const std::wstring& text, std::size_t chars);

// Entry types: the user id (or a directory telephone number or e-mail address), and the mobile
// entry of phone mode, whose key is the mobile number the user bound.
inline constexpr int32_t kEntryOrdinary = 1;
inline constexpr int32_t kEntryMobile = 2;

// One user row's entry. `id` is the key cut to 23 characters (the row's identity among its
// siblings); `value` is the key in full, the one that goes into results.
struct choose_user_info {
    std::wstring id;
    std::wstring name;
    std::wstring face;
    int32_t type = kEntryOrdinary;
    std::wstring value;

    // A record of `key`, its id cut and its value whole.
    static choose_user_info of_key(const std::wstring& key, const std::wstring& name,
                                   const std::wstring& face, int32_t type);
};

// A department, tribe or folder row's record.
struct choose_node_info {
    std::wstring id;
    std::wstring name;
    // Tribe rows: the face path.
    std::wstring text;
};

// Row kinds of the item data.
enum class choose_kind : int32_t { user = 0, department = 1, tribe = 2, folder = 3 };

// What every picker tree row carries: its kind and its record, shared by the row and whoever
// asks the row for it.
struct choose_item_data {
    choose_kind kind = choose_kind::user;
    std::shared_ptr<choose_user_info> user;
    std::shared_ptr<choose_node_info> node;
};

}  // namespace qel::popkit
