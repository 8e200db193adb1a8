#pragma once

#include "popkit/choose_user_base.h"

namespace qel::popkit {

// The picker opened on one department of the directory: a single tree whose only top-level row
// is that department, expanded; no other source is loaded.
class DepartChooseUserDlg : public ChooseUserDlgBase {
public:
    void set_department(const wchar_t* depart_id) override;
    void DoInitVirtualWnd() override;
};

}  // namespace qel::popkit
