#include "number_event.h"

#include <memory>

#include "interface/istr.h"

namespace qel::callpad {

bool post_number_event(UiLib::EventCenter& events, int32_t event, const wchar_t* number, intptr_t lparam) {
    std::shared_ptr<kx::istr> text(new kx::str_impl(number ? number : L""), [](kx::istr* held) { held->release(); });
    const auto wparam = UiLib::WPARAM(text.get());
    return events.PostEvent(UiLib::UINT(event), wparam, UiLib::LPARAM(lparam), std::move(text));
}

std::wstring number_of(const UiLib::EventArgs& args) {
    auto* text = reinterpret_cast<kx::istr*>(args.wParam);
    return text && text->c_str() ? text->c_str() : L"";
}

}  // namespace qel::callpad
