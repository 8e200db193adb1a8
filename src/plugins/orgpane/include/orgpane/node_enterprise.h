#pragma once

#include <cstdint>
#include <string>
#include <uilib/tree_view.h>

#include "framework_ui/event_handlers.h"

namespace UiLib {
class CButtonUI;
class CGifAnimUI;
class CLabelUI;
}  // namespace UiLib

namespace qel::orgpane {

class CTreeEnterpriseUI;

// The top-level row of the directory tree: one enterprise with its name, a loading animation or
// a warning while its data is fetched. It asks the bridge for the enterprise's full data and reads
// the cached enterprise on a short reader thread once the data is there.
class CNodeEnterpriseUI : public UiLib::CTreeNodeUI {
public:
    enum load_state : int32_t { state_loading = 0, state_failed = 1, state_loaded = 3 };

    CNodeEnterpriseUI(uint32_t ent_id, bool highlight, const std::wstring& name);
    ~CNodeEnterpriseUI() override;

    uint32_t ent_id() const { return ent_id_; }
    int32_t load_state() const { return state_; }
    std::wstring name() const;
    void set_name(const std::wstring& name);
    UiLib::CButtonUI* warning() const { return warning_; }
    UiLib::CGifAnimUI* loading() const { return loading_; }

    // Fetches the enterprise's data from the service again.
    void DonwloadEnterprise();
    // Rebuilds from the global data: a reader thread reads the cached enterprise.
    void ReloadAsync();
    // Fills the children on the first expansion.
    void InitRootDepartment();
    // The main panel's page of `state` while this row is the selected one.
    void ShowStatePage(int32_t state);

private:
    CTreeEnterpriseUI* tree() const;
    void show_state(int32_t state);
    void on_enter_full_result(UiLib::EventArgs& args);
    void on_load_enter(UiLib::EventArgs& args);

    uint32_t ent_id_;
    int32_t state_ = state_loading;
    bool filled_ = false;
    UiLib::CLabelUI* name_ = nullptr;
    UiLib::CGifAnimUI* loading_ = nullptr;
    UiLib::CButtonUI* warning_ = nullptr;
    kx::event_handlers handlers_;
};

}  // namespace qel::orgpane
