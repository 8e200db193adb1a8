#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <atomic>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <uitest/ui_driver.h>
#include <unistd.h>
#include <utility>
#include <vector>

#include "skin_window.h"

using namespace UiLib;

namespace {

const wchar_t* kPlain = L"<Window size=\"100,50\"><VerticalLayout/></Window>";

// Waits until the thread sleeps (e.g. a sender blocked until its queued work ran or was
// dropped) or has ended.
void wait_until_asleep(pid_t tid) {
    const std::string path = "/proc/self/task/" + std::to_string(tid) + "/stat";
    for (;;) {
        std::ifstream file(path);
        if (!file) {
            return;
        }
        std::string stat((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        // The state follows the command name, which is in parentheses and may hold any character.
        size_t end = stat.rfind(") ");
        if (end != std::string::npos && end + 2 < stat.size() && stat[end + 2] == 'S') {
            return;
        }
        std::this_thread::yield();
    }
}

// Counts its paints (with `reached_only`, those whose area reaches it); runs
// `during_next_paint` in the next one.
class PaintCount : public CControlUI {
public:
    explicit PaintCount(int& count, bool reached_only = false) : count_(count), reached_only_(reached_only) {}
    void DoPaint(QPainter&, const RECT& rcPaint) override {
        const RECT& at = GetPos();
        if (reached_only_ && (rcPaint.right <= at.left || rcPaint.left >= at.right || rcPaint.bottom <= at.top ||
                              rcPaint.top >= at.bottom))
            return;
        ++count_;
        if (during_next_paint) std::exchange(during_next_paint, nullptr)();
    }
    std::function<void()> during_next_paint;

private:
    int& count_;
    bool reached_only_;
};

// Styles itself when first placed, as a tree row styles its check box: it asks its parent for a
// layout while the parent lays it out.
class StyledWhenPlaced : public CControlUI {
public:
    void SetPos(RECT rc) override {
        if (!styled_) {
            styled_ = true;
            SetPadding(RECT{2, 2, 0, 0});
        }
        CControlUI::SetPos(rc);
    }

private:
    bool styled_ = false;
};

}  // namespace

using WindowTest = UiTest;

// Asks to repaint reach Qt once until the window is painted: every ask made after a paint (by
// Qt's loop or a grab), a resize or a hide and show repaints the window again.
TEST_F(WindowTest, EveryAskToRepaintAfterAPaintRepaintsTheWindow) {
    SkinWindow window(kPlain);
    window.open();
    int paints = 0;
    CPaintManagerUI& manager = window.GetPaintManager();
    static_cast<CContainerUI*>(manager.GetRoot())->Add(new PaintCount(paints));
    window.ShowWindow();
    ASSERT_TRUE(uitest::pump_until([&] { return paints > 0; }));
    const struct {
        const char* name;
        std::function<void()> ask;
    } steps[] = {
        {"all, twice", [&] { manager.Invalidate(); manager.Invalidate(); }},
        {"a part", [&] { manager.Invalidate(RECT{0, 0, 10, 10}); }},
        {"all, after a grab of an asked window", [&] {
             manager.Invalidate();
             uitest::grab(window);
             manager.Invalidate();
         }},
        {"all, after a resize", [&] {
             manager.Invalidate();
             window.GetWidget()->resize(120, 60);
             manager.Invalidate(RECT{0, 0, 10, 10});
         }},
        {"all, while hidden, then shown", [&] {
             manager.Invalidate();
             window.ShowWindow(false);
             manager.Invalidate();
             window.ShowWindow(true);
         }},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(uitest::pump_paints());
        const int before = paints;
        step.ask();
        const int asked = paints;  // a grab paints at once
        EXPECT_TRUE(uitest::pump_until([&] { return paints > asked; }, 2000)) << "painted " << paints - before;
        // Once painted, a new ask repaints again.
        const int painted = paints;
        manager.Invalidate(RECT{0, 0, 10, 10});
        EXPECT_TRUE(uitest::pump_until([&] { return paints > painted; }, 2000));
    }
}

// A layout made by a paint of the whole window is shown by that paint: it asks for no second
// one. A paint of a part lays out what may move anywhere, so it asks for a paint of all.
TEST_F(WindowTest, APaintThatLaysOutTheWindowIsRepeatedOnlyWhenItPaintedAPart) {
    SkinWindow window(kPlain);
    window.open();
    int paints = 0;
    CPaintManagerUI& manager = window.GetPaintManager();
    auto* counter = new PaintCount(paints);
    static_cast<CContainerUI*>(manager.GetRoot())->Add(counter);
    window.ShowWindow();
    ASSERT_TRUE(uitest::pump_until([&] { return paints > 0; }));
    const struct {
        const char* name;
        std::function<void()> ask;
        int paints;
    } steps[] = {
        {"a layout", [&] { counter->NeedUpdate(); }, 1},
        {"a layout, then a part", [&] {
             counter->NeedUpdate();
             manager.Invalidate(RECT{0, 0, 10, 10});
         }, 1},
        // Asked for while a paint was under way (such asks reach no one), then a part is asked.
        {"a layout left from a paint, then a part", [&] {
             counter->during_next_paint = [&] { counter->NeedUpdate(); };
             manager.Invalidate(RECT{0, 0, 10, 10});
             const int now = paints;
             ASSERT_TRUE(uitest::pump_until([&] { return paints > now; }, 2000));
             manager.Invalidate(RECT{0, 0, 10, 10});
         }, 2},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        ASSERT_TRUE(uitest::pump_paints());
        step.ask();
        const int asked = paints;
        ASSERT_TRUE(uitest::pump_until([&] { return paints > asked; }, 2000));
        ASSERT_TRUE(uitest::pump_paints());
        EXPECT_EQ(paints - asked, step.paints);
    }
}

// What controls ask for while a paint lays them out is laid out and repainted by the next paint,
// and only that part: a control beside them is not painted again.
TEST_F(WindowTest, WhatControlsAskWhileLaidOutIsThePartTheNextPaintRepaints) {
    SkinWindow window(kPlain);
    window.open();
    CPaintManagerUI& manager = window.GetPaintManager();
    auto* root = static_cast<CContainerUI*>(manager.GetRoot());
    int reached = 0;
    auto* counter = new PaintCount(reached, true);
    root->Add(counter);
    window.ShowWindow();
    ASSERT_TRUE(uitest::pump_paints());
    ASSERT_GT(reached, 0);
    const int before = reached;
    auto* beside = new CHorizontalLayoutUI;
    beside->SetFixedHeight(10);
    auto* styled = new StyledWhenPlaced;
    beside->Add(styled);
    root->AddAt(beside, 0);
    ASSERT_TRUE(uitest::pump_paints());
    EXPECT_EQ(reached - before, 1);
    EXPECT_EQ(styled->GetPos().left, beside->GetPos().left + 2) << "laid out with its new padding";
}

TEST_F(WindowTest, TimerFiresOnTheUiThreadUntilKilled) {
    SkinWindow window(kPlain);
    HWND hwnd = window.open();
    const std::thread::id ui = std::this_thread::get_id();
    int fired = 0;
    bool allOnUi = true;
    int sentinel = 0;
    window.on_message = [&](UINT msg, WPARAM wParam, LPARAM, bool& handled) -> LRESULT {
        handled = msg == WM_TIMER && (wParam == 7 || wParam == 8);
        if (handled && wParam == 8) ++sentinel;
        if (handled && wParam == 7) {
            ++fired;
            allOnUi = allOnUi && std::this_thread::get_id() == ui;
        }
        return 0;
    };
    ASSERT_TRUE(SetTimer(hwnd, 7, 5));
    ASSERT_TRUE(uitest::pump_until([&] { return fired >= 3; }));
    EXPECT_TRUE(KillTimer(hwnd, 7));
    int afterKill = fired;
    // A timer of the same period set after the kill: the killed one would have fired before its
    // second tick.
    ASSERT_TRUE(SetTimer(hwnd, 8, 5));
    ASSERT_TRUE(uitest::pump_until([&] { return sentinel >= 2; }));
    EXPECT_TRUE(KillTimer(hwnd, 8));
    EXPECT_EQ(fired, afterKill);
    EXPECT_TRUE(allOnUi);
    EXPECT_FALSE(KillTimer(hwnd, 7));
    // Qt counts in an int: a longer period would be taken as another one, or never end.
    EXPECT_FALSE(SetTimer(hwnd, 8, 0x80000000u));
    EXPECT_FALSE(KillTimer(hwnd, 8));
}

TEST_F(WindowTest, MessagesFromAWorkerArriveInOrderAndSendReturnsTheResult) {
    SkinWindow window(kPlain);
    HWND hwnd = window.open();
    std::vector<std::pair<WPARAM, LPARAM>> posted;
    window.on_message = [&](UINT msg, WPARAM wParam, LPARAM lParam, bool& handled) -> LRESULT {
        handled = msg == WM_USER + 1 || msg == WM_USER + 2;
        if (msg == WM_USER + 1) {
            posted.emplace_back(wParam, lParam);
        }
        return msg == WM_USER + 2 ? static_cast<LRESULT>(wParam) * 2 : 0;
    };
    std::atomic<bool> finished{false};
    LRESULT sent = 0;
    std::thread worker([&] {
        for (int i = 0; i < 10; ++i) {
            PostMessage(hwnd, WM_USER + 1, static_cast<WPARAM>(i), -i);
        }
        sent = SendMessage(hwnd, WM_USER + 2, 21);
        finished = true;
    });
    ASSERT_TRUE(uitest::pump_until([&] { return finished.load(); }));
    worker.join();
    EXPECT_EQ(sent, 42);
    ASSERT_EQ(posted.size(), 10u);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(posted[static_cast<size_t>(i)],
                  std::make_pair(static_cast<WPARAM>(i), static_cast<LPARAM>(-i)));
    }
}

TEST_F(WindowTest, ClosedWindowLeavesTheRegistryAndDropsLaterMessages) {
    SkinWindow window(kPlain);
    HWND hwnd = window.open();
    EXPECT_EQ(FindWindow(L"test_skin_window"), hwnd);
    EXPECT_EQ(CWindowWnd::FromHandle(hwnd), &window);

    window.Close(3);
    ASSERT_TRUE(uitest::pump_until([&] { return window.finished; }));
    EXPECT_FALSE(IsWindow(hwnd));
    EXPECT_EQ(FindWindow(L"test_skin_window"), nullptr);
    EXPECT_EQ(window.GetHWND(), nullptr);
    EXPECT_FALSE(PostMessage(hwnd, WM_USER));
    EXPECT_EQ(SendMessage(hwnd, WM_USER), 0);
}

TEST_F(WindowTest, TheWindowsCursorIsSetOverALiveWindowOnly) {
    SkinWindow window(kPlain);
    HWND hwnd = window.open();
    ASSERT_TRUE(SetWindowCursor(hwnd, CursorShape::hand));
    EXPECT_EQ(window.GetWidget()->cursor().shape(), Qt::PointingHandCursor);
    ASSERT_TRUE(SetWindowCursor(hwnd, CursorShape::arrow));
    EXPECT_EQ(window.GetWidget()->cursor().shape(), Qt::ArrowCursor);
    window.Close(0);
    ASSERT_TRUE(uitest::pump_until([&] { return window.finished; }));
    EXPECT_FALSE(SetWindowCursor(hwnd, CursorShape::hand));
}

TEST_F(WindowTest, ShowModalReturnsTheCloseCode) {
    SkinWindow window(kPlain);
    window.open();
    Dispatcher::Post([&] { window.Close(7); });
    EXPECT_EQ(window.ShowModal(), 7u);
    EXPECT_TRUE(window.finished);
}

// The client leaving from inside nested modal loops (an update window opened from the settings
// window, both modal): the loops return first, innermost first, and only then the window closes
// (with it, for the main window, the plug-ins whose code the loops' callers still run).
TEST_F(WindowTest, AnExitFromInsideModalLoopsClosesOnlyOnceTheLoopsReturned) {
    SkinWindow main(kPlain);
    main.open();
    SkinWindow settings(kPlain);
    ASSERT_NE(settings.Create(main, L"settings", 0, 0), nullptr);
    SkinWindow update(kPlain);
    ASSERT_NE(update.Create(nullptr, L"update", 0, 0), nullptr);
    std::vector<std::string> order;
    std::optional<UINT> update_answer;
    Dispatcher::Post([&] {
        Dispatcher::Post([&] { main.Exit(1); });
        update_answer = update.ShowModal();
        order.push_back(main.finished ? "update returned after the close" : "update returned");
    });
    settings.ShowModal();
    order.push_back(main.finished ? "settings returned after the close" : "settings returned");
    ASSERT_TRUE(uitest::pump_until([&] { return main.finished; }));
    uitest::take_back_quit();
    EXPECT_EQ(order, (std::vector<std::string>{"update returned", "settings returned"}));
    EXPECT_EQ(update_answer, std::optional<UINT>(IDCANCEL)) << "an ended modal loop answers as cancelled";
    EXPECT_TRUE(settings.finished) << "the owned window closes with its owner";
    update.Close();
}

// A handler of the window runs a modal loop (a box the window owns), inside which the window is
// closed (a leave from another process, the program's exit): the handler still runs on the window
// object once the loop returned, so the object's final message comes only after the handler.
TEST_F(WindowTest, AWindowClosedInsideAModalLoopOfItsOwnHandlerEndsOnceTheHandlerReturned) {
    SkinWindow window(kPlain);
    const HWND hwnd = window.open();
    SkinWindow box(kPlain);
    std::optional<bool> finished_in_handler;
    window.on_message = [&](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
        if (msg != WM_USER) return 0;
        handled = true;
        box.Create(hwnd, L"box", 0, 0);
        Dispatcher::Post([&] { window.Close(5); });
        box.ShowModal();
        finished_in_handler = window.finished;
        return 0;
    };
    SendMessage(hwnd, WM_USER);
    ASSERT_TRUE(finished_in_handler.has_value()) << "the box's loop returned into the handler";
    EXPECT_FALSE(*finished_in_handler) << "the window's final message came while its handler ran";
    EXPECT_TRUE(window.finished);
    EXPECT_TRUE(box.finished);
    EXPECT_FALSE(IsWindow(hwnd));
}

TEST_F(WindowTest, WindowInitFollowsInitWindowAndAMissingSkinFailsCreation) {
    SkinWindow window(kPlain);
    window.open();
    EXPECT_EQ(window.count(L"windowinit", L""), 0);
    ASSERT_TRUE(uitest::pump_until([&] { return window.count(L"windowinit", L"") == 1; }));

    std::wstring logged;
    SetLogSink([&](const std::wstring& line) { logged += line; });
    SkinWindow broken(L"no_such_skin.xml");
    EXPECT_EQ(broken.Create(nullptr, L"broken", 0, 0), nullptr);
    SetLogSink(nullptr);
    EXPECT_NE(logged.find(L"no_such_skin.xml"), std::wstring::npos);
}

TEST_F(WindowTest, SkinFilesComeFromTheResourceFolderWithEitherSeparator) {
    QTemporaryDir folder;
    ASSERT_TRUE(QDir(folder.path()).mkpath("login"));
    QFile skin(folder.path() + "/login/dlg.xml");
    ASSERT_TRUE(skin.open(QIODevice::WriteOnly));
    skin.write(
        "<Window size=\"120,60\"><VerticalLayout><Label name=\"hello\" text=\"hi\"/></VerticalLayout></Window>");
    skin.close();
    CPaintManagerUI::SetResourcePath(folder.path().toStdWString().c_str());

    SkinWindow window(L"login\\dlg.xml");
    window.open();
    EXPECT_NE(window.find<CLabelUI>(L"hello"), nullptr);
    EXPECT_EQ(window.GetPaintManager().GetClientSize(), (SIZE{120, 60}));
    CPaintManagerUI::SetResourcePath(L"");
}

// A window takes its size from its own skin; a panel's skin built into it later (a page, a
// plug-in's tab, with a size of its own for when it is a window) leaves the window as it is.
TEST_F(WindowTest, APanelsSkinBuiltIntoAWindowLeavesTheWindowsSize) {
    SkinWindow window(L"<Window size=\"300,200\"><VerticalLayout name=\"slot\"/></Window>");
    window.open();
    CPaintManagerUI& manager = window.GetPaintManager();
    ASSERT_EQ(manager.GetClientSize(), (SIZE{300, 200}));
    CDialogBuilder builder;
    CControlUI* panel =
        builder.Create(L"<Window size=\"120,90\"><Label text=\"panel\"/></Window>", nullptr, &manager);
    ASSERT_NE(panel, nullptr);
    static_cast<CContainerUI*>(manager.FindControl(L"slot"))->Add(panel);
    EXPECT_EQ(manager.GetClientSize(), (SIZE{300, 200}));
    EXPECT_EQ(manager.GetInitSize(), (SIZE{300, 200}));
}

// A window object created again once its window closed (a window kept for the program's life,
// opened on demand) is sized by its skin each time, not left at the toolkit's default size.
TEST_F(WindowTest, AWindowCreatedAgainTakesItsSkinsSizeAgain) {
    SkinWindow window(L"<Window size=\"300,200\"><Label name=\"text\" text=\"again\"/></Window>");
    for (int opening = 1; opening <= 2; ++opening) {
        window.finished = false;
        const HWND hwnd = window.open();
        ASSERT_NE(hwnd, nullptr);
        EXPECT_EQ(window.GetPaintManager().GetClientSize(), (SIZE{300, 200})) << opening;
        EXPECT_EQ(window.GetWidget()->size(), QSize(300, 200)) << opening;
        window.Close();
        ASSERT_TRUE(uitest::pump_until([&] { return window.finished && !IsWindow(hwnd); }));
    }
}

TEST_F(WindowTest, ASkinFileIsBuiltAgainFromWhatTheFileHoldsNow) {
    QTemporaryDir folder;
    ResourcePathScope scope(folder.path().toStdWString());
    const auto write = [&](const char* markup) {
        QFile skin(folder.path() + "/row.xml");
        ASSERT_TRUE(skin.open(QIODevice::WriteOnly | QIODevice::Truncate));
        skin.write(markup);
    };
    const auto text_built = [](CDialogBuilder& builder) {
        std::unique_ptr<CControlUI> root(builder.Create(L"row.xml"));
        return root ? root->GetText().str() : std::wstring(L"(none)");
    };
    write("<Label text=\"first\"/>");
    CDialogBuilder one, two;
    EXPECT_EQ(text_built(one), L"first");
    EXPECT_EQ(text_built(two), L"first");
    // Each builder builds its own controls again from the markup it read.
    std::unique_ptr<CControlUI> again(one.Create());
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->GetText().str(), L"first");

    write("<Label text=\"changed\"/>");
    EXPECT_EQ(text_built(two), L"changed");
    write("<Label text=\"broken\">");
    EXPECT_EQ(text_built(two), L"(none)");
    EXPECT_EQ(two.Create(), nullptr);
    ASSERT_TRUE(QFile::remove(folder.path() + "/row.xml"));
    EXPECT_EQ(text_built(one), L"(none)");
}

TEST_F(WindowTest, ASkinBuildsTheSameTreeFromItsTextEachTimeItIsBuilt) {
    // Other tags go to the callback, unknown ones are left out with their children, children of
    // a control that holds none are dropped; text, comments and declarations are no elements.
    struct maker : IDialogBuilderCallback {
        CControlUI* CreateControl(LPCTSTR tag) override {
            asked.emplace_back(tag);
            return std::wstring(tag) == L"Own" ? new CLabelUI : nullptr;
        }
        std::vector<std::wstring> asked;
    };
    const wchar_t* skin =
        L"<?xml version=\"1.0\" encoding=\"utf-8\"?><!-- a skin --><Window size=\"120,80\" mininfo=\"60,40\">"
        L"<Font id=\"3\" name=\"WenQuanYi Micro Hei\" size=\"15\" bold=\"true\"/>text"
        L"<VerticalLayout name=\"root\" bkcolor=\"#FF102030\"><!-- rows -->"
        L"<Own name=\"own\" text=\"标题\"/><Strange name=\"strange\"><Label name=\"lost\"/></Strange>"
        L"<Label name=\"leaf\"><Label name=\"inner\"/></Label><Button name=\"b\" width=\"30\"/>"
        L"</VerticalLayout></Window>";
    CDialogBuilder kept;
    for (int build = 0; build < 3; ++build) {
        CPaintManagerUI manager;
        maker callback;
        CDialogBuilder fresh;
        // The first two parse or find the text, the last builds again what `kept` read.
        std::unique_ptr<CControlUI> root(build == 0   ? kept.Create(skin, &callback, &manager)
                                         : build == 1 ? fresh.Create(skin, &callback, &manager)
                                                      : kept.Create(&callback, &manager));
        ASSERT_NE(root, nullptr) << "build " << build;
        auto* column = dynamic_cast<CVerticalLayoutUI*>(root.get());
        ASSERT_NE(column, nullptr);
        EXPECT_EQ(column->GetBkColor(), 0xFF102030u);
        std::vector<std::wstring> names;
        for (CControlUI* child : column->GetChildren()) names.push_back(child->GetName().str());
        EXPECT_EQ(names, (std::vector<std::wstring>{L"own", L"leaf", L"b"}));
        EXPECT_EQ(column->FindControl(L"own")->GetText().str(), L"标题");
        EXPECT_EQ(column->FindControl(L"b")->GetFixedWidth(), 30);
        EXPECT_EQ(column->FindControl(L"inner"), nullptr);
        EXPECT_EQ(column->FindControl(L"lost"), nullptr);
        EXPECT_EQ(callback.asked, (std::vector<std::wstring>{L"Own", L"Strange"}));
        EXPECT_EQ(manager.GetInitSize().cx, 120);
        EXPECT_EQ(manager.GetMinInfo().cy, 40);
        const TFontInfo font = manager.GetFontInfo(3);
        EXPECT_EQ(font.sFontName.str(), L"WenQuanYi Micro Hei");
        EXPECT_EQ(font.iSize, 15);
        EXPECT_TRUE(font.bBold);
        EXPECT_FALSE(font.bItalic);
    }
}

TEST_F(WindowTest, EditTakesFocusAndTextAndSendsReturn) {
    SkinWindow window(
        L"<Window size=\"200,60\"><VerticalLayout>"
        L"<Edit name=\"account\" height=\"30\"/><Button name=\"go\"/></VerticalLayout></Window>");
    window.open();
    auto* edit = window.find<CEditUI>(L"account");
    ASSERT_NE(edit, nullptr);

    uitest::click(window, window.GetPaintManager(), L"account");
    EXPECT_TRUE(edit->IsFocused());
    EXPECT_EQ(window.count(L"setfocus", L"account"), 1);

    uitest::type_text(window, L"ab中x\b");
    EXPECT_EQ(edit->GetText().str(), L"ab中");
    EXPECT_EQ(window.count(L"textchanged", L"account"), 5);
    uitest::type_text(window, L"\r");
    EXPECT_EQ(window.count(L"return", L"account"), 1);
    EXPECT_EQ(edit->GetText().str(), L"ab中");

    uitest::click(window, window.GetPaintManager(), L"go");
    EXPECT_FALSE(edit->IsFocused());
    EXPECT_EQ(window.count(L"killfocus", L"account"), 1);
    uitest::type_text(window, L"z");
    EXPECT_EQ(edit->GetText().str(), L"ab中");
}

TEST_F(WindowTest, TermDestroysTheWindowsAndReleasesAWaitingSender) {
    auto* window = new SkinWindow(kPlain);
    HWND hwnd = window->open();
    bool destroyed = false;
    window->on_message = [&](UINT msg, WPARAM, LPARAM, bool& handled) -> LRESULT {
        handled = false;
        destroyed = destroyed || msg == WM_DESTROY;
        return 0;
    };
    EventCenter centre;
    bool handled = false;
    EventHandler handler = [&](EventArgs&) { handled = true; };
    centre.RegisterEvent(1, &handler);
    std::atomic<pid_t> senderTid{0};
    bool delivered = true;
    std::thread sender([&] {
        senderTid = gettid();
        delivered = centre.SendEvent(1);
    });
    while (senderTid == 0) {
        std::this_thread::yield();
    }
    wait_until_asleep(senderTid);

    CPaintManagerUI::Term();
    sender.join();
    EXPECT_FALSE(delivered);
    EXPECT_FALSE(handled);
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(window->finished);
    EXPECT_FALSE(IsWindow(hwnd));
    delete window;

    // The next user makes a new application object.
    SkinWindow again(kPlain);
    EXPECT_NE(again.open(), nullptr);
}

TEST_F(WindowTest, HandOffsFromWorkersFailCleanlyWhileAndAfterTermReleasesTheUiThread) {
    EventCenter centre;
    std::atomic<bool> posting{false};
    std::thread poster([&] {
        while (centre.PostEvent(1)) {
            posting = true;
            std::this_thread::yield();
        }
    });
    while (!posting) {
        std::this_thread::yield();
    }
    std::wstring logged;
    SetLogSink([&](const std::wstring& line) { logged += line; });
    CPaintManagerUI::Term();
    poster.join();

    std::thread late([&] {
        EXPECT_FALSE(centre.SendEvent(1));
        EXPECT_FALSE(Dispatcher::Invoke([] {}));
        EXPECT_FALSE(Dispatcher::Post([] {}));
    });
    late.join();
    SetLogSink(nullptr);
    EXPECT_NE(logged.find(L"no UI thread"), std::wstring::npos);
}

TEST_F(WindowTest, ExitClosesTheWindowAndEndsTheLoopWithItsCode) {
    SkinWindow window(kPlain);
    HWND hwnd = window.open();
    Dispatcher::Post([&] { window.Exit(3); });
    EXPECT_EQ(CPaintManagerUI::MessageLoop(), 3);
    EXPECT_TRUE(window.finished);
    EXPECT_FALSE(IsWindow(hwnd));

    Dispatcher::Post([] { PostQuitMessage(0); });
    EXPECT_EQ(CPaintManagerUI::MessageLoop(), 0);
}

namespace {

// Makes the window's own tag and counts what it was asked for.
class CallbackWindow : public SkinWindow {
public:
    using SkinWindow::SkinWindow;
    CControlUI* CreateControl(LPCTSTR pstrClass) override {
        asked.push_back(pstrClass);
        return std::wstring(pstrClass) == L"Badge" ? new CLabelUI : nullptr;
    }
    std::vector<std::wstring> asked;
};

}  // namespace

TEST_F(WindowTest, UnknownTagsGoToTheWindowAndUnmadeOnesAreLeftOut) {
    CallbackWindow window(
        L"<Window size=\"100,50\"><HorizontalLayout>"
        L"<Badge name=\"badge\" width=\"20\"/><Mystery name=\"m\"><Label name=\"inner\"/></Mystery>"
        L"<Button name=\"b\"/></HorizontalLayout></Window>");
    window.open();
    EXPECT_EQ(window.asked, (std::vector<std::wstring>{L"Badge", L"Mystery"}));
    ASSERT_NE(window.find<CLabelUI>(L"badge"), nullptr);
    EXPECT_EQ(window.GetPaintManager().FindControl(L"m"), nullptr);
    EXPECT_EQ(window.GetPaintManager().FindControl(L"inner"), nullptr);
    EXPECT_EQ(window.find<CButtonUI>(L"b")->GetPos(), (RECT{20, 0, 100, 50}));
}

TEST_F(WindowTest, AQueuedNotificationIsDroppedWhenItsSenderWasRemoved) {
    SkinWindow window(
        L"<Window size=\"100,50\"><HorizontalLayout name=\"row\"><Button name=\"gone\"/>"
        L"<Button name=\"kept\"/></HorizontalLayout></Window>");
    window.open();
    CPaintManagerUI& manager = window.GetPaintManager();
    manager.SendNotify(window.find<CControlUI>(L"gone"), L"later", 0, 0, true);
    manager.SendNotify(window.find<CControlUI>(L"kept"), L"later", 0, 0, true);
    window.find<CContainerUI>(L"row")->Remove(window.find<CControlUI>(L"gone"));
    ASSERT_TRUE(uitest::pump_until([&] { return window.count(L"later", L"kept") == 1; }));
    EXPECT_EQ(window.count(L"later", L"gone"), 0);
}

namespace {
// Deletes the window it watches when told to, in the middle of the notification loop.
class WindowKiller : public INotifyUI {
public:
    explicit WindowKiller(SkinWindow* window) : window_(window) {}
    void Notify(TNotifyUI& msg) override {
        if (msg.sType == L"kill") {
            delete window_;
        }
    }

private:
    SkinWindow* window_;
};
}  // namespace

TEST_F(WindowTest, NotificationLoopStopsWhenANotifierDestroysTheWindow) {
    auto* window = new SkinWindow(kPlain);
    window->open();
    CPaintManagerUI& manager = window->GetPaintManager();
    WindowKiller killer(window);
    // The killer first, the window itself after it.
    manager.RemoveNotifier(window);
    manager.AddNotifier(&killer);
    manager.AddNotifier(window);
    manager.SendNotify(nullptr, L"kill");
    EXPECT_TRUE(FindWindows(L"test_skin_window").empty());
}
