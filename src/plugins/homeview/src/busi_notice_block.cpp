/*
 * Builds the main content block of a business notice card, in a full form and in a shorter bill
 * form. A static create loads the skin and finds the controls in it, init hands over the notice
 * and the owning card, and Display then copies the notice's fields into those controls. Parts
 * whose field is empty are left as the skin made them, while form rows and rich lines are made in
 * code from parsed text. A press on the block opens its link and has the card clear its new
 * markers.
 */
#include "homeview/busi_notice_block.h"

#include <QFontMetrics>
#include <cwchar>
#include <uilib/language.h>
#include <uilib/notify.h>

#include "framework/friendly_time.h"
#include "framework/text.h"
#include "homeview/face_image.h"
#include "homeview/label_multi.h"
#include "homeview/notice_fields.h"
#include "homeview/skin_factory.h"
#include "homeview/ui_fonts.h"
#include "homeview/ui_texts.h"
#include "interface/istr.h"
#include "interface/log_interface.h"
#include "interface/notice_interface.h"

namespace qel::homeview {

namespace {

constexpr UiLib::DWORD kTextColour = 0xFF333333;
constexpr UiLib::DWORD kNameColour = 0xFF666666;
// Room for the paper-clip icon and the paddings around the attachment count.
constexpr int kAttachmentExtra = 36;

// The toolkit's labels have no height of their own: a one-line label is as high as its font's line.
UiLib::CLabelUI* one_line_label(UiLib::CContainerUI* parent, const std::wstring& text, int font,
                                UiLib::DWORD colour) {
    // The label joins its parent before its font is set and measured, because control_font is
    // given the label itself.
    auto* label = new UiLib::CLabelUI;
    parent->Add(label);
    label->SetText(text.c_str());
    label->SetFont(font);
    label->SetTextColor(colour);
    label->SetAttribute(L"endellipsis", L"true");
    label->SetFixedHeight(QFontMetrics(control_font(label, font)).lineSpacing());
    return label;
}

// The parts of a block's skin that are the plug-in's own controls.
UiLib::CControlUI* create_block_part(UiLib::LPCTSTR name) {
    // The name is compared without a null check, so both CreateControl methods return early on a
    // null name.
    if (std::wcscmp(name, L"LabelMultiUI") == 0) return new LabelMultiUI;
    if (std::wcscmp(name, L"AutoCalHeightVerUI") == 0) return new CAutoCalHeightVerUI;
    return nullptr;
}

void show(UiLib::CControlUI* control) {
    if (control) control->SetVisible(true);
}

}  // namespace

void busi_notice_block::init(UiLib::CPaintManagerUI* manager, data::IBizNoticeInfo* notice,
                             busi_notice_card* owner) {
    // init must run before Display, which gives up without a notice. keep_notice takes a clone, so
    // the block does not depend on the caller's notice; the owner is used again on a later press
    // and must still exist then.
    set_page_manager(manager);
    keep_notice(notice);
    owner_ = owner;
}

void busi_notice_block::DoInit() {
    BusiNoticeItemBase::DoInit();
    make_pressable(this);
}

void busi_notice_block::DoEvent(UiLib::TEventUI& event) {
    // A press is consumed here and not passed to the base class; other events are. The owner check
    // lets a block without a card still open its link.
    if (!open_when_pressed(event, link_url_))
        BusiNoticeItemBase::DoEvent(event);
    else if (owner_)
        owner_->set_new_flag(false);
}

void busi_notice_block::find_common_parts(const wchar_t* owner_class) {
    owner_class_ = owner_class;
    SetAttribute(L"cursor", L"hand");
    // A part that the skin lacks, or has under another type, ends up null, and the methods that
    // fill these parts test for that.
    title_ = dynamic_cast<LabelMultiUI*>(FindControl(L"title"));
    form_ = dynamic_cast<UiLib::CContainerUI*>(FindControl(L"form"));
    rich_ = dynamic_cast<UiLib::CContainerUI*>(FindControl(L"rich"));
}

void busi_notice_block::show_title(int font) {
    const std::wstring subject = kx::istr_text(ptr_info_->subject);
    // With an empty subject the title keeps the visibility the skin gave it.
    if (!title_ || subject.empty()) return;
    title_->SetShowText(subject.c_str(), font, kTextColour, 2);
    title_->SetPos(title_->GetPos());
    title_->SetVisible(true);
}

void busi_notice_block::add_form_rows() {
    if (!form_) {
        QEL_LOG_ERROR(L"%ls::Display m_vForm is null!", owner_class_);
        return;
    }
    const auto rows = parse_form(kx::istr_text(ptr_info_->form), owner_class_);
    if (!rows) return;
    for (const form_row& row : *rows) {
        auto* line = new CAutoCalHeightHorUI;
        form_->Add(line);
        UiLib::CLabelUI* name = one_line_label(line, row.name, 2, kNameColour);
        name->SetFixedWidth(81);
        auto* value = new LabelMultiUI;
        line->Add(value);
        value->SetPadding(UiLib::RECT{20, 0, 0, 0});
        value->SetFixedWidth(279);
        value->SetShowText(row.value.c_str(), 2, kTextColour, 2);
        // Shown from inside the loop, so a form that parses to no rows leaves the container as it
        // was.
        form_->SetVisible(true);
        form_->SetAttribute(L"cursor", L"hand");
    }
}

void busi_notice_block::add_rich_lines() {
    if (!rich_) {
        QEL_LOG_ERROR(L"%ls::Display m_vRich is null!", owner_class_);
        return;
    }
    const auto lines = parse_rich(kx::istr_text(ptr_info_->rich), owner_class_);
    if (!lines) return;
    for (const rich_line& line : *lines) {
        UiLib::CLabelUI* label = one_line_label(rich_, line.text, line.font, kTextColour);
        if (line.centred) label->SetAttribute(L"align", L"center");
        rich_->SetVisible(true);
    }
}

BusiNoticeItemMain* BusiNoticeItemMain::create(UiLib::CPaintManagerUI* manager, const wchar_t* skin) {
    BusiNoticeItemMain* block = skin_factory<BusiNoticeItemMain>::create(manager, skin);
    if (!block) return nullptr;
    block->find_common_parts(L"BusiNoticeItemMain");
    block->image_ = block->FindControl(L"image");
    return block;
}

UiLib::CControlUI* BusiNoticeItemMain::CreateControl(UiLib::LPCTSTR name) {
    if (!name) return nullptr;
    if (std::wcscmp(name, L"BusiNoticeItemMain") == 0) return new BusiNoticeItemMain;
    return create_block_part(name);
}

void BusiNoticeItemMain::Display() {
    if (!ptr_info_) {
        QEL_LOG_ERROR(L"BusiNoticeItemMain::Display() ptr_info_ is null!");
        return;
    }
    show_title(4);
    const std::wstring enterprise = kx::istr_text(ptr_info_->enterName);
    if (UiLib::CControlUI* ent_name = FindControl(L"ent_name"); ent_name && !enterprise.empty()) {
        ent_name->SetText(enterprise.c_str());
        ent_name->SetVisible(true);
    }
    if (image_ && !kx::istr_text(ptr_info_->imageUrl).empty()) image_->SetVisible(true);
    // A time of zero or less counts as not set. The division brings 1700000000000000 down to
    // 1700000000 before formatting.
    if (UiLib::CControlUI* time = FindControl(L"time"); time && ptr_info_->sendTime > 0) {
        time->SetText(
            kx::utility::format_friendly_time(ptr_info_->sendTime / 1000000, language_text).c_str());
        time->SetVisible(true);
    }
    const std::wstring summary_text = kx::istr_text(ptr_info_->summary);
    if (auto* summary = dynamic_cast<LabelMultiUI*>(FindControl(L"summary"));
        summary && !summary_text.empty()) {
        summary->SetShowText(summary_text.c_str(), 2, kTextColour, 3);
        summary->SetPos(summary->GetPos());
        summary->SetVisible(true);
    }
    add_form_rows();
    add_rich_lines();
    // The footer is shown as soon as either an attachment count or a wanted reply is there, and
    // show accepts a skin without a footer.
    UiLib::CControlUI* footer = FindControl(L"attach_and_feedback");
    const std::wstring count = attachment_count_text(ptr_info_->attachNum);
    if (UiLib::CControlUI* attachment = FindControl(L"attachment"); attachment && !count.empty()) {
        const std::wstring text = kx::utility::fill_text_slots(language_text(L"busi_notice", L"att_num"), {count});
        attachment->SetText(text.c_str());
        // The width follows the text: a text 60 wide gives a control of 96.
        attachment->SetFixedWidth(
            QFontMetrics(control_font(attachment, 0)).horizontalAdvance(QString::fromStdWString(text)) +
            kAttachmentExtra);
        attachment->SetVisible(true);
        show(footer);
    }
    if (UiLib::CControlUI* need_reply = FindControl(L"need_reply");
        need_reply && ptr_info_->feedbackFlag == 1) {
        need_reply->SetVisible(true);
        show(footer);
    }
}

void BusiNoticeItemMain::set_image_failed(int) {
    // The index is not needed here, because the card forwards a failure only for index 0.
    if (image_) image_->SetText(language_text(L"busi_notice", L"image_load_failed").c_str());
}

bool BusiNoticeItemMain::set_face_image(const wchar_t* image) {
    // The qualified name is needed: unqualified, the call would find this member and not the free
    // function.
    return homeview::set_face_image(image_, image);
}

BusiNoticeItemBillMain* BusiNoticeItemBillMain::create(UiLib::CPaintManagerUI* manager, const wchar_t* skin) {
    BusiNoticeItemBillMain* block = skin_factory<BusiNoticeItemBillMain>::create(manager, skin);
    if (block) block->find_common_parts(L"BusiNoticeItemBillMain");
    return block;
}

UiLib::CControlUI* BusiNoticeItemBillMain::CreateControl(UiLib::LPCTSTR name) {
    if (!name) return nullptr;
    if (std::wcscmp(name, L"BusiNoticeItemBillMain") == 0) return new BusiNoticeItemBillMain;
    return create_block_part(name);
}

void BusiNoticeItemBillMain::Display() {
    if (!ptr_info_) {
        QEL_LOG_ERROR(L"BusiNoticeItemBillMain::Display() ptr_info_ is null!");
        return;
    }
    show_title(5);
    // Rich lines and form rows fill separate containers, and each method logs and returns if its
    // own is missing, so neither depends on the other.
    add_rich_lines();
    add_form_rows();
}

// The bill block has no picture: the rule stops at its missing control (and logs it).
bool BusiNoticeItemBillMain::set_face_image(const wchar_t* image) {
    return homeview::set_face_image(nullptr, image);
}

}  // namespace qel::homeview
