#pragma once

#include <memory>
#include <string>
#include <thread>

#include "mirvo_update/client_processes.h"
#include "mirvo_update/update_state.h"
#include "uilib/event_center.h"
#include "uilib/window_impl_base.h"

namespace UiLib {
class CControlUI;
class CProgressUI;
}  // namespace UiLib

namespace mirvo_update {

// The updater's only window: shows the run's step and percent, runs the update on a worker and
// ends the run by the status it reached. Other processes reach it as "mirvo_update"; any
// WM_COPYDATA brings it to the front.
class dlg_main : public UiLib::WindowImplBase {
public:
    static constexpr UiLib::UINT_PTR kDisplayTimer = 200;
    static constexpr UiLib::UINT kDisplayPeriodMs = 100;

    // `quit_when_gone`: the program's loop ends with the window.
    dlg_main(std::wstring install_folder, std::wstring product, wait_timing timing = {},
             bool quit_when_gone = true);
    ~dlg_main() override;

    UiLib::LPCTSTR GetWindowClassName() const override { return L"mirvo_update"; }
    void InitWindow() override;
    UiLib::LRESULT HandleMessage(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam) override;
    UiLib::LRESULT MessageHandler(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam,
                                  bool& handled) override;
    void OnFinalMessage(UiLib::HWND window) override;

    const update_state& state() const { return state_; }
    // The window's title: the product name and "正在升级".
    std::wstring caption() const;

protected:
    UiLib::CDuiString GetSkinFolder() override { return L"MirvoSkins/"; }
    UiLib::CDuiString GetSkinFile() override { return L"main/dlg_main.xml"; }
    // Refused while the worker runs: its state must outlive it.
    UiLib::LRESULT OnClose(UiLib::UINT message, UiLib::WPARAM wparam, UiLib::LPARAM lparam,
                           bool& handled) override;

private:
    void display();
    void on_succ();
    void on_fail();
    void on_exist();
    void remove_events();

    const std::wstring install_folder_;
    const std::wstring product_;
    const wait_timing timing_;
    const bool quit_when_gone_;
    update_state state_;
    std::thread worker_;
    UiLib::CControlUI* lab_logo_ = nullptr;
    UiLib::CControlUI* lab_caption_ = nullptr;
    UiLib::CControlUI* update_status_ = nullptr;
    UiLib::CControlUI* percent_ = nullptr;
    UiLib::CProgressUI* progress_file_ = nullptr;
    std::unique_ptr<UiLib::EventHandler> succ_handler_;
    std::unique_ptr<UiLib::EventHandler> fail_handler_;
    std::unique_ptr<UiLib::EventHandler> exist_handler_;
};

// The program: [install folder, product name]; fewer arguments end it at once. Always 0.
int run_updater(int argc, char** argv);

}  // namespace mirvo_update
