#pragma once

#include <QString>
#include <memory>
#include <algorithm>
#include <vector>

#include "talkpane/richtext/inline_objects.h"

// What a text message's content shows as live pieces: links, phone numbers and e-mail addresses
// found in its text elements, or in a search-result view the occurrences of the search key.
namespace UiLib::RichUI {

struct MatchInfo {
    enum kind_t { link = 0, phone = 1, email = 2, search_key = 3 };
    // Lines that show part of the match; -1 until a layout has run.
    int first_line = -1;
    int last_line = -1;
    // Content position (UTF-16 units, an inline picture counting one) and length.
    int start = 0;
    int length = 0;
    QString text;
    int kind = link;
    // The inline pieces that show the match's characters, each once, filled by the layout (a
    // match has one or a few: a list costs less than a tree).
    std::vector<std::shared_ptr<COLE>> pieces;
    bool shows(const std::shared_ptr<COLE>& piece) const {
        return std::find(pieces.begin(), pieces.end(), piece) != pieces.end();
    }
    void add_piece(const std::shared_ptr<COLE>& piece) {
        if (!shows(piece)) pieces.push_back(piece);
    }
};

using MatchList = std::vector<std::shared_ptr<MatchInfo>>;

// Appends the links, phone numbers and e-mail addresses of one text element whose first unit has
// content position `pos`. A match the engine cannot finish within its bounds ends the element's
// detection; what was found before stays.
void DetectLinks(const QString& element, int pos, MatchList& matches);

// Appends every occurrence of `key` in the element, letters compared case-insensitively.
void DetectSearchKey(const QString& element, int pos, const QString& key, MatchList& matches);

}  // namespace UiLib::RichUI
