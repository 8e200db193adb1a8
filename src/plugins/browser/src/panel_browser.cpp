/*
 * Hosts one embedded browser page inside a tab and turns its callbacks into changes of the tab,
 * the back button and the download manager. Downloads are reported as events posted to the
 * module's event center, not by direct calls, and running_ keeps the callbacks of those still in
 * progress so that the destructor can cancel them. The browser control sits in the window's
 * control tree and may go before the panel, which is why a life token is kept beside the raw
 * pointer. Closing from script is posted, because it can destroy the page that asked for it.
 */
#include "browser/panel_browser.h"

#include <QClipboard>
#include <QGuiApplication>
#include <uilib/container.h>
#include <uilib/dispatcher.h>
#include <uilib/edit.h>
#include <uilib/language.h>
#include <uilib/message_box.h>
#include <uilib/window_geometry.h>

#include "browser/browser_tab.h"
#include "browser/download_task.h"
#include "browser/module_services.h"
#include "browser/page_results.h"
#include "browser/page_urls.h"
#include "browser/window_browser.h"
#include "browser/wnd_downloader.h"
#include "interface/log_interface.h"
#include "qelcef/engine.h"
#include "qelcef/page.h"

namespace qel::browser {

namespace {

constexpr int32_t kLoadErrorLevel = QEL_BUG | QEL_LM_INFO;
constexpr size_t kRunningLimit = 5;

std::shared_ptr<DownLoadTaskInfo> task_of(const UiLib::CefDownloadItem& item) {
    auto task = std::make_shared<DownLoadTaskInfo>();
    task->filename = item.suggestedFileName;
    task->url = item.url;
    task->taskid = item.id;
    // A negative total is reported as a size of 0.
    task->filesize = std::max<int64_t>(0, item.totalBytes);
    task->savepath = item.fullPath;
    return task;
}

void post_task(UiLib::UINT id, std::shared_ptr<DownLoadTaskInfo> task) {
    module_event_center().PostEvent(id, 0, 0, std::move(task));
}

}  // namespace

const UiLib::CNotifyPump::MessageMap* panel_browser::GetMessageMap() const {
    // Chains to the base map, so messages not listed here still reach the base class. The click
    // entry names no control; on_click sorts clicks by the sender's name.
    static const MessageMap map{IVirtualWindow::GetMessageMap(),
                                {On(L"return", L"edit_address", &panel_browser::on_return),
                                 On(L"click", nullptr, &panel_browser::on_click)}};
    return &map;
}

panel_browser::~panel_browser() {
    // browser_ may already be deleted along with the control tree, so the token is asked before
    // the pointer is touched. Detaching the handler keeps the browser from calling into a
    // destroyed panel.
    if (!browser_alive_.expired()) browser_->SetEventHandler(nullptr);
    for (auto& [taskid, callback] : running_) {
        if (callback) callback->Cancel();
        // With the handler detached, OnDownloadUpdated will not bring the final state of these
        // downloads, so the cancelled update is posted from here.
        auto task = std::make_shared<DownLoadTaskInfo>();
        task->taskid = taskid;
        task->taskstatus = DownLoadTaskInfo::ItemCanceled;
        post_task(DLEVT_TASK_UPDATED, std::move(task));
    }
}

bool panel_browser::OnFileDialog(UiLib::CCefBrowserUI*, int mode, const std::wstring&, const std::wstring&,
                                 const std::vector<std::wstring>&) {
    // The low two bits of mode hold the kind of dialog; anything but a save is left to the default
    // handling.
    if ((mode & 3) != UiLib::FILE_DIALOG_SAVE) return false;
    const wnd_downloader* manager = wnd_downloader::current();
    // Without a manager the count is 0. A fifth download may start while four are running; with
    // five running, the limit event is posted instead, and window_browser answers it with a toast.
    if ((manager ? manager->running_count() : 0) < kRunningLimit) return false;
    module_event_center().PostEvent(DLEVT_TASK_LIMIT);
    return true;
}

void panel_browser::OnBeforeDownload(UiLib::CCefBrowserUI*, const UiLib::CefDownloadItem& item,
                                     const std::wstring& suggestedName) {
    // The name comes from the callback's argument instead of the item, and the path is emptied, so
    // the new task carries no save location yet.
    auto task = task_of(item);
    task->filename = suggestedName;
    task->savepath.clear();
    task->taskstatus = DownLoadTaskInfo::ItemNew;
    // The manager hears of the download only while it exists.
    wnd_downloader::instance();
    post_task(DLEVT_TASK_CREATED, std::move(task));
}

void panel_browser::OnDownloadUpdated(UiLib::CCefBrowserUI*, const UiLib::CefDownloadItem& item,
                                      UiLib::CefDownloadItemCallbackRef callback) {
    if (item.isInProgress) {
        // The callback is stored before it is moved into the event below: the copy in running_ is
        // what the destructor cancels, the other goes to the receiver of the progress.
        running_[item.id] = callback;
        auto progress = std::make_shared<download_progress>();
        progress->taskid = item.id;
        progress->percent = item.percentComplete;
        progress->callback = std::move(callback);
        progress->status = DownLoadTaskInfo::ItemDownloading;
        module_event_center().PostEvent(DLEVT_TASK_PROGRESS, 0, 0, std::move(progress));
        return;
    }
    // A finished download leaves the map first, or the destructor would later report it as
    // cancelled.
    running_.erase(item.id);
    auto task = task_of(item);
    // Cancelled is tested before complete and so wins if both flags are set; a download that is
    // neither counts as failed.
    if (item.isCanceled) {
        task->taskstatus = DownLoadTaskInfo::ItemCanceled;
    } else if (item.isComplete) {
        task->taskstatus = DownLoadTaskInfo::ItemDone;
        // The name is taken from the path really saved to: "dir/a.txt" gives "a.txt". Without a
        // separator, npos + 1 wraps to 0 and the whole path is kept.
        task->filename = task->savepath.substr(task->savepath.find_last_of(L"/\\") + 1);
    } else {
        task->taskstatus = DownLoadTaskInfo::ItemFailed;
    }
    post_task(DLEVT_TASK_UPDATED, std::move(task));
}

// Reads url_ as the home page, so set_url has to come first, as it does in add_tab. If
// layout_cefbrowser is not found, no browser is made here; the other methods test browser_ for
// that reason.
void panel_browser::DoInitVirtualWnd() {
    UiLib::CControlUI* root = GetRoot();
    auto* host = root ? dynamic_cast<UiLib::CContainerUI*>(root->FindControl(L"layout_cefbrowser")) : nullptr;
    if (UiLib::CControlUI* more = root ? root->FindControl(L"btn_more") : nullptr) {
        const kx::statebank_wrapper* global_data = services().global_data;
        more->SetVisible(global_data && global_data->cfg_read_mgr &&
                         global_data->cfg_read_mgr->show_more == 1);
    }
    if (!host) return;
    browser_ = new CCefBrowserExUI;
    browser_alive_ = browser_->GetLifeToken();
    browser_->SetTransparent(false);
    browser_->SetHomePage(url_.c_str());
    browser_->SetEventHandler(this);
    browser_->SetOSR(false);
    browser_->SetEnableCache(true);
    host->Add(browser_);
    // Both script names ask for the close, but closeWindow also gives the page a JSON answer. That
    // answer can still be set because on_script_close_window merely posts the close.
    for (const wchar_t* name : {L"close_window", L"closeWindow"}) {
        browser_->AddScriptInvoke(
            name, [this, answers = std::wstring(name) == L"closeWindow"](UiLib::CefListValueRef arguments,
                                                                         UiLib::CefScriptRetValue& result) {
                on_script_close_window(std::move(arguments), result);
                if (answers) set_text_result(build_json_data_ret(200, L"成功"), result);
            });
    }
}

UiLib::CControlUI* panel_browser::find(const wchar_t* name) const {
    return GetRoot() ? GetRoot()->FindControl(name) : nullptr;
}

void panel_browser::on_click(UiLib::TNotifyUI& msg) {
    const std::wstring name = msg.pSender ? msg.pSender->GetName().GetData() : L"";
    if (!browser_) return;
    if (name == L"btn_goback") {
        browser_->GoBack();
    } else if (name == L"btn_refresh") {
        browser_->ReloadIgnoreCache();
    } else if (name == L"btn_more") {
        const UiLib::RECT& button = msg.pSender->GetPos();
        UiLib::RECT frame{};
        UiLib::GetWindowRect(GetPaintManager()->GetPaintWindow(), &frame);
        auto* menu = new UiLib::CMenuWnd(this);
        // The button's position is relative to the window, so the frame's origin is added. With
        // the frame at (100, 50) and a button whose left is 20 and bottom 40, the menu opens at
        // (120, 86), overlapping the button by 4.
        menu->PopupMenu(L"browser/menu_more.xml", {frame.left + button.left, frame.top + button.bottom - 4},
                        1, nullptr, GetPaintManager()->GetPaintWindow());
    }
}

bool panel_browser::OnPreKeyEvent(UiLib::CCefBrowserUI*, int key, int modifiers) {
    // Shift, Ctrl and Alt must be held together with A. The shortcut toggles the address field,
    // whose text is renewed from the current page at each toggle; Return in it loads what was
    // typed.
    constexpr int all = qelcef::key_shift | qelcef::key_control | qelcef::key_alt;
    UiLib::CControlUI* address = find(L"edit_address");
    if (key != 'A' || (modifiers & all) != all || !address || !browser_) return false;
    address->SetText(browser_->GetCurUrl().GetData());
    address->SetVisible(!address->IsVisible());
    return true;
}

void panel_browser::OnLoadingStateChange(UiLib::CCefBrowserUI*, bool loading, bool can_go_back, bool) {
    // can_go_back is applied just at the start of a load; later changes come through refresh_back,
    // which asks the browser itself.
    if (UiLib::CControlUI* back = find(L"btn_goback"); back && loading) back->SetEnabled(can_go_back);
}

void panel_browser::OnLoadEnd(UiLib::CCefBrowserUI*, int) {
    refresh_back();
}

// The engine's history takes a navigation when the address changes, which may come after the
// load's end: the back button follows both.
void panel_browser::OnAddressChange(UiLib::CCefBrowserUI*, const std::wstring&) {
    refresh_back();
}

void panel_browser::refresh_back() {
    if (UiLib::CControlUI* back = find(L"btn_goback"); back && browser_) back->SetEnabled(browser_->CanGoBack());
}

void panel_browser::OnMenuItemInit(UiLib::CMenuElementUI* element) {
    if (element && element->GetName() == L"menu_more_copy_url")
        element->SetEnabled(browser_ && !browser_->GetCurUrl().IsEmpty());
}

void panel_browser::OnMenuItemClick(UiLib::LPCTSTR name) {
    const std::wstring item = name ? name : L"";
    // With no page address there is nothing to copy or open, so both menu items do nothing.
    const std::wstring url = browser_ ? browser_->GetCurUrl().GetData() : L"";
    if (url.empty()) return;
    if (item == L"menu_more_copy_url") {
        if (QClipboard* clipboard = QGuiApplication::clipboard()) {
            // The posted message captures the window handle and not this, since the panel may be
            // gone by the time it runs.
            clipboard->setText(QString::fromStdWString(url));
            // Said once the menu's click has returned, over the window if it still shows.
            UiLib::Dispatcher::Post([window = GetPaintManager()->GetPaintWindow()] {
                if (!UiLib::IsWindow(window)) return;
                UiLib::MessageBoxW::Show(window,
                                         UiLib::CLanguageUI::GetString(L"browser", L"message_copy_success").GetData(),
                                         UiLib::CLanguageUI::GetString(L"browser", L"message_title").GetData());
            });
        }
    } else if (item == L"menu_more_open_url") {
        qel::browser::open_on_desktop(url);
    }
}

void panel_browser::on_script_close_window(UiLib::CefListValueRef, UiLib::CefScriptRetValue&) {
    // After the page call returned: the close may ask first and takes the page with it.
    const std::weak_ptr<void> alive = browser_ ? browser_->GetLifeToken() : std::weak_ptr<void>();
    CBrowserTabUI* tab = tab_;
    UiLib::Dispatcher::Post([alive, tab] {
        window_browser* window = window_browser::current();
        if (!alive.expired() && window) window->on_tab_close(tab);
    });
}

void panel_browser::on_return(UiLib::TNotifyUI& msg) {
    if (browser_ && msg.pSender) browser_->LoadUrl(msg.pSender->GetText().GetData());
}

void panel_browser::OnTitleChange(UiLib::CCefBrowserUI* browser, const std::wstring& title) {
    if (browser == browser_ && tab_) tab_->SetText(title.c_str());
}

bool panel_browser::OnBeforePopup(UiLib::CCefBrowserUI*, const std::wstring& url, const std::wstring&, int,
                                  bool) {
    // The address is offered to the tabbed window as a new tab. The answer is true even when
    // add_popup_tab refuses it, so a refused address gets no window of its own either.
    if (window_browser* window = window_browser::current()) window->add_popup_tab(url);
    return true;
}

void panel_browser::OnLoadError(UiLib::CCefBrowserUI*, int code, const std::wstring& text,
                                const std::wstring& url) {
    // The address is logged without its query and fragment, which may carry user data.
    QEL_LOG(kLoadErrorLevel, L"open url[%ls] fail, errcode[%d], errmsg[%ls]", loggable_url(url).c_str(),
            code, text.c_str());
}

}  // namespace qel::browser
