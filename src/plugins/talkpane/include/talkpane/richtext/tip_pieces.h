#pragma once

#include <string>
#include <vector>

namespace UiLib::RichUI {

// One child element of a tips message's rendered template: a text, a person ("user" with its
// "userNumber"), or the signed-in user where the template marked it "isreplaceyou".
struct tip_piece {
    enum class kind { text, user, you };
    kind type = kind::text;
    std::wstring number;
    std::wstring text;
};

struct tip_reading {
    enum class state { read, unparsable, no_root };
    state result = state::unparsable;
    std::vector<tip_piece> pieces;
};

// The pieces of the root's child elements of `tagged` (the rendered template, from the server's
// template and the event's data), in order; `own_id` is the signed-in user's number.
tip_reading read_tip_pieces(const std::wstring& tagged, const std::wstring& own_id);

}  // namespace UiLib::RichUI
