/*
 * Splits a tagged tip text into the pieces to show: one for each child element of the root, in
 * order, as plain text, a user or the reader himself. The result state tells a markup without a
 * root from one that was read.
 */
#include "talkpane/richtext/tip_pieces.h"

#include <cwchar>
#include <framework/xml.h>

namespace UiLib::RichUI {

namespace {

tip_piece piece_of(const tinyxml_element_w& element, const std::wstring& own_id) {
    if (element.Value() != L"user") return {tip_piece::kind::text, {}, element.GetText()};
    const std::wstring number = element.Attribute(L"userNumber");
    // The ids are compared as numbers, so "0123" equals "123". Empty ones are ruled out first,
    // because wcstol turns them into 0.
    if (!number.empty() && !own_id.empty() &&
        std::wcstol(number.c_str(), nullptr, 10) == std::wcstol(own_id.c_str(), nullptr, 10) &&
        !element.Attribute(L"isreplaceyou").empty())
        return {tip_piece::kind::you, number, {}};
    return {tip_piece::kind::user, number, element.GetText()};
}

}  // namespace

tip_reading read_tip_pieces(const std::wstring& tagged, const std::wstring& own_id) {
    tip_reading reading;
    // The markup is the server's template filled with the event's data.
    tinyxml_document_w document;
    if (!qel::xml::parse_outside(document, tagged)) return reading;
    const tinyxml_element_w root(document.RootElement());
    if (!root) {
        reading.result = tip_reading::state::no_root;
        return reading;
    }
    reading.result = tip_reading::state::read;
    for (tinyxml_element_w child = root.FirstChildElement(); child; child = child->NextSiblingElement())
        reading.pieces.push_back(piece_of(child, own_id));
    return reading;
}

}  // namespace UiLib::RichUI
