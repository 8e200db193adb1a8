/*
 * Carries what the info cards share: an event channel with three handlers, closing that listeners
 * can veto, header helpers and the hosting of pages as virtual windows. A card calls listen while
 * its window is set up and reacts through on_event0 to on_event2. Work started by a click goes
 * through post_command, which ties it to the life of the card. The window ends that life itself,
 * because OnFinalMessage deletes the object.
 */
#include "popkit/dlg_info_base.h"

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>
#include <QWidget>
#include <uilib/dispatcher.h>
#include <uilib/tab_layout.h>

#include "popkit/head_edit_controls.h"
#include "popkit/plugin_services.h"

namespace qel::popkit {

event_base::~event_base() { stop_listening(); }

// Handlers are removed by the same addresses listen registered, so handlers_ must not move while
// centre_ is set. Clearing centre_ makes a second call harmless, which matters because both the
// card's destructor and event_base's call this.
void event_base::stop_listening() {
    if (!centre_) return;
    for (UiLib::UINT id = 0; id < 3; ++id) centre_->RemoveEvent(id, &handlers_[id]);
    centre_ = nullptr;
}

void event_base::listen(UiLib::EventCenter& centre) {
    if (centre_) return;
    centre_ = &centre;
    handlers_[0] = [this](UiLib::EventArgs& args) { on_event0(args); };
    handlers_[1] = [this](UiLib::EventArgs& args) { on_event1(args); };
    handlers_[2] = [this](UiLib::EventArgs& args) { on_event2(args); };
    for (UiLib::UINT id = 0; id < 3; ++id) centre.RegisterEvent(id, &handlers_[id]);
}

dlg_info_base::dlg_info_base() : VirtualWindowBase(&m_PaintManager, this) {}

// The card listens on its own centre, which goes before the card's listener part.
dlg_info_base::~dlg_info_base() { stop_listening(); }

int32_t dlg_info_base::get_my_user_id() const {
    return static_cast<int32_t>(my_user_id());
}

// Listeners object by raising the counter whose address travels in lParam. The counter is a local,
// so the event has to be sent and finished before the return; posting it would leave a dangling
// address.
bool dlg_info_base::may_close() {
    int vetoes = 0;
    events_.SendEvent(card_may_close, 0, reinterpret_cast<UiLib::LPARAM>(&vetoes));
    return vetoes == 0;
}

UiLib::LRESULT dlg_info_base::HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) {
    if (uMsg == UiLib::WM_KEYDOWN && wParam == UiLib::VK_ESCAPE) {
        // Escape is consumed even when a listener vetoes, so the base window does not get to
        // handle the key.
        if (may_close()) Close(0);
        return 0;
    }
    return WindowImplBase::HandleMessage(uMsg, wParam, lParam);
}

bool dlg_info_base::close_button(UiLib::TNotifyUI& msg) {
    if (msg.pSender->GetName() != L"btnSysClose") return false;
    if (may_close()) Close(0);
    return true;
}

void dlg_info_base::set_title(const std::wstring& title) {
    if (QWidget* widget = GetWidget()) widget->setWindowTitle(QString::fromStdWString(title));
}

void dlg_info_base::set_icon_from(const std::wstring& path) {
    const QImage face = read_picture(path);
    QWidget* widget = GetWidget();
    if (face.isNull() || !widget) return;
    widget->setWindowIcon(QIcon(QPixmap::fromImage(face.scaled(32, 32, Qt::IgnoreAspectRatio,
                                                               Qt::SmoothTransformation))));
}

// The position of the clicked option in the list is the tab page to show: the second of three
// names selects page 1. An option outside the list changes nothing.
void dlg_info_base::show_body_of(const wchar_t* tab, const UiLib::CDuiString& option,
                                 std::initializer_list<const wchar_t*> options) {
    auto* pages = dynamic_cast<UiLib::CTabLayoutUI*>(m_PaintManager.FindControl(tab));
    int index = 0;
    for (const wchar_t* name : options) {
        if (option == name && pages) pages->SelectItem(index);
        ++index;
    }
}

void dlg_info_base::show_option(const wchar_t* name, bool shown) {
    if (UiLib::CControlUI* option = m_PaintManager.FindControl(name)) option->SetVisible(shown);
}

void dlg_info_base::post_command(std::function<void()> command) {
    // The weak pointer expires with life_, so a command still queued when the card is deleted is
    // dropped instead of run.
    UiLib::Dispatcher::Post([alive = std::weak_ptr<char>(life_), command = std::move(command)] {
        if (!alive.expired()) command();
    });
}

// The container name is recorded even if no page results. An existing page is kept, and a page
// that cannot be attached is dropped, so a non-null page afterwards means it is in the window.
// pages_ holds plain pointers, and the caller's shared_ptr keeps the page alive.
void dlg_info_base::add_page(const wchar_t* container, std::shared_ptr<card_page>& page) {
    slots_.push_back(container);
    if (page) return;
    page = make_card_page(container, *this);
    if (page && !AddVirtualWindow(container, page.get())) page.reset();
    if (page) pages_.emplace_back(container, page.get());
}

card_page* dlg_info_base::page_in(const std::wstring& container) const {
    for (const auto& [name, page] : pages_)
        if (name == container) return page;
    return nullptr;
}

void dlg_info_base::OnFinalMessage(UiLib::HWND hwnd) {
    WindowImplBase::OnFinalMessage(hwnd);
    // Cards must therefore be created with new, and nothing may touch the object after this call.
    delete this;
}

}  // namespace qel::popkit
