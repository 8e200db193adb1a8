#pragma once

#include <cstdint>
#include <string>
#include <uilib/dialog_builder.h>
#include <uilib/tile_layout.h>
#include <uilib/virtual_window.h>

namespace qel::homeview {

// Kinds of command target.
enum command_kind : int32_t { command_user = 0, command_department_kind = 2, command_tribe_kind = 3 };

// The row of command buttons of a summary page: a page of its own on the deployment's command
// skin (data folder "ui_manager/"), holding the target the buttons act on: its kind, id and one
// number (the enterprise id of a department).
class command_base : public UiLib::IVirtualWindow, public UiLib::IDialogBuilderCallback {
public:
    explicit command_base(int32_t kind) : kind_(kind) {}

    UiLib::CDuiString GetSkinFile() override;
    void DoInitVirtualWnd() override { InitWindow(); }
    virtual void InitWindow() {}
    // "CommandLayout" and "CommandButton" of the command skins.
    UiLib::CControlUI* CreateControl(UiLib::LPCTSTR name) override;

    void set_kind(int32_t kind) { kind_ = kind; }
    int32_t get_kind() const { return kind_; }
    std::wstring get_id() const { return id_; }
    int32_t get_param() const { return param_; }
    // A null id stores an empty one.
    void set_target(int32_t param, const wchar_t* id);

protected:
    // The kind's skin file in "ui_manager/".
    virtual const wchar_t* skin_name() const = 0;

private:
    int32_t kind_;
    std::wstring id_;
    int32_t param_ = 0;
};

class command_single : public command_base {
public:
    command_single() : command_base(command_user) {}

protected:
    const wchar_t* skin_name() const override { return L"command_single.xml"; }
};

class command_tribe : public command_base {
public:
    command_tribe() : command_base(command_tribe_kind) {}

protected:
    const wchar_t* skin_name() const override { return L"command_tribe.xml"; }
};

class command_department : public command_base {
public:
    command_department() : command_base(command_department_kind) {}
    void InitWindow() override;
    // Shows or hides the group-chat button "cmd_btn_im"; the other buttons of "cmd_layout_dep"
    // fill its one row either way.
    void show_im_button(bool show);

protected:
    const wchar_t* skin_name() const override { return L"command_department.xml"; }

private:
    UiLib::CTileLayoutUI* layout_ = nullptr;
    UiLib::CControlUI* im_button_ = nullptr;
};

// The "ui_manager/" folder of the host's data folder, where command skins, menus and image
// strips lie.
std::wstring ui_manager_folder();

}  // namespace qel::homeview
