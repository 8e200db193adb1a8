// What other programs (a taskbar, a window manager) read of a window on a real X server: its
// name, its class and its owner.
#include <QWidget>
#include <cerrno>
#include <string>
#include <uitest/ui_driver.h>
#include <xcb/xcb.h>

#include "skin_window.h"

using namespace UiLib;

namespace {

// The text of a window's property as another client reads it.
std::string property_of(xcb_connection_t* connection, xcb_window_t window, xcb_atom_t property) {
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, property, XCB_GET_PROPERTY_TYPE_ANY, 0, 1024), nullptr);
    if (!reply) return "(none)";
    const std::string text(static_cast<const char*>(xcb_get_property_value(reply)),
                           static_cast<size_t>(xcb_get_property_value_length(reply)));
    free(reply);
    return text;
}

}  // namespace

using WindowNameX11Test = UiTest;

// A window made without a title (the phone window is) is shown under the program's own name,
// and every window's class names the program: not the toolkit's library.
TEST_F(WindowNameX11Test, AnUntitledWindowIsNamedAfterTheProgram) {
    SkinWindow window(L"<Window size=\"120,80\"><VerticalLayout/></Window>");
    ASSERT_NE(window.Create(nullptr, L"", 0, 0), nullptr);
    window.ShowWindow();
    const auto id = static_cast<xcb_window_t>(window.GetWidget()->winId());
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    const std::string program = program_invocation_short_name;
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(other, xcb_intern_atom(other, 0, 12, "_NET_WM_NAME"), nullptr);
    ASSERT_NE(atom, nullptr);
    const xcb_atom_t net_name = atom->atom;
    free(atom);
    std::string name;
    EXPECT_TRUE(uitest::pump_until([&] {
        name = property_of(other, id, net_name);
        return name == program;
    })) << name;
    // The class: instance and class names, each ending in a NUL.
    EXPECT_EQ(property_of(other, id, XCB_ATOM_WM_CLASS).find("guicore"), std::string::npos);
    xcb_disconnect(other);
}

// Every window made with an owner tells the window manager so (WM_TRANSIENT_FOR), whatever its
// kind: the manager keeps it above its owner when the owner is raised.
TEST_F(WindowNameX11Test, AnOwnedWindowOfEveryKindNamesItsOwnerToTheWindowManager) {
    SkinWindow owner(L"<Window size=\"300,200\"><VerticalLayout/></Window>");
    ASSERT_NE(owner.Create(nullptr, L"owner", WS_VISIBLE, 0), nullptr);
    const auto owner_id = static_cast<xcb_window_t>(owner.GetWidget()->winId());
    xcb_connection_t* other = xcb_connect(nullptr, nullptr);
    ASSERT_FALSE(xcb_connection_has_error(other));
    for (const DWORD ex_style : {DWORD{0}, DWORD{WS_EX_TOOLWINDOW}, DWORD{WS_EX_TOPMOST}}) {
        SkinWindow owned(L"<Window size=\"100,50\"><VerticalLayout/></Window>");
        ASSERT_NE(owned.Create(owner, L"owned", WS_VISIBLE, ex_style), nullptr);
        const auto id = static_cast<xcb_window_t>(owned.GetWidget()->winId());
        const std::string expected(reinterpret_cast<const char*>(&owner_id), sizeof owner_id);
        std::string transient;
        EXPECT_TRUE(uitest::pump_until([&] {
            transient = property_of(other, id, XCB_ATOM_WM_TRANSIENT_FOR);
            return transient == expected;
        })) << "extended style " << ex_style << ": " << transient.size() << " bytes";
        owned.Close();
        ASSERT_TRUE(uitest::pump_until([&] { return !IsWindow(owned.GetHWND()); }));
    }
    xcb_disconnect(other);
}
