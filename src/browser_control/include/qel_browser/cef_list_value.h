#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qel_browser/export.h"

namespace UiLib {

// Kinds of the values a page call carries (the numbering of the engine interface the callers
// were written against).
enum CefValueType {
    VTYPE_INVALID = 0,
    VTYPE_NULL,
    VTYPE_BOOL,
    VTYPE_INT,
    VTYPE_DOUBLE,
    VTYPE_STRING,
    VTYPE_LIST = 8
};

class CefListValue;
using CefListValueRef = std::shared_ptr<CefListValue>;
struct CefScriptRetValue;
// Answers a page call later (CefListValue::HoldReply).
using CefScriptReply = std::function<void(const CefScriptRetValue& result)>;

// The argument list of a page call: strings, ints, bools, doubles (also dates, as seconds since
// the epoch) and nested lists, in the page's order. It also tells who called: the calling
// frame's origin and whether it is the top frame.
class QEL_BROWSER_API CefListValue {
public:
    static CefListValueRef Create();

    size_t GetSize() const;
    CefValueType GetType(size_t index) const;
    bool GetBool(size_t index) const;
    int GetInt(size_t index) const;
    double GetDouble(size_t index) const;  // an int reads as a double too
    std::wstring GetString(size_t index) const;
    CefListValueRef GetList(size_t index) const;

    bool SetNull(size_t index);
    bool SetBool(size_t index, bool value);
    bool SetInt(size_t index, int value);
    bool SetDouble(size_t index, double value);
    bool SetString(size_t index, const std::wstring& value);
    bool SetList(size_t index, const CefListValueRef& value);

    const std::wstring& GetCallerOrigin() const { return m_origin; }
    bool IsCallerMainFrame() const { return m_mainFrame; }
    void SetCaller(std::wstring origin, bool mainFrame);

    // Called inside a page function: keeps the call open. The function's result record is then
    // dropped, and the reply answers the page once, later, on the UI thread (an answer after the
    // page closed goes nowhere). Empty for a list that belongs to no page call.
    CefScriptReply HoldReply() const;
    void SetHold(std::function<CefScriptReply()> hold);

    struct Item;

private:
    bool Place(size_t index, Item item);

    std::vector<std::shared_ptr<Item>> m_items;
    std::wstring m_origin;
    bool m_mainFrame = false;
    std::function<CefScriptReply()> m_hold;
};

// The result a page-callable function fills; only the field `type` names counts
// (0 none, 1 bool, 2 int, 3 string, 4 double).
struct QEL_BROWSER_API CefScriptRetValue {
    bool bValue = false;
    int iValue = 0;
    std::wstring strValue;
    double dValue = 0;
    int type = 0;
};

}  // namespace UiLib
