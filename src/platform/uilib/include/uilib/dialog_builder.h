#pragma once

#include <memory>

#include "uilib/dui_string.h"
#include "uilib/export.h"
#include "uilib/types.h"

namespace UiLib {

class CControlUI;
class CPaintManagerUI;

// Makes the controls of skin tags the toolkit does not know; null leaves the tag out.
class UILIB_API IDialogBuilderCallback {
public:
    virtual ~IDialogBuilderCallback() = default;
    virtual CControlUI* CreateControl(LPCTSTR pstrClass) = 0;
};

// Builds a control tree from an XML skin (see docs/uilib.md for the format).
class UILIB_API CDialogBuilder {
public:
    CDialogBuilder();
    ~CDialogBuilder();
    CDialogBuilder(const CDialogBuilder&) = delete;
    CDialogBuilder& operator=(const CDialogBuilder&) = delete;

    // `xml` is a skin file name (resolved with CPaintManagerUI::FindResourceFile) or XML text
    // starting with '<'. The markup is kept, so the overload below can build it again. The
    // window element's fonts go to `manager`, its size too while `manager` holds no controls (see
    // CPaintManagerUI::SetInitSize); with `parent` (a container) the built
    // tree is appended to it. Null when the skin cannot be read or has no control.
    CControlUI* Create(LPCTSTR xml, IDialogBuilderCallback* callback = nullptr,
                       CPaintManagerUI* manager = nullptr, CControlUI* parent = nullptr);
    CControlUI* Create(IDialogBuilderCallback* callback = nullptr, CPaintManagerUI* manager = nullptr,
                       CControlUI* parent = nullptr);

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace UiLib
