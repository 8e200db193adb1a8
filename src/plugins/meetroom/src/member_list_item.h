#pragma once

#include <cstdint>
#include <string>
#include <uilib/list.h>

namespace qel::meetroom {

// One row of the conference window's member list: avatar, name, state icon, the recall button of
// a member who left or did not answer, and the talking mark of a current speaker.
class MemberListItem : public UiLib::CListContainerElementUI {
public:
    MemberListItem(std::wstring user_id, std::wstring name, std::wstring avatar);

    // Builds the row's content from its skin (parsed once for all rows).
    void DoInit() override;

    int32_t GetState() const { return state_; }
    const std::wstring& GetUserId() const { return user_id_; }
    const std::wstring& GetName() const { return name_; }

    void SetState(int32_t state);
    // The recall button and the talking mark are never shown together.
    void ShowRecall(bool show);
    void ShowTalking(bool show);

private:
    std::wstring user_id_;
    std::wstring name_;
    std::wstring avatar_;
    int32_t state_;
    UiLib::CControlUI* face_ = nullptr;
    UiLib::CControlUI* label_name_ = nullptr;
    UiLib::CControlUI* talking_ = nullptr;
    UiLib::CControlUI* recall_ = nullptr;
    UiLib::CControlUI* label_state_ = nullptr;
};

}  // namespace qel::meetroom
