/*
 * Shows a one- or two-button question and gives back which answer was chosen, either from a real
 * QMessageBox or, when unattended, without opening a window. Show carries the work to the UI
 * thread, and IsUnattended picks the path there. The unattended path runs the work set beforehand,
 * takes the forced or default answer and logs it. Both paths hold a ModalLoop, so work waiting for
 * modal loops waits for either kind.
 */
#include "uilib/message_box.h"

#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <atomic>
#include <cstdlib>
#include <cstring>

#include "log_line.h"
#include "message_box_icon.h"
#include "ui_thread.h"
#include "uilib/dispatcher.h"
#include "uilib/language.h"
#include "uilib/modal_loop.h"
#include "uilib/window.h"

namespace UiLib {

namespace {

// Below zero: no forced answer (the default button's answer when unattended).
std::atomic<int> g_forced_answer{-1};
// Kept apart from the answer, so that a negative answer still makes boxes unattended while leaving
// the choice to the default button.
std::atomic<bool> g_forced{false};
// UI thread only.
std::function<void()> g_unattended_work;

bool unattended_by_environment() {
    const char* flag = std::getenv("UILIB_UNATTENDED");
    // An empty value or "0" counts as not set; the platform check below can still make the box
    // unattended.
    if (flag && *flag && std::strcmp(flag, "0") != 0) {
        return true;
    }
    QString platform = QGuiApplication::platformName();
    return platform == "offscreen" || platform == "minimal";
}

// A button the caller gave no text reads as the interface's language has it (group "uilib" of the
// language files); only a program that loaded no language falls back to English.
QString button_text(LPCTSTR text, LPCTSTR languageKey, const char* fallback) {
    if (text && *text) return QString::fromStdWString(text);
    // Looked up at each call, so a box shown after a language change has the new words.
    const CDuiString translated = CLanguageUI::GetString(L"uilib", languageKey);
    return translated.IsEmpty() ? QString(fallback) : QString::fromStdWString(translated.str());
}

int show_dialog(HWND owner, LPCTSTR text, LPCTSTR caption, int buttons, int icon, int defaultButton,
                LPCTSTR firstText, LPCTSTR secondText) {
    CWindowWnd* ownerWindow = CWindowWnd::FromHandle(owner);
    QMessageBox box(detail::message_box_icon(icon), QString::fromStdWString(caption ? caption : L""),
                    QString::fromStdWString(text ? text : L""), QMessageBox::NoButton,
                    ownerWindow ? ownerWindow->GetWidget() : nullptr);
    QPushButton* first =
        box.addButton(button_text(firstText, L"message_box_ok", "OK"), QMessageBox::AcceptRole);
    // Stays null for a one-button box, which the default button choice below has to allow for.
    QPushButton* second =
        buttons == MessageBoxW::MBB_OKCANCEL
            ? box.addButton(button_text(secondText, L"message_box_cancel", "Cancel"), QMessageBox::RejectRole)
            : nullptr;
    // A default of 1 on a box with only OK falls back to the first button.
    box.setDefaultButton(defaultButton == 1 && second ? second : first);
    // Ended from outside (the client leaving), the box answers with its second answer.
    const ModalLoop running([&box] { box.reject(); });
    box.exec();
    // A box ended by reject has no clicked button, so it gives MBR_SECOND even when it has only
    // the first button.
    return box.clickedButton() == first ? MessageBoxW::MBR_FIRST : MessageBoxW::MBR_SECOND;
}

}  // namespace

void MessageBoxW::ShowLater(std::wstring text, std::wstring caption, int icon) {
    // The strings move into the posted work because the caller's own may be gone when it runs.
    // Nobody waits for the answer, so it is dropped.
    Dispatcher::Post([text = std::move(text), caption = std::move(caption), icon] {
        Show(nullptr, text.c_str(), caption.c_str(), MBB_OK, icon);
    });
}

int MessageBoxW::Show(HWND owner, LPCTSTR text, LPCTSTR caption, int buttons, int icon, int defaultButton,
                      UINT, LPCTSTR firstButtonText, LPCTSTR secondButtonText) {
    int answer = MBR_SECOND;
    // The work borrows the caller's pointers and writes `answer` by reference, so it has to finish
    // before run_on_ui returns.
    bool shown = detail::run_on_ui([&] {
        if (!IsUnattended()) {
            answer = show_dialog(owner, text, caption, buttons, icon, defaultButton, firstButtonText,
                                 secondButtonText);
            return;
        }
        const ModalLoop loop;
        detail::run_unattended_work();
        // Read after the unattended work, which may itself set the answer for this box.
        int forced = g_forced_answer.load();
        // With nothing forced (-1), a default of 1 on an OK/Cancel box gives MBR_SECOND; the same
        // default on an OK box gives MBR_FIRST. A forced value is passed on as it is, without a
        // check against the buttons.
        answer =
            forced >= 0 ? forced : (defaultButton == 1 && buttons == MBB_OKCANCEL ? MBR_SECOND : MBR_FIRST);
        // The owner it would stand over, as a dialog would.
        const CWindowWnd* ownerWindow = CWindowWnd::FromHandle(owner);
        const LPCTSTR ownerClass = ownerWindow ? ownerWindow->GetWindowClassName() : nullptr;
        detail::log_line(std::wstring(L"message box [") + (caption ? caption : L"") + L"] " +
                         (text ? text : L"") + L" -> " + std::to_wstring(answer) +
                         (ownerClass ? std::wstring(L" over ") + ownerClass : std::wstring()));
    });
    // When the work could not run on the UI thread, the caller gets the declining answer.
    return shown ? answer : MBR_SECOND;
}

void MessageBoxW::SetUnattendedAnswer(int answer) {
    // Stored before the flag, so a thread that sees the flag set also finds this answer.
    g_forced_answer = answer;
    g_forced = true;
}

bool MessageBoxW::IsUnattended() {
    return g_forced || unattended_by_environment();
}

void MessageBoxW::SetUnattendedWork(std::function<void()> work) {
    g_unattended_work = std::move(work);
}

namespace detail {

void run_unattended_work() {
    // A copy: the work may set another.
    if (const std::function<void()> work = g_unattended_work) work();
}

QMessageBox::Icon message_box_icon(int icon) {
    switch (icon) {
        case MessageBoxW::MBI_ERROR:
        case MessageBoxW::MBI_STOP:
            return QMessageBox::Critical;
        case MessageBoxW::MBI_WARNING:
            return QMessageBox::Warning;
        case MessageBoxW::MBI_QUESTION:
            return QMessageBox::Question;
        case MessageBoxW::MBI_INFORMATION:
            return QMessageBox::Information;
        default:
            return QMessageBox::NoIcon;
    }
}

}  // namespace detail

}  // namespace UiLib
