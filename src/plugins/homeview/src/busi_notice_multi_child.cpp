/*
 * Builds one small item of a multi-picture card, with a title and a picture taken from its skin.
 * The caller creates it, hands over title and address with set_target, then calls Display, and may
 * deliver the picture later through set_image.
 */
#include "homeview/busi_notice_multi_child.h"

#include <cwchar>

#include "homeview/face_image.h"
#include "homeview/label_multi.h"
#include "homeview/skin_factory.h"

namespace qel::homeview {

BusiNoticeItemMultiChild* BusiNoticeItemMultiChild::create(UiLib::CPaintManagerUI* manager,
                                                           const wchar_t* skin) {
    BusiNoticeItemMultiChild* child = skin_factory<BusiNoticeItemMultiChild>::create(manager, skin);
    if (!child) return nullptr;
    child->SetAttribute(L"cursor", L"hand");
    // Either control may be missing from the skin: Display returns early without the title label,
    // and a null image_ is passed on to set_face_image.
    child->title_label_ = dynamic_cast<LabelMultiUI*>(child->FindControl(L"title"));
    child->image_ = child->FindControl(L"image");
    return child;
}

UiLib::LPCTSTR BusiNoticeItemMultiChild::GetClass() const {
    return L"BusiNoticeItemMultiChild";
}

UiLib::CControlUI* BusiNoticeItemMultiChild::CreateControl(UiLib::LPCTSTR name) {
    if (!name) return nullptr;
    if (std::wcscmp(name, L"BusiNoticeItemMultiChild") == 0) return new BusiNoticeItemMultiChild;
    if (std::wcscmp(name, L"LabelMultiUI") == 0) return new LabelMultiUI;
    return nullptr;
}

void BusiNoticeItemMultiChild::set_target(std::wstring title, std::wstring url) {
    // Only stores the values; Display must run afterwards for the title to show.
    title_ = std::move(title);
    url_ = std::move(url);
}

void BusiNoticeItemMultiChild::Display() {
    if (!title_label_) return;
    title_label_->SetShowText(title_.c_str(), 4, 0xFF333333, 3);
    title_label_->SetPos(title_label_->GetPos());
}

bool BusiNoticeItemMultiChild::set_image(const wchar_t* image) {
    return set_face_image(image_, image);
}

}  // namespace qel::homeview
