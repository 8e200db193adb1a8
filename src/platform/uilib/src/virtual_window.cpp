/*
 * Puts pages, each with its own skin, into named containers of a host window and takes them out
 * again. Adding builds the page's controls, links page and parent both ways and registers the page
 * with the window and, if it filters messages, with the paint manager; removing undoes each of
 * these. The parent does not delete pages: whichever side is destroyed first breaks the link.
 */
#include "uilib/virtual_window.h"

#include "log_line.h"
#include "uilib/container.h"
#include "uilib/dialog_builder.h"
#include "uilib/paint_manager.h"
#include "uilib/window_impl_base.h"

namespace UiLib {

IVirtualWindow::~IVirtualWindow() {
    if (m_pVirtualParent) {
        m_pVirtualParent->RemoveVirtualWindow(this);
    }
}

VirtualWindowBase::VirtualWindowBase(CPaintManagerUI* manager, WindowImplBase* window)
    : m_pManager(manager), m_pWindow(window) {}

VirtualWindowBase::~VirtualWindowBase() {
    // Each removal erases its own entry, so the loop restarts from the first one instead of
    // keeping an iterator.
    while (!m_pages.empty()) {
        RemoveVirtualWindow(m_pages.begin()->first);
    }
}

CControlUI* VirtualWindowBase::AddVirtualWindow(const CDuiString& name, IVirtualWindow* page, int index) {
    // A page sits under one parent at a time, and a name the window already knows is refused.
    if (!page || !m_pManager || !m_pWindow || name.IsEmpty() || page->m_pVirtualParent ||
        m_pWindow->GetVirtualWnd(name)) {
        return nullptr;
    }
    auto* container = dynamic_cast<CContainerUI*>(m_pManager->FindControl(name.GetData()));
    if (!container) {
        detail::log_line(L"virtual window " + name.str() + L": no container of that name");
        return nullptr;
    }
    page->SetPaintMagager(m_pManager);
    CDialogBuilder builder;
    CControlUI* root = builder.Create(page->GetSkinFile().GetData(),
                                      dynamic_cast<IDialogBuilderCallback*>(page), m_pManager);
    if (!root) {
        detail::log_line(L"virtual window " + name.str() + L": no skin");
        return nullptr;
    }
    root->SetVirtualWnd(name.GetData());
    // An index out of range appends: with three children, -1 and 7 both become 3.
    container->AddAt(root, index < 0 || index > container->GetCount() ? container->GetCount() : index);
    page->m_pWindow = m_pWindow;
    page->m_pVirtualParent = this;
    page->m_pRoot = root;
    // Lets the removal tell whether the root control still exists before it touches the pointer.
    page->m_rootLife = root->GetLifeToken();
    page->m_sVirtualName = name;
    m_pWindow->AddVirtualWnd(name, page);
    page->m_pFilter = dynamic_cast<IMessageFilterUI*>(page);
    if (page->m_pFilter) {
        m_pManager->AddMessageFilter(page->m_pFilter);
    }
    m_pages.emplace(name, page);
    // Called last, so the page's own set-up finds its root, window and parent in place.
    page->DoInitVirtualWnd();
    return root;
}

bool VirtualWindowBase::RemoveVirtualWindow(const CDuiString& pageName) {
    // A copy: the name may be the page's own key, which goes with its entry below.
    const CDuiString name = pageName;
    auto it = m_pages.find(name);
    if (it == m_pages.end()) {
        return false;
    }
    IVirtualWindow* page = it->second;
    // The entry goes first: a nested removal of the same name then finds nothing and returns
    // false.
    m_pages.erase(it);
    m_pWindow->RemoveVirtualWnd(name);
    if (page->m_pFilter) {
        m_pManager->RemoveMessageFilter(page->m_pFilter);
        page->m_pFilter = nullptr;
    }
    // The controls may have gone with a container removed before.
    if (!page->m_rootLife.expired()) {
        if (auto* parent = dynamic_cast<CContainerUI*>(page->m_pRoot->GetParent())) {
            parent->Remove(page->m_pRoot);
        }
    }
    // With the parent cleared, the page's destructor does not call back here, and the page can be
    // added again.
    page->m_pWindow = nullptr;
    page->m_pVirtualParent = nullptr;
    page->m_pRoot = nullptr;
    page->m_rootLife.reset();
    page->m_sVirtualName = CDuiString();
    return true;
}

bool VirtualWindowBase::RemoveVirtualWindow(IVirtualWindow* page) {
    // A page that belongs to another parent is refused, even if its name exists here too.
    return page && page->m_pVirtualParent == this && RemoveVirtualWindow(CDuiString(page->m_sVirtualName));
}

IVirtualWindow* VirtualWindowBase::GetVirtualWindow(const CDuiString& name) const {
    auto it = m_pages.find(name);
    return it == m_pages.end() ? nullptr : it->second;
}

}  // namespace UiLib
