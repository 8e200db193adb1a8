/*
 * Assembles notice cards from a main block and a list of links or smaller picture items.
 * create_card loads the skin, keeps a copy of the notice and finds the two lists; Display must
 * follow, since it makes the block and fills the lists. Pictures and new markers are set
 * afterwards on the controls that Display added, and are ignored while these do not exist. Display
 * appends without clearing, so a second run would add everything again.
 */
#include "homeview/busi_notice_cards.h"

#include <cwchar>

#include "homeview/busi_notice_block.h"
#include "homeview/busi_notice_link.h"
#include "homeview/busi_notice_multi_child.h"
#include "homeview/notice_fields.h"
#include "homeview/skin_factory.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/notice_interface.h"

namespace qel::homeview {

template <class Card>
Card* busi_notice_list_card::create_card(UiLib::CPaintManagerUI* manager, const wchar_t* skin,
                                         data::IBizNoticeInfo* notice) {
    Card* card = skin_factory<Card>::create(manager, skin);
    if (!card) return nullptr;
    card->set_page_manager(manager);
    card->keep_notice(notice);
    // A list missing from the skin stays null. The later methods test for that, so the card still
    // shows what it can.
    card->main_list_ = dynamic_cast<UiLib::CContainerUI*>(card->FindControl(L"ver_main_layout"));
    card->child_list_ = dynamic_cast<UiLib::CContainerUI*>(card->FindControl(L"ver_child_layout"));
    return card;
}

busi_notice_block* busi_notice_list_card::block() const {
    // The block is found by its place as the first item of the main list, so a control put in
    // front of it would hide it from set_image and the other callers.
    return main_list_ && main_list_->GetCount() > 0
               ? dynamic_cast<busi_notice_block*>(main_list_->GetItemAt(0))
               : nullptr;
}

void busi_notice_list_card::set_image_failed(int index) {
    if (busi_notice_block* content = block(); content && index == 0) content->set_image_failed(0);
}

template <class Block>
busi_notice_block* busi_notice_list_card::add_main_item(const wchar_t* owner_class) {
    if (!ptr_info_) {
        QEL_LOG_ERROR(L"%ls::AddMainItem pBizInfo is null!", owner_class);
        return nullptr;
    }
    if (!main_list_) return nullptr;
    Block* made = Block::create(paint_manager_, Block::kSkin);
    if (!made) return nullptr;
    // init comes before Display, which returns early without a notice. The block also gets this
    // card, so that a press on it can clear the card's markers.
    made->init(paint_manager_, ptr_info_, this);
    main_list_->Add(made);
    made->Display();
    return made;
}

// The cards' skins hold auto-height containers around the plug-in's controls; the cards answer
// no horizontal auto-height layout (the rows are made in code).
UiLib::CControlUI* busi_notice_list_card::create_card_part(UiLib::LPCTSTR name) {
    if (std::wcscmp(name, L"AutoCalHeightVerUI") == 0) return new CAutoCalHeightVerUI;
    return nullptr;
}

void busi_notice_link_card::set_image(const wchar_t* image, int index) {
    if (busi_notice_block* content = block(); content && index == 0) content->set_face_image(image);
}

void busi_notice_link_card::set_new_flag(bool flag) {
    if (!child_list_) return;
    // Controls of other types are skipped. The main block and the link rows both call this after a
    // press, so one press clears the marker on all link rows.
    for (int i = 0; i < child_list_->GetCount(); ++i)
        if (auto* row = dynamic_cast<BusiNoticeItemLink*>(child_list_->GetItemAt(i)))
            row->set_new_marker(flag);
}

template <class Block>
void busi_notice_link_card::display_links(const wchar_t* owner_class, bool skip_empty_url) {
    // The result is not needed: add_links finds the block again through block(), and the links are
    // still listed if the block could not be made.
    add_main_item<Block>(owner_class);
    if (!child_list_) {
        QEL_LOG_ERROR(L"%ls::Display m_vLinkList is null!", owner_class);
    } else if (ptr_info_) {
        add_links(parse_detail_link(kx::istr_text(ptr_info_->detailLink), skip_empty_url, owner_class));
    }
    NeedUpdate();
}

void busi_notice_link_card::add_links(const std::optional<link_rows>& links) {
    if (!links) return;
    for (const link_row& link : links->rows) {
        auto* row = new BusiNoticeItemLink(link.title, link.url, this);
        row->Display();
        child_list_->Add(row);
    }
    if (busi_notice_block* content = block(); content && links->block_link) {
        // A link for the block as a whole replaces what the block opens when pressed; without one
        // the block keeps its earlier address.
        content->set_link_url(*links->block_link);
        content->SetAttribute(L"cursor", L"hand");
    }
}

BusiNoticeItemBill* BusiNoticeItemBill::create(UiLib::CPaintManagerUI* manager, const wchar_t* skin,
                                               data::IBizNoticeInfo* notice) {
    return create_card<BusiNoticeItemBill>(manager, skin, notice);
}

UiLib::LPCTSTR BusiNoticeItemBill::GetClass() const {
    return L"BusiNoticeItemBill";
}

UiLib::CControlUI* BusiNoticeItemBill::CreateControl(UiLib::LPCTSTR name) {
    if (!name) return nullptr;
    if (std::wcscmp(name, L"BusiNoticeItemBill") == 0) return new BusiNoticeItemBill;
    return create_card_part(name);
}

void BusiNoticeItemBill::Display() {
    // The bill card passes false and the single image card true, so only the latter asks the
    // parser to skip links with an empty address.
    display_links<BusiNoticeItemBillMain>(L"BusiNoticeItemBill", false);
}

BusiNoticeItemSingleImage* BusiNoticeItemSingleImage::create(UiLib::CPaintManagerUI* manager,
                                                             const wchar_t* skin,
                                                             data::IBizNoticeInfo* notice) {
    return create_card<BusiNoticeItemSingleImage>(manager, skin, notice);
}

UiLib::LPCTSTR BusiNoticeItemSingleImage::GetClass() const {
    return L"BusiNoticeItemSingleImage";
}

UiLib::CControlUI* BusiNoticeItemSingleImage::CreateControl(UiLib::LPCTSTR name) {
    if (!name) return nullptr;
    if (std::wcscmp(name, L"BusiNoticeItemSingleImage") == 0) return new BusiNoticeItemSingleImage;
    return create_card_part(name);
}

void BusiNoticeItemSingleImage::Display() {
    display_links<BusiNoticeItemMain>(L"BusiNoticeItemSingleImage", true);
}

BusiNoticeItemMultiImage* BusiNoticeItemMultiImage::create(UiLib::CPaintManagerUI* manager,
                                                           const wchar_t* skin,
                                                           data::IBizNoticeInfo* notice) {
    return create_card<BusiNoticeItemMultiImage>(manager, skin, notice);
}

UiLib::LPCTSTR BusiNoticeItemMultiImage::GetClass() const {
    return L"BusiNoticeItemMultiImage";
}

UiLib::CControlUI* BusiNoticeItemMultiImage::CreateControl(UiLib::LPCTSTR name) {
    if (!name) return nullptr;
    if (std::wcscmp(name, L"BusiNoticeItemMultiImage") == 0) return new BusiNoticeItemMultiImage;
    return create_card_part(name);
}

void BusiNoticeItemMultiImage::Display() {
    // add_main_item returns a block only when ptr_info_ is set, so reading pointLink here needs no
    // further check.
    if (busi_notice_block* content = add_main_item<BusiNoticeItemMain>(L"BusiNoticeItemMultiImage"))
        content->set_link_url(kx::istr_text(ptr_info_->pointLink));
    if (!child_list_) {
        QEL_LOG_ERROR(L"BusiNoticeItemMultiImage::Display m_vChildList is null!");
    } else if (const auto items =
                   ptr_info_ ? parse_multi_content(kx::istr_text(ptr_info_->multiContent)) : std::nullopt) {
        for (const multi_child& item : *items) {
            BusiNoticeItemMultiChild* child =
                BusiNoticeItemMultiChild::create(paint_manager_, L"homeview/BusiNoticeItemMultiChild.xml");
            // An item whose skin cannot be loaded is left out, and the others keep their own
            // positions.
            if (!child) continue;
            child->set_target(item.title, item.url);
            child_list_->Add(child);
            child->Display();
            // The position given by the notice is stored, not the place in the list. With items at
            // positions 1 and 3, set_image with index 3 reaches the second child.
            children_.emplace_back(item.position, child);
        }
    }
    NeedUpdate();
}

void BusiNoticeItemMultiImage::set_image(const wchar_t* image, int index) {
    if (index == 0) {
        if (busi_notice_block* content = block()) content->set_face_image(image);
        return;
    }
    // Index 0 has gone to the main block above. The loop does not stop at a match, so children
    // sharing a position all get the picture.
    for (const auto& [position, child] : children_)
        if (position == index) child->set_image(image);
}

}  // namespace qel::homeview
