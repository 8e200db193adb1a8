#include "qel_browser/cef_list_value.h"

#include <variant>

namespace UiLib {

struct CefListValue::Item {
    std::variant<std::monostate, bool, int, double, std::wstring, CefListValueRef> value;
};

CefListValueRef CefListValue::Create() {
    return std::make_shared<CefListValue>();
}

size_t CefListValue::GetSize() const {
    return m_items.size();
}

CefValueType CefListValue::GetType(size_t index) const {
    if (index >= m_items.size()) return VTYPE_INVALID;
    switch (m_items[index]->value.index()) {
        case 1:
            return VTYPE_BOOL;
        case 2:
            return VTYPE_INT;
        case 3:
            return VTYPE_DOUBLE;
        case 4:
            return VTYPE_STRING;
        case 5:
            return VTYPE_LIST;
        default:
            return VTYPE_NULL;
    }
}

bool CefListValue::GetBool(size_t index) const {
    if (index >= m_items.size()) return false;
    const bool* b = std::get_if<bool>(&m_items[index]->value);
    return b && *b;
}

int CefListValue::GetInt(size_t index) const {
    if (index >= m_items.size()) return 0;
    const int* i = std::get_if<int>(&m_items[index]->value);
    return i ? *i : 0;
}

double CefListValue::GetDouble(size_t index) const {
    if (index >= m_items.size()) return 0;
    if (const double* d = std::get_if<double>(&m_items[index]->value)) return *d;
    if (const int* i = std::get_if<int>(&m_items[index]->value)) return *i;
    return 0;
}

std::wstring CefListValue::GetString(size_t index) const {
    if (index >= m_items.size()) return {};
    const std::wstring* s = std::get_if<std::wstring>(&m_items[index]->value);
    return s ? *s : std::wstring();
}

CefListValueRef CefListValue::GetList(size_t index) const {
    if (index >= m_items.size()) return nullptr;
    const CefListValueRef* l = std::get_if<CefListValueRef>(&m_items[index]->value);
    return l ? *l : nullptr;
}

bool CefListValue::Place(size_t index, Item item) {
    // A list grows by one at a time: an index past the end would leave holes.
    if (index > m_items.size()) return false;
    auto shared = std::make_shared<Item>(std::move(item));
    if (index == m_items.size()) {
        m_items.push_back(std::move(shared));
    } else {
        m_items[index] = std::move(shared);
    }
    return true;
}

bool CefListValue::SetNull(size_t index) {
    return Place(index, Item{});
}
bool CefListValue::SetBool(size_t index, bool value) {
    return Place(index, Item{value});
}
bool CefListValue::SetInt(size_t index, int value) {
    return Place(index, Item{value});
}
bool CefListValue::SetDouble(size_t index, double value) {
    return Place(index, Item{value});
}
bool CefListValue::SetString(size_t index, const std::wstring& value) {
    return Place(index, Item{value});
}
bool CefListValue::SetList(size_t index, const CefListValueRef& value) {
    if (!value || value.get() == this) return false;
    return Place(index, Item{value});
}

void CefListValue::SetCaller(std::wstring origin, bool mainFrame) {
    m_origin = std::move(origin);
    m_mainFrame = mainFrame;
}

CefScriptReply CefListValue::HoldReply() const {
    return m_hold ? m_hold() : CefScriptReply();
}

void CefListValue::SetHold(std::function<CefScriptReply()> hold) {
    m_hold = std::move(hold);
}

}  // namespace UiLib
