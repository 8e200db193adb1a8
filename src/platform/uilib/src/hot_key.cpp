/*
 * A field that records a key combination: a key press while it is enabled replaces the stored
 * modifiers and key, and the text shows them in words. Typing and setting from code both go
 * through SetHotKey, which keeps the pair and the text in step. Key 0 stands for no hot key and
 * shows as empty text. Nothing is registered with the system here.
 */
#include "uilib/hot_key.h"

#include <map>

#include "uilib/notify.h"

namespace UiLib {

namespace {

constexpr DWORD kFieldBackground = 0xFFFFFFFF;
constexpr int kSidePadding = 4;

// Modifier and lock keys do not make a combination by themselves; DoEvent ignores them and waits
// for the key that follows.
bool is_modifier_key(UINT key) {
    return key == VK_SHIFT || key == VK_CONTROL || key == VK_MENU || key == VK_LWIN || key == VK_LWIN + 1 ||
           key == VK_CAPITAL || key == VK_NUMLOCK || key == VK_SCROLL;
}

// Letters and digits have their character as key code. Function and number pad keys are counted
// from the start of their range, so VK_F1 + 4 gives "F5". A key without a name still gets a text,
// such as "Key 255".
std::wstring key_name(UINT key) {
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9')) {
        return std::wstring(1, static_cast<wchar_t>(key));
    }
    if (key >= VK_F1 && key < VK_F1 + 24) {
        return L"F" + std::to_wstring(key - VK_F1 + 1);
    }
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD0 + 9) {
        return L"Num " + std::to_wstring(key - VK_NUMPAD0);
    }
    static const std::map<UINT, std::wstring> names = {
        {VK_BACK, L"Backspace"}, {VK_TAB, L"Tab"},       {VK_RETURN, L"Enter"},   {VK_PAUSE, L"Pause"},
        {VK_ESCAPE, L"Esc"},     {VK_SPACE, L"Space"},   {VK_PRIOR, L"Page Up"},  {VK_NEXT, L"Page Down"},
        {VK_END, L"End"},        {VK_HOME, L"Home"},     {VK_LEFT, L"Left"},      {VK_UP, L"Up"},
        {VK_RIGHT, L"Right"},    {VK_DOWN, L"Down"},     {VK_SNAPSHOT, L"Print"}, {VK_INSERT, L"Insert"},
        {VK_DELETE, L"Delete"},  {VK_APPS, L"Menu"},     {VK_MULTIPLY, L"Num *"}, {VK_ADD, L"Num +"},
        {VK_SUBTRACT, L"Num -"}, {VK_DECIMAL, L"Num ."}, {VK_DIVIDE, L"Num /"},   {VK_OEM_1, L";"},
        {VK_OEM_PLUS, L"="},     {VK_OEM_COMMA, L","},   {VK_OEM_MINUS, L"-"},    {VK_OEM_PERIOD, L"."},
        {VK_OEM_2, L"/"},        {VK_OEM_3, L"`"},       {VK_OEM_4, L"["},        {VK_OEM_5, L"\\"},
        {VK_OEM_6, L"]"},        {VK_OEM_7, L"'"},
    };
    auto it = names.find(key);
    return it != names.end() ? it->second : L"Key " + std::to_wstring(key);
}

}  // namespace

CHotKeyUI::CHotKeyUI() {
    m_dwBkColor = kFieldBackground;
    m_rcTextPadding = RECT{kSidePadding, 0, kSidePadding, 0};
}

LPCTSTR CHotKeyUI::GetClass() const {
    return L"HotKeyUI";
}

// The order is fixed whatever the order of pressing: Alt, then Ctrl, then K reads "Ctrl + Alt +
// K".
CDuiString CHotKeyUI::GetKeyString(UINT modifiers, UINT virtualKey) {
    if (virtualKey == 0) {
        return CDuiString();
    }
    std::wstring text;
    for (const auto& [bit, name] : {std::pair{HOTKEYF_CONTROL, L"Ctrl"}, std::pair{HOTKEYF_SHIFT, L"Shift"},
                                    std::pair{HOTKEYF_ALT, L"Alt"}}) {
        if (modifiers & bit) {
            text += name;
            text += L" + ";
        }
    }
    return CDuiString(text + key_name(virtualKey));
}

void CHotKeyUI::SetHotKey(UINT modifiers, UINT virtualKey) {
    // Without a key the modifiers are dropped as well, so an empty field has a single form;
    // unknown modifier bits are removed.
    m_modifiers = virtualKey ? modifiers & (HOTKEYF_ALT | HOTKEYF_CONTROL | HOTKEYF_SHIFT) : 0;
    m_key = virtualKey;
    SetText(GetKeyString(m_modifiers, m_key).GetData());
}

void CHotKeyUI::DoEvent(TEventUI& event) {
    // A disabled field leaves its key presses to the label; an enabled one consumes them all, Tab
    // and Enter included.
    if (event.Type != UIEVENT_KEYDOWN || !IsEnabled()) {
        CLabelUI::DoEvent(event);
        return;
    }
    const UINT key = event.chKey;
    if (is_modifier_key(key)) {
        return;
    }
    // The event's key state and the stored hot key use different bits, so each modifier is
    // translated by itself.
    const UINT modifiers = ((event.wKeyState & MK_ALT) ? HOTKEYF_ALT : 0) |
                           ((event.wKeyState & MK_CONTROL) ? HOTKEYF_CONTROL : 0) |
                           ((event.wKeyState & MK_SHIFT) ? HOTKEYF_SHIFT : 0);
    // Backspace or Delete alone empties the field, so neither can be recorded without a modifier;
    // Ctrl+Delete is recorded as usual.
    if (modifiers == 0 && (key == VK_BACK || key == VK_DELETE)) {
        SetHotKey(0, 0);
        return;
    }
    SetHotKey(modifiers, key);
}

}  // namespace UiLib
