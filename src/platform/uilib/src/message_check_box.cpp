/*
 * Asks a question with two captioned buttons and a check box, and tells a press of either button
 * apart from closing the box. Show runs on the UI thread and shares MessageBoxW's test for
 * unattended running and its unattended work, but has an answer and a tick of its own. The tick
 * travels through a local copy and reaches the caller's variable only if the box ran.
 */
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <atomic>

#include "log_line.h"
#include "message_box_icon.h"
#include "ui_thread.h"
#include "uilib/message_box.h"
#include "uilib/modal_loop.h"
#include "uilib/window.h"

namespace UiLib {

namespace {

// Until an answer is set, an unattended box behaves as one that was closed.
std::atomic<int> g_unattended_answer{MessageCheckBox::MCR_NONE};
std::atomic<bool> g_unattended_checked{false};

// Null becomes an empty text, as a std::wstring must not be built from a null pointer.
QString text_of(LPCTSTR text) {
    return QString::fromStdWString(text ? text : L"");
}

int show_dialog(HWND owner, LPCTSTR text, LPCTSTR caption, LPCTSTR checkText, LPCTSTR firstText,
                LPCTSTR secondText, int icon, bool& checked) {
    CWindowWnd* ownerWindow = CWindowWnd::FromHandle(owner);
    QMessageBox box(detail::message_box_icon(icon), text_of(caption), text_of(text), QMessageBox::NoButton,
                    ownerWindow ? ownerWindow->GetWidget() : nullptr);
    QPushButton* first = box.addButton(text_of(firstText), QMessageBox::AcceptRole);
    // Both buttons have the accept role, so the role cannot tell them apart; the answer is found
    // by comparing button pointers.
    QPushButton* second = box.addButton(text_of(secondText), QMessageBox::AcceptRole);
    // Closing the box (Esc, the title bar) must not count as either button.
    QPushButton* none = box.addButton(QMessageBox::Cancel);
    // Hidden from the user, it still serves as the escape button, which QMessageBox presses when
    // the box is closed.
    none->hide();
    box.setEscapeButton(none);
    auto* check = new QCheckBox(text_of(checkText));
    check->setChecked(checked);
    // The box takes ownership of the check box, so its state has to be read before the box goes
    // out of scope.
    box.setCheckBox(check);
    box.setDefaultButton(first);
    // Ended from outside (the client leaving), the box answers as closed.
    const ModalLoop running([&box] { box.reject(); });
    box.exec();
    // Read however the box ended, so a tick made before closing it is reported along with
    // MCR_NONE.
    checked = check->isChecked();
    QAbstractButton* chosen = box.clickedButton();
    return chosen == first    ? MessageCheckBox::MCR_FIRST
           : chosen == second ? MessageCheckBox::MCR_SECOND
                              : MessageCheckBox::MCR_NONE;
}

}  // namespace

int MessageCheckBox::Show(HWND owner, LPCTSTR text, LPCTSTR caption, LPCTSTR checkText,
                          LPCTSTR firstButtonText, LPCTSTR secondButtonText, int icon, bool* checked) {
    int answer = MCR_NONE;
    // A null `checked` starts the box unticked, and the final tick is then dropped.
    bool state = checked && *checked;
    const bool shown = detail::run_on_ui([&] {
        if (!MessageBoxW::IsUnattended()) {
            answer =
                show_dialog(owner, text, caption, checkText, firstButtonText, secondButtonText, icon, state);
            return;
        }
        const ModalLoop loop;
        detail::run_unattended_work();
        answer = g_unattended_answer.load();
        // Replaces the state the caller passed in.
        state = g_unattended_checked.load();
        detail::log_line(std::wstring(L"message check box [") + (caption ? caption : L"") + L"] " +
                         (text ? text : L"") + L" -> " + std::to_wstring(answer) +
                         (state ? L" (checked)" : L""));
    });
    // The caller's `checked` is left untouched here.
    if (!shown) {
        return MCR_NONE;
    }
    if (checked) {
        *checked = state;
    }
    return answer;
}

void MessageCheckBox::SetUnattendedAnswer(int answer, bool checked) {
    // This does not make boxes unattended by itself; MessageBoxW::IsUnattended decides that.
    g_unattended_answer = answer;
    g_unattended_checked = checked;
}

}  // namespace UiLib
