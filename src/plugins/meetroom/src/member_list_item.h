#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <uilib/list.h>

namespace qel::meetroom {

// One row of the conference window's member list: avatar, name, state icon, the recall button of
// a member who left or did not answer, and the talking mark of a current speaker. A member who
// left is grey and his state reads "已离开".
//
// A room holds thousands of members and the list shows a dozen: a row makes its controls from
// its skin (parsed once for all rows) when the list first places it in view, and until then
// keeps what it was told (state, recall, talking) to give them then. The list parks rows out of
// its view without placing them.
class MemberListItem : public UiLib::CListContainerElementUI {
public:
    MemberListItem(std::wstring user_id, std::wstring name, std::wstring avatar);

    void SetPos(UiLib::RECT rc) override;

    int32_t GetState() const { return state_; }
    const std::wstring& GetUserId() const { return user_id_; }
    const std::wstring& GetName() const { return name_; }
    // The name's full pinyin, spelled once for the row's life by the list's first sort that can.
    const std::optional<std::wstring>& GetPinyin() const { return pinyin_; }
    void SetPinyin(std::wstring pinyin) { pinyin_ = std::move(pinyin); }

    void SetState(int32_t state);
    // The recall button and the talking mark are never shown together.
    void ShowRecall(bool show);
    void ShowTalking(bool show);

private:
    // Builds the row's content and gives it what the row was told.
    void MakeControls();
    void ShowMarks();
    // Grey face and name and the words of a member who left; as the skin has them otherwise.
    void ShowPresence();

    std::wstring user_id_;
    std::wstring name_;
    std::wstring avatar_;
    std::optional<std::wstring> pinyin_;
    int32_t state_;
    // The state icon last set (a row told no state shows none); state 4 keeps the one before.
    const wchar_t* state_icon_ = nullptr;
    bool recall_shown_ = false;
    bool talking_shown_ = false;
    bool made_ = false;
    UiLib::CControlUI* talking_ = nullptr;
    UiLib::CControlUI* recall_ = nullptr;
    UiLib::CControlUI* label_state_ = nullptr;
    UiLib::CControlUI* label_name_ = nullptr;
    UiLib::CControlUI* face_ = nullptr;
};

}  // namespace qel::meetroom
