#pragma once

#include <string>
#include <uilib/container.h>
#include <uilib/virtual_window.h>

// Pages of the file-transfer area live in slots of their own: a container named after the page
// is put where the page goes, since the toolkit builds a page into the container of its name.
namespace qel::talkpane {

// Adds a slot named `name` into `into` at `index` (-1: the end) and builds the page in it;
// the page's root, or null (the slot is removed again).
inline UiLib::CControlUI* attach_page(UiLib::VirtualWindowBase& host, UiLib::CContainerUI* into, int index,
                                      const std::wstring& name, UiLib::IVirtualWindow* page) {
    if (!into) return nullptr;
    auto* slot = new UiLib::CVerticalLayoutUI;
    slot->SetName(name.c_str());
    if (!into->AddAt(slot, index < 0 ? into->GetCount() : index)) {
        delete slot;
        return nullptr;
    }
    UiLib::CControlUI* root = host.AddVirtualWindow(name.c_str(), page);
    if (!root) {
        into->Remove(slot);
        return nullptr;
    }
    if (root->GetFixedHeight() > 0) slot->SetFixedHeight(root->GetFixedHeight());
    return root;
}

// Removes the page and its slot.
inline void detach_page(UiLib::VirtualWindowBase& host, UiLib::IVirtualWindow* page) {
    UiLib::CControlUI* root = page ? page->GetRoot() : nullptr;
    UiLib::CControlUI* slot = root ? root->GetParent() : nullptr;
    host.RemoveVirtualWindow(page);
    if (auto* into = slot ? dynamic_cast<UiLib::CContainerUI*>(slot->GetParent()) : nullptr)
        into->Remove(slot);
}

}  // namespace qel::talkpane
