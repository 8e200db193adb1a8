#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "homeview/busi_notice_item_base.h"
#include "homeview/notice_fields.h"

namespace qel::homeview {

class BusiNoticeItemMultiChild;
class busi_notice_block;

// What the bill, single-image and multi-image cards share: the container of the content block
// ("ver_main_layout") and the container of the rows below it ("ver_child_layout").
class busi_notice_list_card : public BusiNoticeItemBase, public UiLib::IDialogBuilderCallback {
public:
    void set_image_failed(int index) override;

    UiLib::CContainerUI* main_list() const { return main_list_; }
    UiLib::CContainerUI* child_list() const { return child_list_; }
    // The content block, once `Display` made it.
    busi_notice_block* block() const;

protected:
    // The new card from `Card`'s skin with its own copy of `notice`; null without a skin.
    template <class Card>
    static Card* create_card(UiLib::CPaintManagerUI* manager, const wchar_t* skin,
                             data::IBizNoticeInfo* notice);
    // Makes the content block from its skin, adds it to the main list and fills it; null (left
    // out) without a notice, a main list or a skin.
    template <class Block>
    busi_notice_block* add_main_item(const wchar_t* owner_class);
    UiLib::CControlUI* create_card_part(UiLib::LPCTSTR name);

    UiLib::CContainerUI* main_list_ = nullptr;
    UiLib::CContainerUI* child_list_ = nullptr;
};

// The bill card (skin "homeview/BusiNoticeItemBill.xml") and the single-image card (skin
// "homeview/BusiNoticeItemSingleImage.xml"): a content block and the link rows of "detailLink".
class busi_notice_link_card : public busi_notice_list_card {
public:
    void set_image(const wchar_t* image, int index) override;
    void set_new_flag(bool flag) override;

protected:
    // `skip_empty_url`: rows without a target are left out (single-image card).
    template <class Block>
    void display_links(const wchar_t* owner_class, bool skip_empty_url);

private:
    void add_links(const std::optional<link_rows>& links);
};

class BusiNoticeItemBill : public busi_notice_link_card {
public:
    static BusiNoticeItemBill* create(UiLib::CPaintManagerUI* manager, const wchar_t* skin,
                                      data::IBizNoticeInfo* notice);
    UiLib::LPCTSTR GetClass() const override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;
    void Display() override;
};

class BusiNoticeItemSingleImage : public busi_notice_link_card {
public:
    static BusiNoticeItemSingleImage* create(UiLib::CPaintManagerUI* manager, const wchar_t* skin,
                                             data::IBizNoticeInfo* notice);
    UiLib::LPCTSTR GetClass() const override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;
    void Display() override;
};

// The multi-image card (skin "homeview/BusiNoticeItemMultiImage.xml"): a content block opening
// the notice's "pointLink" and one child per complete element of "multiContent".
class BusiNoticeItemMultiImage : public busi_notice_list_card {
public:
    static BusiNoticeItemMultiImage* create(UiLib::CPaintManagerUI* manager, const wchar_t* skin,
                                            data::IBizNoticeInfo* notice);
    UiLib::LPCTSTR GetClass() const override;
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;
    void Display() override;
    // Picture 0 to the content block, picture k to the child of the k-th element.
    void set_image(const wchar_t* image, int index) override;

    const std::vector<std::pair<int, BusiNoticeItemMultiChild*>>& children() const { return children_; }

private:
    std::vector<std::pair<int, BusiNoticeItemMultiChild*>> children_;
};

}  // namespace qel::homeview
