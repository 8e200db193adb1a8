#pragma once

#include <map>
#include <memory>

#include "uilib/dui_string.h"
#include "uilib/export.h"
#include "uilib/notify_pump.h"

namespace UiLib {

class CControlUI;
class CPaintManagerUI;
class IMessageFilterUI;
class VirtualWindowBase;
class WindowImplBase;

// A page of a window: a skin built into a named container of the window's tree, with its own
// notify map. Its controls carry its name in sVirtualWnd, so the window's pump hands their
// notifications to this map. A page that is also an IMessageFilterUI sees the window's input
// messages while attached, and one that is an IDialogBuilderCallback makes its skin's unknown tags.
class UILIB_API IVirtualWindow : public CNotifyPump {
public:
    // The page's skin, looked up like a window's.
    virtual CDuiString GetSkinFile() = 0;
    // After the skin was built into its container.
    virtual void DoInitVirtualWnd() {}
    ~IVirtualWindow() override;
    virtual void SetPaintMagager(CPaintManagerUI* manager) { m_pManager = manager; }

    CPaintManagerUI* GetPaintManager() const { return m_pManager; }
    // The window that shows the page, and the host that attached it (null while detached).
    WindowImplBase* GetWindowBase() const { return m_pWindow; }
    VirtualWindowBase* GetVirtualParent() const { return m_pVirtualParent; }
    // The root of the page's controls and the name they carry (empty while detached).
    CControlUI* GetRoot() const { return m_pRoot; }
    const CDuiString& GetVirtualName() const { return m_sVirtualName; }

private:
    friend class VirtualWindowBase;
    CPaintManagerUI* m_pManager = nullptr;
    WindowImplBase* m_pWindow = nullptr;
    VirtualWindowBase* m_pVirtualParent = nullptr;
    CControlUI* m_pRoot = nullptr;
    std::weak_ptr<void> m_rootLife;
    CDuiString m_sVirtualName;
    // Kept from the attach: a page detached by its own destructor can no longer be cast to it.
    IMessageFilterUI* m_pFilter = nullptr;
};

// Attaches pages to the containers of a window; windows and pages that host pages derive from
// it. Pages are registered with the window's pump under their name, so names are unique per
// window. The host does not own its pages: whoever made a page removes and destroys it.
class UILIB_API VirtualWindowBase {
public:
    VirtualWindowBase(CPaintManagerUI* manager, WindowImplBase* window);
    virtual ~VirtualWindowBase();
    VirtualWindowBase(const VirtualWindowBase&) = delete;
    VirtualWindowBase& operator=(const VirtualWindowBase&) = delete;

    // Builds `page`'s skin into the container named `name` at `index` (-1 or beyond the end:
    // appended), names its controls `name` and routes their notifications to the page; then
    // calls DoInitVirtualWnd. Returns the page's root, or null (no such container, name in use,
    // page attached already, skin not built).
    CControlUI* AddVirtualWindow(const CDuiString& name, IVirtualWindow* page, int index = -1);
    // Detaches the page of that name: its routing and filter go and its controls are deleted.
    bool RemoveVirtualWindow(const CDuiString& name);
    bool RemoveVirtualWindow(IVirtualWindow* page);
    IVirtualWindow* GetVirtualWindow(const CDuiString& name) const;

    CPaintManagerUI* GetPaintManager() const { return m_pManager; }
    WindowImplBase* GetParentWindow() const { return m_pWindow; }

private:
    CPaintManagerUI* m_pManager;
    WindowImplBase* m_pWindow;
    std::map<CDuiString, IVirtualWindow*> m_pages;
};

}  // namespace UiLib
