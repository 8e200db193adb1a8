#pragma once

#include <string>
#include <string_view>

namespace parlo::database {

// A key opening a row's indexed text, so that a search can be limited to the rows filed under it
// without reading the others: the tokenizer "single" files the characters of such a text also
// under the key. Keys are made by the code (never from user text) and hold no '\x1F' and no '"'.
inline constexpr char kFtsKeyMark = '\x1F';

inline std::string ftsKey(std::string_view key) {
    std::string marked;
    marked.reserve(key.size() + 2);
    marked += kFtsKeyMark;
    marked += key;
    marked += kFtsKeyMark;
    return marked;
}

}  // namespace parlo::database
