/*
 * Runs the tabbed browser window, of which instance() keeps one per process. Requests to open an
 * address go through the UI dispatcher to place_url, which picks a tab or adds one; the tab strip
 * and the page area are kept in step by on_tab_select and on_tab_close. Events from the download
 * manager drive a small indicator over the download button and, after a confirmed cancellation,
 * the delayed closing of the window. The window deletes itself in OnFinalMessage, and its
 * destructor clears the shared pointer and the event registrations.
 */
#include "browser/window_browser.h"

#include <QWidget>
#include <cinttypes>
#include <cstdlib>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/picture.h>
#include <uilib/container.h>
#include <uilib/dispatcher.h>
#include <uilib/screen.h>
#include <uilib/tab_layout.h>
#include <uilib/window_geometry.h>

#include "browser/browser_tab.h"
#include "browser/cef_browser_ex_ui.h"
#include "browser/module_services.h"
#include "browser/page_urls.h"
#include "browser/panel_browser.h"
#include "browser/wnd_downloader.h"
#include "framework/text.h"
#include "interface/log_interface.h"

namespace qel::browser {

namespace {

constexpr UiLib::UINT kBlinkTimer = 1000;
constexpr UiLib::UINT kBlinkPeriodMs = 100;
constexpr const wchar_t* kIndicatorName = L"downloader_btn_status";
constexpr const wchar_t* kBusyImage = L"browser/image/Oval_blue.png";
constexpr const wchar_t* kDoneImage = L"browser/image/Oval_red.png";

// The indicator's blink phase, shared by every tabbed window of the process.
int& blink_phase() {
    // Starting at 510 makes the first tick give 475, which on_timer turns into a fade of 475 % 255
    // = 220.
    static int phase = 510;
    return phase;
}

std::wstring text(const wchar_t* key) {
    return UiLib::CLanguageUI::GetString(L"browser", key).GetData();
}

window_browser*& single() {
    // Set by instance() after a successful Create and cleared by the destructor, so current() can
    // be null at any later call.
    static window_browser* window = nullptr;
    return window;
}

// The default page of the add button, read once it is configured.
std::wstring default_page() {
    static std::wstring kept;
    // An empty answer is not kept, so the configuration is asked again next time. Once an address
    // is found it stays for the life of the process.
    if (kept.empty()) kept = configured_url(L"pc_browser_defaultpage_url");
    return kept;
}

}  // namespace

window_browser::window_browser() : UiLib::VirtualWindowBase(&m_PaintManager, this) {
    // These handlers are members because the event center is given their addresses: the destructor
    // must remove the very objects that InitWindow registered. States 0, 1 and 2 mean busy, done
    // and idle.
    on_busy_ = [this](UiLib::EventArgs&) { set_download_state(0); };
    on_done_ = [this](UiLib::EventArgs&) { set_download_state(1); };
    on_idle_ = [this](UiLib::EventArgs&) {
        set_download_state(2);
        // confirm_close sets close_pending_ after cancelling the downloads; the idle event then
        // finishes the close that the user agreed to.
        if (close_pending_) Close();
    };
    on_task_limit_ = [this](UiLib::EventArgs&) { show_task_full_toast(); };
}

window_browser::~window_browser() {
    // A window whose Create failed was never stored in single(), so it must not clear the pointer.
    if (single() == this) single() = nullptr;
    module_event_center().RemoveEvent(DLEVT_INDICATOR_BUSY, &on_busy_);
    module_event_center().RemoveEvent(DLEVT_INDICATOR_DONE, &on_done_);
    module_event_center().RemoveEvent(DLEVT_INDICATOR_IDLE, &on_idle_);
    module_event_center().RemoveEvent(DLEVT_TASK_LIMIT, &on_task_limit_);
}

window_browser* window_browser::instance() {
    if (!single()) {
        auto* window = new window_browser;
        // The pointer is stored after Create returns, so while InitWindow runs current() does not
        // yet give this window.
        if (!window->Create(nullptr, L"browser", UiLib::WS_OVERLAPPEDWINDOW, 0)) {
            delete window;
            return nullptr;
        }
        single() = window;
        window->CenterWindow();
    }
    return single();
}

window_browser* window_browser::current() {
    return single();
}

const UiLib::CNotifyPump::MessageMap* window_browser::GetMessageMap() const {
    static const MessageMap map{WindowImplBase::GetMessageMap(),
                                {On(L"selectchanged", nullptr, &window_browser::on_tab_select),
                                 On(L"timer", nullptr, &window_browser::on_timer)}};
    return &map;
}

UiLib::CControlUI* window_browser::CreateControl(UiLib::LPCTSTR name) {
    return std::wstring(name ? name : L"") == L"CefBrowser" ? new CCefBrowserExUI : nullptr;
}

void window_browser::InitWindow() {
    UiLib::CPaintManagerUI& manager = m_PaintManager;
    tabs_ = dynamic_cast<UiLib::CContainerUI*>(manager.FindControl(L"layout_browser_tabs"));
    if (UiLib::CControlUI* add = manager.FindControl(L"btn_add_tab")) add->SetVisible(false);
    top_content_ = manager.FindControl(L"layout_top_content");
    command_ = manager.FindControl(L"layout_command");
    pages_ = dynamic_cast<UiLib::CTabLayoutUI*>(manager.FindControl(L"tablayout_browser"));
    UiLib::RECT area{};
    UiLib::RECT frame{};
    // Maximises when the work area is smaller than the frame in either direction, so a window of
    // 1200 by 800 on a work area of 1366 by 768 opens maximised.
    if (UiLib::GetWorkArea(&area) && UiLib::GetWindowRect(GetHWND(), &frame) &&
        (area.bottom - area.top < frame.bottom - frame.top ||
         area.right - area.left < frame.right - frame.left))
        GetWidget()->showMaximized();
    module_event_center().RegisterEvent(DLEVT_INDICATOR_BUSY, &on_busy_);
    module_event_center().RegisterEvent(DLEVT_INDICATOR_DONE, &on_done_);
    module_event_center().RegisterEvent(DLEVT_INDICATOR_IDLE, &on_idle_);
    module_event_center().RegisterEvent(DLEVT_TASK_LIMIT, &on_task_limit_);
}

UiLib::LRESULT window_browser::HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) {
    // The base class handles the message first and its result is what is returned; hiding the
    // download manager on focus is an extra effect.
    const UiLib::LRESULT handled = WindowImplBase::HandleMessage(uMsg, wParam, lParam);
    if (uMsg == UiLib::WM_SETFOCUS) {
        if (wnd_downloader* manager = wnd_downloader::instance()) manager->hide();
    }
    return handled;
}

void window_browser::set_download_state(int state) {
    // Repeating the current state must not restart the blink timer or move the indicator. The new
    // state is stored at the very end, so if the button or its row is not found, a later call with
    // the same state tries again.
    if (state == download_state_) return;
    UiLib::CControlUI* button = m_PaintManager.FindControl(L"btnDownloader");
    auto* row = button ? dynamic_cast<UiLib::CHorizontalLayoutUI*>(button->GetParent()) : nullptr;
    if (!row) return;
    if (UiLib::CControlUI* shown = row->FindControl(kIndicatorName)) shown->SetBkImage(L"");
    if (!indicator_) {
        // Made on first use and then owned by the row. It floats, so it takes no part in the row's
        // layout and is placed by SetFixedXY.
        indicator_ = new UiLib::CControlUI;
        indicator_->SetName(kIndicatorName);
        indicator_->SetFloat(true);
        indicator_->SetFixedWidth(6);
        indicator_->SetFixedHeight(6);
        row->Add(indicator_);
    }
    // Over the button's top right corner.
    const UiLib::RECT& at = button->GetPos();
    const UiLib::RECT& within = row->GetPos();
    // The position is relative to the row: with the button's right at 200 and top at 12, and the
    // row's left at 50 and top at 10, the indicator goes to (140, 10).
    indicator_->SetFixedXY({at.right - 10 - within.left, at.top + 8 - within.top});
    m_PaintManager.KillTimer(indicator_);
    if (state == 0) {
        // The path is parked in the user data for on_timer, which draws it with a changing fade.
        // Nothing is drawn until the first tick.
        indicator_->SetUserData(kBusyImage);
        m_PaintManager.SetTimer(indicator_, kBlinkTimer, kBlinkPeriodMs);
    } else {
        indicator_->SetBkImage(state == 1 ? kDoneImage : L"");
    }
    indicator_->Invalidate();
    download_state_ = state;
}

void window_browser::on_timer(UiLib::TNotifyUI& msg) {
    if (!indicator_ || msg.pSender != indicator_) return;
    int& phase = blink_phase();
    phase -= 35;
    // After the first run down from 510, the phase goes from 0 to -490 in steps of 35, and the
    // next step, -525, wraps to 0.
    if (phase <= -510) phase = 0;
    // The remainder keeps the sign of a negative phase, hence abs: -280 gives -25 and a fade of
    // 25. The fade is at least 5.
    const int fade = std::max(std::abs(phase % 255), 5);
    wchar_t image[160];
    std::swprintf(image, std::size(image), L"file='%ls' fade='%d'", indicator_->GetUserData().GetData(), fade);
    indicator_->SetBkImage(image);
    indicator_->Invalidate();
}

void window_browser::show_task_full_toast() {
    ShowToastText(text(L"text_toast_downloadtask_full").c_str(), 3000, 16, 0xFFFFFFFF, 1, {0, 0}, {7, 7, 7, 7});
}

void window_browser::OnFinalMessage(UiLib::HWND hWnd) {
    WindowImplBase::OnFinalMessage(hWnd);
    // The window frees itself here, so a pointer to it must not be used after its final message.
    delete this;
}

bool window_browser::open_url(const std::wstring& url, int32_t mode, int32_t tab_id, int64_t ent_id,
                              CCefBrowserExUI** page, int32_t maximise) {
    bool placed = false;
    // The lambda takes the arguments and placed by reference, which relies on Invoke having run it
    // before returning.
    UiLib::Dispatcher::Invoke([&] { placed = place_url(url, mode, tab_id, ent_id, page, maximise); });
    return placed;
}

// Passing -1 as the tab id means that no existing tab is searched for.
bool window_browser::open_url_ex(const std::wstring& url, int32_t mode, int64_t ent_id,
                                 CCefBrowserExUI** page, int32_t maximise) {
    return open_url(url, mode, -1, ent_id, page, maximise);
}

void window_browser::bring_forward(bool maximise) {
    QWidget* widget = GetWidget();
    if (!widget) return;
    // A minimised window is restored before it is shown, raised and activated; maximising comes
    // after the restore so that it is not undone.
    if (widget->isMinimized()) widget->showNormal();
    ShowWindow(true);
    if (maximise) widget->showMaximized();
    widget->raise();
    widget->activateWindow();
}

bool window_browser::place_url(const std::wstring& url, int32_t mode, int32_t tab_id, int64_t ent_id,
                               CCefBrowserExUI** page, int32_t maximise) {
    if (url.empty() || !tabs_ || !pages_) return false;
    const std::wstring filled = filled_page_url(url, ent_id);
    // With no tab yet there is nothing to reuse, so the address opens in a new tab whatever the
    // mode.
    if (tabs_->GetCount() == 0) {
        add_tab(filled, tab_id, page);
        bring_forward(maximise == 1);
        return true;
    }
    bring_forward(maximise == 1);
    CBrowserTabUI* tab = nullptr;
    switch (mode) {
        case target_new_tab:
            add_tab(filled, tab_id, page);
            return true;
        case target_current_tab:
            break;
        case target_tab_or_current:
        case target_tab_or_new:
            // -1 means "no id" and is shared by tabs from pop-ups and the add button, so searching
            // for it would pick an unrelated tab.
            if (tab_id != -1) {
                for (CBrowserTabUI* each : tabs()) {
                    if (each->id() != tab_id) continue;
                    // The tab keeps what it shows.
                    each->Selected(true);
                    if (page) *page = static_cast<panel_browser*>(each->page())->get_browser();
                    return true;
                }
            }
            if (mode == target_tab_or_new) {
                add_tab(filled, tab_id, page);
                return true;
            }
            tab = current_tab();
            // The current tab takes over the requested id, so a second request with the same id,
            // say 7, finds this tab and selects it instead of loading again.
            if (tab) tab->set_id(tab_id);
            break;
        // An unknown mode brings the window forward but loads nothing and leaves *page untouched.
        default:
            return true;
    }
    // Reached by target_current_tab and by target_tab_or_current when no tab had the id. With no
    // tab selected, nothing loads and *page becomes null.
    CCefBrowserExUI* browser = current_browser();
    if (browser) browser->LoadUrl(filled.c_str());
    if (page) *page = browser;
    return true;
}

// The order matters. The panel gets its address and tab before AddVirtualWindow attaches it,
// because its set-up reads the address. The tab is selected once the page has its holder, since
// on_tab_select reaches the holder through the page's root, and the browser is asked for last,
// when the panel has had the chance to create it.
bool window_browser::add_tab(const std::wstring& url, int32_t tab_id, CCefBrowserExUI** page) {
    auto* panel = new panel_browser;
    auto* tab = new CBrowserTabUI(tab_id);
    tab->SetBorderColor(0xFFCBCBCB);
    tab->set_page(panel);
    tab->set_close_callback([this](CBrowserTabUI* closing) { on_tab_close(closing); });
    // The address serves as the caption until the page reports a title through OnTitleChange.
    tab->SetText(url.c_str());
    tabs_->Add(tab);
    panel->set_url(url);
    panel->set_tab(tab);
    // Each page in a holder of its own, one item of the page area.
    const std::wstring holder_name = L"browser_page_" + std::to_wstring(++next_page_);
    auto* holder = new UiLib::CVerticalLayoutUI;
    holder->SetName(holder_name.c_str());
    pages_->Add(holder);
    AddVirtualWindow(UiLib::CDuiString(holder_name), panel, -1);
    tab->Selected(true);
    on_tabs_size();
    if (page) *page = panel->get_browser();
    return true;
}

bool window_browser::add_popup_tab(const std::wstring& url) {
    // Any page may ask for a window: a local file or another scheme never becomes a tab.
    if (!is_web_address(url)) {
        QEL_LOG_INFO(L"window_browser::add_popup_tab refused an address that is not http(s)");
        return false;
    }
    return add_tab(url, -1, nullptr);
}

std::vector<CBrowserTabUI*> window_browser::tabs() const {
    std::vector<CBrowserTabUI*> found;
    // The null test sits in the loop condition, so a window without a tab strip gives an empty
    // list. Items of other types in the strip are left out.
    for (int i = 0; tabs_ && i < tabs_->GetCount(); ++i) {
        if (auto* tab = dynamic_cast<CBrowserTabUI*>(tabs_->GetItemAt(i))) found.push_back(tab);
    }
    return found;
}

CBrowserTabUI* window_browser::current_tab() const {
    for (CBrowserTabUI* tab : tabs()) {
        if (tab->IsSelected()) return tab;
    }
    return nullptr;
}

CCefBrowserExUI* window_browser::current_browser() const {
    CBrowserTabUI* tab = current_tab();
    // The cast relies on add_tab, which gives its tabs a panel_browser as their page.
    return tab ? static_cast<panel_browser*>(tab->page())->get_browser() : nullptr;
}

void window_browser::on_tab_select(UiLib::TNotifyUI& msg) {
    auto* tab = dynamic_cast<CBrowserTabUI*>(msg.pSender);
    if (!tab) return;
    // The page area's items are the holders, not the pages, so the parent of the page's root is
    // what gets selected.
    if (tab->IsSelected() && tab->page() && tab->page()->GetRoot() && pages_)
        pages_->SelectItem(tab->page()->GetRoot()->GetParent());
    // Unselected neighbours are parted by a line; none beside the selected tab.
    const std::vector<CBrowserTabUI*> strip = tabs();
    for (size_t i = 0; i < strip.size(); ++i) {
        // A tab's line parts it from its right neighbour, so it goes when either of the two is
        // selected. For tabs A, B, C, D with C selected, B and C lose the line while A and D keep
        // it.
        const bool beside_selected =
            strip[i]->IsSelected() || (i + 1 < strip.size() && strip[i + 1]->IsSelected());
        strip[i]->set_parting_line(!beside_selected);
    }
}

void window_browser::on_tabs_size() {
    const std::vector<CBrowserTabUI*> strip = tabs();
    if (strip.empty() || !top_content_ || !command_) return;
    // The strip wants the full width for its tabs and shrinks to what the command area leaves.
    // Five tabs of 200 want 1000; in a row of 900 with 100 for commands, they get 800. If no room
    // is left, the wanted width stays.
    int width = static_cast<int>(strip.size()) * strip.front()->GetMaxWidth();
    const UiLib::RECT& row = top_content_->GetPos();
    const int room = (row.right - row.left) - command_->GetMinWidth();
    if (room > 0 && room < width) width = room;
    if (width != tabs_->GetFixedWidth()) tabs_->SetFixedWidth(width);
}

// Used by the close button and by the closing of the last tab. Without running downloads the
// window closes at once.
void window_browser::close_when_confirmed() {
    wnd_downloader* manager = wnd_downloader::current();
    if (!manager || manager->running_count() == 0) {
        Close();
        return;
    }
    // Asked once the click has returned: the box's own loop must not run while the clicked
    // button is still on the stack (the answer may close the window around it).
    UiLib::Dispatcher::Post([window = GetHWND()] {
        window_browser* shown = window_browser::current();
        // By now the window may be gone or replaced, so the handle is compared before anything is
        // asked. confirm_close counts again and returns true without a question if the downloads
        // have ended meanwhile.
        if (shown && shown->GetHWND() == window && shown->confirm_close()) shown->Close();
    });
}

// Returns true when nothing is running. After a question it returns false for either answer: a
// close chosen there is completed later by the idle handler, not by the caller.
bool window_browser::confirm_close() {
    wnd_downloader* manager = wnd_downloader::current();
    if (!manager || manager->running_count() == 0) return true;
    // Downloads are paused while the question is open, so any answer other than the first button
    // has to resume them.
    manager->pause_all();
    const std::wstring question =
        kx::utility::fill_text_slots(text(L"message_download_close"), {std::to_wstring(manager->running_count())});
    const int answer = UiLib::MessageBoxW::Show(
        GetHWND(), question.c_str(), text(L"message_title").c_str(), UiLib::MessageBoxW::MBB_OKCANCEL,
        UiLib::MessageBoxW::MBI_QUESTION, 0, 0, text(L"message_button_text_stillclose").c_str(),
        text(L"message_button_text_waittask").c_str());
    if (answer == UiLib::MessageBoxW::MBR_FIRST) {
        // The window closes once the last cancelled download has reported.
        manager->cancel_all();
        close_pending_ = true;
    } else {
        manager->resume_all();
    }
    return false;
}

void window_browser::on_tab_close(CBrowserTabUI* tab) {
    const std::vector<CBrowserTabUI*> strip = tabs();
    // The tab is compared as a pointer before it is used, because a close posted by a page may
    // arrive after the tab was removed.
    const auto found = std::find(strip.begin(), strip.end(), tab);
    if (found == strip.end()) return;
    // The last tab is not removed on its own: the whole window closes, with the question about
    // running downloads if needed.
    if (strip.size() == 1) {
        close_when_confirmed();
        return;
    }
    // A neighbour is selected before the tab goes, so the strip keeps a selection. Of A, B and C,
    // closing B selects C, and closing C selects B.
    if (tab->IsSelected()) {
        const bool last = found + 1 == strip.end();
        (last ? *(found - 1) : *(found + 1))->Selected(true);
    }
    // The holder is found through the page's root, so it is looked up before the page is detached.
    // The page leaves the window first, then its holder, and the tab last.
    UiLib::CControlUI* holder =
        tab->page() && tab->page()->GetRoot() ? tab->page()->GetRoot()->GetParent() : nullptr;
    if (tab->page()) RemoveVirtualWindow(tab->page());
    if (holder) pages_->Remove(holder);
    // The tab's deletion deletes its page.
    tabs_->Remove(tab);
    on_tabs_size();
}

void window_browser::OnClick(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    if (name == L"btn_add_tab") {
        // If no default page is configured, the address is empty and place_url opens nothing.
        open_url(default_page(), target_new_tab, -1, -1, nullptr, 0);
        return;
    }
    if (name == L"btnDownloader") {
        // Opening the list counts as having seen the finished downloads, so the done mark goes
        // out; a busy indicator keeps blinking.
        if (download_state_ == 1) set_download_state(2);
        UiLib::RECT frame{};
        UiLib::GetWindowRect(GetHWND(), &frame);
        // The list hangs from the window's right edge, 350 wide and 400 high before scaling. At
        // 100 percent, a frame with right 1200 and top 100 gives left 850, top 135, right 1200 and
        // bottom 535.
        const int top = frame.top + UiLib::CDpiAware::LogicalToDevice(35);
        if (wnd_downloader* manager = wnd_downloader::instance())
            manager->show_at({frame.right - UiLib::CDpiAware::LogicalToDevice(350), top, frame.right,
                              top + UiLib::CDpiAware::LogicalToDevice(400)});
        return;
    }
    if (name == L"btnSysClose") {
        close_when_confirmed();
        return;
    }
    WindowImplBase::OnClick(msg);
}

}  // namespace qel::browser
