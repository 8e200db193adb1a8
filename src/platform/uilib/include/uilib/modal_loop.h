#pragma once

#include <functional>
#include <memory>

#include "uilib/export.h"

namespace UiLib {

// The toolkit's rule for code that runs a modal loop (a message box, a file dialog) on behalf of
// an object that events handled inside that loop may remove (a conversation closed because its
// group was dissolved, its window closed meanwhile):
// - the code holds a ModalLoop for the loop's duration (the toolkit's message boxes hold one
//   themselves);
// - whoever removes such an object hands its last reference to ReleaseAfterModalLoops, and the
//   closing of a window that may own the dialog to AfterModalLoops: while a modal loop runs they
//   happen only once the last loop returned and its caller went back to the message loop;
// - after the loop returns, the code re-checks that its object is still open before going on.
// A loop that can be ended from outside names how (`end`: a modal window's loop returns as
// cancelled, a box as its second answer) and, for a modal window, the window: a window's Exit
// (the client leaving) ends every other such loop and closes only once they returned.
// UI thread only.
class UILIB_API ModalLoop {
public:
    ModalLoop();
    explicit ModalLoop(std::function<void()> end, const void* window = nullptr);
    ~ModalLoop();
    ModalLoop(const ModalLoop&) = delete;
    ModalLoop& operator=(const ModalLoop&) = delete;

    // A modal loop runs now.
    static bool Running();
    // A loop runs now other than those `window` runs itself (null: any loop).
    static bool RunningBesides(const void* window);
    // Ends every running loop that named how, innermost first, but those of `besides`; each
    // returns once its caller's code gets back to it.
    static void EndAll(const void* besides = nullptr);

private:
    std::function<void()> end_;
    const void* window_;
};

// Runs `dialog`, which makes, runs and ends one of Qt's own modal dialogs (a file dialog), while
// holding a ModalLoop. Qt's file dialog lists folders and loads icons on threads of its own and
// hands their results to the UI thread through Qt's locks, which ThreadSanitizer cannot see (Qt is
// not built with it, and those frames have no symbols to suppress by). Under ThreadSanitizer the
// UI thread's memory accesses inside `dialog` are therefore left out of its view, except in the
// work handed to the UI thread meanwhile (event deliveries, hand-offs), which stays watched.
UILIB_API void RunQtDialog(const std::function<void()>& dialog);

// Runs `work` at once when no modal loop runs, else from the message loop once none runs.
UILIB_API void AfterModalLoops(std::function<void()> work);
// The same, not counting the loops `window` runs itself.
UILIB_API void AfterModalLoopsBesides(const void* window, std::function<void()> work);
// Keeps `object` until then.
UILIB_API void ReleaseAfterModalLoops(std::shared_ptr<void> object);

}  // namespace UiLib
