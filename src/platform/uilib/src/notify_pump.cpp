/*
 * Routes a notification to the first handler whose message type and control name fit, trying a
 * named virtual window before the pump's own maps.
 */
#include "uilib/notify_pump.h"

#include "uilib/control.h"

namespace UiLib {

bool CNotifyPump::AddVirtualWnd(const CDuiString& name, CNotifyPump* object) {
    // A name already taken keeps its first object. The pointer is stored without ownership, so the
    // object has to be removed before it is destroyed.
    if (name.IsEmpty() || !object || m_virtualWnds.count(name)) {
        return false;
    }
    m_virtualWnds.emplace(name, object);
    return true;
}

bool CNotifyPump::RemoveVirtualWnd(const CDuiString& name) {
    return m_virtualWnds.erase(name) > 0;
}

CNotifyPump* CNotifyPump::GetVirtualWnd(const CDuiString& name) const {
    auto it = m_virtualWnds.find(name);
    return it == m_virtualWnds.end() ? nullptr : it->second;
}

bool CNotifyPump::NotifyPump(TNotifyUI& msg) {
    if (!msg.sVirtualWnd.IsEmpty()) {
        // An unknown name, or a target with no fitting handler, falls through to this pump's own
        // maps. The target's LoopDispatch is called, so its own virtual windows are not searched.
        if (CNotifyPump* target = GetVirtualWnd(msg.sVirtualWnd); target && target->LoopDispatch(msg)) {
            return true;
        }
    }
    return LoopDispatch(msg);
}

bool CNotifyPump::LoopDispatch(TNotifyUI& msg) {
    static const CDuiString nobody;
    const CDuiString& sender = msg.pSender ? msg.pSender->GetName() : nobody;
    // The derived class's map comes before its bases, so its entry wins over a base entry for the
    // same message.
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MapEntry& entry : map->entries) {
            // An entry without a control name fits any sender; a notification without a sender
            // fits only such entries.
            if (entry.sMsgType == msg.sType && (entry.sCtrlName.IsEmpty() || entry.sCtrlName == sender) &&
                entry.handler) {
                entry.handler(*this, msg);
                return true;
            }
        }
    }
    return false;
}

}  // namespace UiLib
