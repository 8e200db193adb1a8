#pragma once

#include <string>
#include <uilib/ole_object.h>
#include <uilib/rich_edit.h>
#include <utility>
#include <vector>

#include "talkpane/mention_object.h"

namespace composer_test {

// An input box's content, piece by piece: text runs, "image <id> <path>", "@<user id> <name>".
inline std::vector<std::wstring> box_content(UiLib::CRichEditUI* edit) {
    std::vector<std::wstring> out;
    const long length = edit->GetTextLength();
    const std::u16string text = edit->GetTextRange(0, length);
    std::wstring run;
    for (long cp = 0; cp < length; ++cp) {
        UiLib::REOBJECT object;
        if (!edit->GetObject(cp, object)) {
            run += static_cast<wchar_t>(text[cp]);
            continue;
        }
        if (!run.empty()) out.push_back(std::exchange(run, L""));
        if (auto* image = dynamic_cast<UiLib::CImageOleObject*>(object.poleobj.get())) {
            out.push_back(L"image " + std::to_wstring(image->GetImageId()) + L" " + image->GetImagePath());
        } else if (auto* at = dynamic_cast<qel::talkpane::COleObjectAt*>(object.poleobj.get())) {
            out.push_back(L"@" + at->user_id() + L" " + at->nickname());
        }
    }
    if (!run.empty()) out.push_back(run);
    return out;
}

}  // namespace composer_test
