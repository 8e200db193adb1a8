/*
 * Keeps a notice item's own copy of its notice and builds the two items that show a plain text.
 * keep_notice clones the notice and the destructor releases the clone. The create methods load a
 * skin and put the given text into a named control, returning null for a null text or a skin that
 * fails. For BusiNoticeItemText, Display must still run to show the label.
 */
#include "homeview/busi_notice_item_base.h"

#include <cwchar>

#include "homeview/auto_label.h"
#include "homeview/label_multi.h"
#include "homeview/skin_factory.h"
#include "interface/notice_interface.h"

namespace qel::homeview {

BusiNoticeItemBase::~BusiNoticeItemBase() {
    if (ptr_info_) ptr_info_->release();
}

void BusiNoticeItemBase::keep_notice(data::IBizNoticeInfo* notice) {
    data::IBizNoticeInfo* copy = nullptr;
    // The old copy is released only once a new clone exists, so a null notice or a failed clone
    // leaves the current one in use.
    if (notice && notice->clone(&copy) && copy) {
        if (ptr_info_) ptr_info_->release();
        ptr_info_ = copy;
    }
}

BusiNoticeItemNew* BusiNoticeItemNew::create(UiLib::CPaintManagerUI* manager, const wchar_t* skin,
                                             const wchar_t* text) {
    if (!text) return nullptr;
    BusiNoticeItemNew* card = skin_factory<BusiNoticeItemNew>::create(manager, skin);
    if (!card) return nullptr;
    card->set_page_manager(manager);
    // A skin without this control still gives an item, just without the text.
    if (UiLib::CControlUI* line = card->FindControl(L"history_text")) line->SetText(text);
    return card;
}

UiLib::LPCTSTR BusiNoticeItemNew::GetClass() const {
    return L"BusiNoticeItemNew";
}

UiLib::CControlUI* BusiNoticeItemNew::CreateControl(UiLib::LPCTSTR name) {
    return name && std::wcscmp(name, L"BusiNoticeItemNew") == 0 ? new BusiNoticeItemNew : nullptr;
}

BusiNoticeItemText* BusiNoticeItemText::create(UiLib::CPaintManagerUI* manager, const wchar_t* skin,
                                               const wchar_t* text) {
    if (!text) return nullptr;
    BusiNoticeItemText* card = skin_factory<BusiNoticeItemText>::create(manager, skin);
    if (!card) return nullptr;
    card->set_page_manager(manager);
    // Null if the skin lacks the control or it is not an AutoLabel; Display then does nothing.
    card->information_ = dynamic_cast<AutoLabel*>(card->FindControl(L"infomation_text"));
    if (card->information_) card->information_->SetShowText(text);
    return card;
}

UiLib::LPCTSTR BusiNoticeItemText::GetClass() const {
    return L"BusiNoticeItemText";
}

UiLib::CControlUI* BusiNoticeItemText::CreateControl(UiLib::LPCTSTR name) {
    if (!name) return nullptr;
    if (std::wcscmp(name, L"AutoLabel") == 0) return new AutoLabel;
    if (std::wcscmp(name, L"BusiNoticeItemText") == 0) return new BusiNoticeItemText;
    if (std::wcscmp(name, L"LabelMultiUI") == 0) return new LabelMultiUI;
    return nullptr;
}

void BusiNoticeItemText::Display() {
    if (!information_) return;
    information_->SetPos(information_->GetPos());
    information_->SetVisible(true);
}

}  // namespace qel::homeview
