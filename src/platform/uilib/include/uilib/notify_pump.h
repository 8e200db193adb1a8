#pragma once

#include <functional>
#include <map>
#include <vector>

#include "uilib/dui_string.h"
#include "uilib/export.h"
#include "uilib/notify.h"

namespace UiLib {

// Routes notifications through notify maps: per class a table of (notification type, control
// name, handler), searched before the notifier's Notify. A window's pump also routes the
// notifications of its virtual windows' controls (those whose sVirtualWnd names one) to them.
class UILIB_API CNotifyPump {
public:
    // One row: `sMsgType` ("click", "timer" ...), `sCtrlName` (empty: any control) and the
    // handler, called with the object whose map holds the row.
    struct MapEntry {
        CDuiString sMsgType;
        CDuiString sCtrlName;
        std::function<void(CNotifyPump&, TNotifyUI&)> handler;
    };
    // A class's map: its rows, searched first, then its base class's map.
    struct MessageMap {
        const MessageMap* base = nullptr;
        std::vector<MapEntry> entries;
    };
    // A row calling a member function of the class `T` that declares the map.
    template <class T>
    static MapEntry On(LPCTSTR type, LPCTSTR controlName, void (T::*handler)(TNotifyUI&)) {
        return MapEntry{
            CDuiString(type), CDuiString(controlName ? controlName : L""),
            [handler](CNotifyPump& self, TNotifyUI& msg) { (static_cast<T&>(self).*handler)(msg); }};
    }

    CNotifyPump() = default;
    virtual ~CNotifyPump() = default;
    CNotifyPump(const CNotifyPump&) = delete;
    CNotifyPump& operator=(const CNotifyPump&) = delete;

    // The class's notify map (null: none). Overrides return a static map whose base is the
    // base class's GetMessageMap().
    virtual const MessageMap* GetMessageMap() const { return nullptr; }

    // Virtual windows by name; false for an empty name, a null object or a name in use.
    bool AddVirtualWnd(const CDuiString& name, CNotifyPump* object);
    bool RemoveVirtualWnd(const CDuiString& name);
    CNotifyPump* GetVirtualWnd(const CDuiString& name) const;

    // A notification naming a virtual window goes to that window's map first; what it leaves
    // (and every other notification) goes to this object's map. True when a row handled it.
    bool NotifyPump(TNotifyUI& msg);
    // This object's map only: the first row of the right type whose control name is empty or
    // the sender's runs. True when one ran.
    bool LoopDispatch(TNotifyUI& msg);

private:
    std::map<CDuiString, CNotifyPump*> m_virtualWnds;
};

}  // namespace UiLib
