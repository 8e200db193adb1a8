#pragma once

#include <functional>
#include <string>

#include "uilib/dui_string.h"
#include "uilib/export.h"
#include "uilib/types.h"

namespace UiLib {

// The toolkit's message box. On a desktop it is a modal dialog. Unattended (the offscreen or
// minimal Qt platform, UILIB_UNATTENDED set to anything but "0", or SetUnattendedAnswer) it
// logs caption and text and returns the unattended answer at once. Either way it counts as a
// modal loop (uilib/modal_loop.h) while it is up.
class UILIB_API MessageBoxW {
public:
    enum Buttons { MBB_OK = 1, MBB_OKCANCEL = 2 };
    enum Icon {
        MBI_NONE = 0,
        MBI_ERROR = 1,
        MBI_WARNING = 2,
        MBI_QUESTION = 3,
        MBI_INFORMATION = 4,
        MBI_STOP = 5
    };
    // Answers: the first button, the second button (or the box closed without a choice).
    enum Result { MBR_FIRST = 5, MBR_SECOND = 6 };

    // `defaultButton` 0 or 1 picks the button Enter presses; `flags` are accepted for callers and
    // change nothing yet; empty button texts are the language's (group "uilib", keys
    // "message_box_ok" and "message_box_cancel"), "OK" and "Cancel" where no language is loaded.
    static int Show(HWND owner, LPCTSTR text, LPCTSTR caption, int buttons = MBB_OK, int icon = MBI_NONE,
                    int defaultButton = 0, UINT flags = 0, LPCTSTR firstButtonText = nullptr,
                    LPCTSTR secondButtonText = nullptr);

    // A one-button box of no window, shown once the UI thread comes to it: from any thread, and
    // without waiting (a worker that learnt late of a failure the user had asked about).
    static void ShowLater(std::wstring text, std::wstring caption, int icon = MBI_NONE);

    // Forces unattended mode with `answer`; a negative answer means "the default button's".
    static void SetUnattendedAnswer(int answer);
    static bool IsUnattended();
    // Runs `work` inside every unattended box (this one and MessageCheckBox) before it answers, as
    // events handled while a shown box waits would run; empty for none. UI thread.
    static void SetUnattendedWork(std::function<void()> work);
};

// A question with two answer buttons and a check box under the text ("do not ask again").
// Unattended (as the message box) it logs caption, text and answer and returns the unattended
// answer at once, the check box as set with it.
class UILIB_API MessageCheckBox {
public:
    // Answers: the first button, the second button; MCR_NONE when closed without a choice.
    enum Result { MCR_NONE = 0, MCR_FIRST = 1, MCR_SECOND = 2 };

    // `icon` as MessageBoxW's; `checked` (may be null) gives the check box's first state and
    // receives its last one.
    static int Show(HWND owner, LPCTSTR text, LPCTSTR caption, LPCTSTR checkText, LPCTSTR firstButtonText,
                    LPCTSTR secondButtonText, int icon = MessageBoxW::MBI_NONE, bool* checked = nullptr);

    // The answer (and check box state) given while unattended; MCR_NONE until set.
    static void SetUnattendedAnswer(int answer, bool checked = false);
};

}  // namespace UiLib
