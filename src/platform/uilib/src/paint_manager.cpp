// The per-window half of CPaintManagerUI: control tree, layout, input routing, notifications.
#include "uilib/paint_manager.h"

#include <QDateTime>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <algorithm>
#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "action_script.h"
#include "attributes.h"
#include "image_cache.h"
#include "log_line.h"
#include "render.h"
#include "timer_scale.h"
#include "tooltip.h"
#include "ui_thread.h"
#include "uilib/container.h"
#include "uilib/control.h"
#include "uilib/notify_pump.h"
#include "uilib/window.h"
#include "plain_paint.h"
#include "served_asks.h"
#include "window_widget.h"

namespace UiLib {

namespace {

// A control not placed yet (an empty rectangle) shows only where a layout places it.
bool lies_within(const RECT& rc, const RECT& area) {
    return rc.left >= rc.right || rc.top >= rc.bottom ||
           (rc.left >= area.left && rc.top >= area.top && rc.right <= area.right && rc.bottom <= area.bottom);
}

bool is_within(const CControlUI* control, const CControlUI* ancestor) {
    for (const CControlUI* c = control; c; c = c->GetParent()) {
        if (c == ancestor) {
            return true;
        }
    }
    return false;
}

// Lays out again the marked controls at or under `control`, each where it is: what that changes
// lies inside their rectangles, added to `changed`.
void relayout_marked(CControlUI* control, QRegion& changed) {
    if (control->IsUpdateNeeded()) {
        changed += detail::to_qrect(control->GetPos());
        control->SetPos(control->GetPos());
        return;
    }
    if (auto* container = dynamic_cast<CContainerUI*>(control)) {
        const RECT& area = container->GetPos();
        const auto [from, to] = container->ChildrenToVisit();
        // Laying a child out may add or remove children here: the bound is read each time.
        for (size_t i = from; i < to && i < container->GetChildren().size(); ++i) {
            CControlUI* child = container->GetChildren()[i];
            // A shifting container's rows out of its rectangle are laid out when placed in view.
            if (container->IsShiftKeptChildren() && !detail::intersects(child->GetPos(), area)) continue;
            relayout_marked(child, changed);
        }
    }
}

DWORD timestamp() {
    return static_cast<DWORD>(QDateTime::currentMSecsSinceEpoch());
}

}  // namespace

struct CPaintManagerUI::Impl {
    HWND hwnd = nullptr;
    QPointer<WindowWidget> widget;
    CControlUI* root = nullptr;
    // Each notifier with its notify map's side, found once: a cast across the notifier's bases
    // for every notification was a tenth of a tick's routing.
    struct notifier_entry {
        INotifyUI* notifier;
        CNotifyPump* pump;
    };
    std::vector<notifier_entry> notifiers;
    bool notifies(const INotifyUI* notifier) const {
        return std::any_of(notifiers.begin(), notifiers.end(),
                           [notifier](const notifier_entry& entry) { return entry.notifier == notifier; });
    }
    std::vector<IMessageFilterUI*> filters;
    UINT key_state = 0;
    bool captured = false;
    CControlUI* focus = nullptr;
    CControlUI* hover = nullptr;
    CControlUI* pressed = nullptr;
    POINT last_mouse;
    bool need_layout = true;
    // Set while the tree is laid out or painted: their own invalidations need no repaint.
    bool quiet = false;
    // What controls asked to lay out again while the last layout ran (rows that style or make
    // their parts as they are placed): a paint that made that layout repaints only these.
    QRegion asked_in_layout;
    // Where the controls' asks are served by the layout under way (`detail::served_asks`).
    std::optional<RECT> served_area;
    SIZE init_size;
    SIZE min_info{0, 0};
    std::map<int, TFontInfo> fonts;
    TFontInfo default_font;
    std::map<std::wstring, std::vector<CControlUI*>> option_groups;
    // Lets queued notifications find out that the manager is gone.
    std::shared_ptr<int> alive = std::make_shared<int>(0);
    std::map<std::pair<CControlUI*, UINT>, QTimer*> timers;
    detail::ActionGroups action_groups;
    // Runs while the mouse rests on a control with a tooltip; its tick shows the hovered one's.
    std::unique_ptr<QTimer> tooltip_timer;

    // The hover changed, a button went down or the mouse left: any tooltip goes, and one for
    // the control now under the mouse waits for the mouse to rest.
    void restart_tooltip(CControlUI* now) {
        if (tooltip_timer) {
            tooltip_timer->stop();
        }
        if (hwnd) {
            detail::hide_tooltip(hwnd);
        }
        if (!now || now->GetToolTip().IsEmpty()) {
            return;
        }
        const std::optional<int> period = detail::scaled_period(detail::kToolTipDelayMs);
        if (!period) {
            return;
        }
        if (!tooltip_timer) {
            tooltip_timer = std::make_unique<QTimer>();
            tooltip_timer->setSingleShot(true);
            QObject::connect(tooltip_timer.get(), &QTimer::timeout, [this] { show_tooltip(); });
        }
        tooltip_timer->start(*period);
    }

    void show_tooltip() {
        // A hovered control that was removed meanwhile is no longer `hover`.
        if (!hover || !hwnd) {
            return;
        }
        POINT at{last_mouse.x, last_mouse.y + 20};
        if (ClientToScreen(hwnd, &at)) {
            detail::show_tooltip(hwnd, hover->GetToolTip(), at);
        }
    }

    // Qt is asked to repaint `region`, as one ask of all of the window where it covers all.
    void ask_repaint(const QRegion& region) {
        if (!widget || region.isEmpty()) return;
        // (QRegion::contains answers whether a rectangle overlaps, not whether it lies inside.)
        if (QRegion(0, 0, widget->width(), widget->height()).subtracted(region).isEmpty()) {
            widget->update_all();
        } else {
            widget->update_part(region);
        }
    }

    // The controls holding `control` (not itself) whose hover spans their children (list rows),
    // innermost first, each with its life token.
    static std::vector<std::pair<CControlUI*, std::weak_ptr<void>>> rows_holding(CControlUI* control) {
        std::vector<std::pair<CControlUI*, std::weak_ptr<void>>> rows;
        for (CControlUI* at = control ? control->GetParent() : nullptr; at; at = at->GetParent())
            if (at->HoverSpansChildren()) rows.emplace_back(at, at->GetLifeToken());
        return rows;
    }

    // The pointer went from `old` onto `now` (either may be null): each gets its leave or enter,
    // and so does each control whose hover spans its children (a list row) holding the one and
    // not the other, so a row is hot while the pointer is anywhere on it (its texts, its buttons)
    // and told once when it leaves; it is not told it was left for one of its own controls, nor
    // entered from one.
    void hover_moved(CControlUI* old, CControlUI* now, POINT pt) {
        const auto left = rows_holding(old);
        const auto entered = rows_holding(now);
        const auto among = [](const auto& rows, const CControlUI* control) {
            return std::any_of(rows.begin(), rows.end(), [&](const auto& row) { return row.first == control; });
        };
        if (old && !among(entered, old)) send_event(old, UIEVENT_MOUSELEAVE, pt);
        for (const auto& [row, life] : left)
            if (!life.expired() && row != now && !among(entered, row)) send_event(row, UIEVENT_MOUSELEAVE, pt);
        for (auto it = entered.rbegin(); it != entered.rend(); ++it)
            if (!it->second.expired() && it->first != old && !among(left, it->first))
                send_event(it->first, UIEVENT_MOUSEENTER, pt);
        if (now && hover == now && !among(left, now)) send_event(now, UIEVENT_MOUSEENTER, pt);
    }

    void send_event(CControlUI* control, int type, POINT pt, wchar_t key = 0, WPARAM wParam = 0) {
        TEventUI event;
        event.Type = type;
        event.pSender = control;
        event.dwTimestamp = timestamp();
        event.ptMouse = pt;
        event.chKey = key;
        event.wKeyState = key_state;
        event.wParam = wParam;
        control->Event(event);
    }
};

CPaintManagerUI::CPaintManagerUI() : impl_(std::make_unique<Impl>()) {}

CPaintManagerUI::~CPaintManagerUI() {
    if (impl_->widget && impl_->widget->manager() == this) {
        impl_->widget->set_manager(nullptr);
    }
    delete impl_->root;
    impl_->root = nullptr;
    RemoveAllTimers();
}

bool CPaintManagerUI::SetTimer(CControlUI* control, UINT timerId, UINT elapseMs) {
    if (!control || !detail::on_ui_thread()) {
        return false;
    }
    const std::optional<int> period = detail::scaled_period(elapseMs);
    if (!period) {
        detail::log_line(L"SetTimer refused: a period of " + std::to_wstring(elapseMs) +
                         L" ms is beyond the longest wait");
        return false;
    }
    QTimer*& timer = impl_->timers[{control, timerId}];
    if (!timer) {
        timer = new QTimer;
        QObject::connect(timer, &QTimer::timeout, [this, control, timerId] { FireTimer(control, timerId); });
    }
    timer->start(*period);
    return true;
}

bool CPaintManagerUI::KillTimer(CControlUI* control, UINT timerId) {
    auto it = impl_->timers.find({control, timerId});
    if (it == impl_->timers.end()) {
        return false;
    }
    // Not deleted here: this may run inside the timer's own tick.
    it->second->stop();
    it->second->deleteLater();
    impl_->timers.erase(it);
    return true;
}

void CPaintManagerUI::KillTimer(CControlUI* control) {
    auto it = impl_->timers.lower_bound({control, 0});
    while (it != impl_->timers.end() && it->first.first == control) {
        KillTimer(control, (it++)->first.second);
    }
}

void CPaintManagerUI::RemoveAllTimers() {
    while (!impl_->timers.empty()) {
        const auto key = impl_->timers.begin()->first;
        KillTimer(key.first, key.second);
    }
}

bool CPaintManagerUI::FireTimer(CControlUI* control, UINT timerId) {
    if (!impl_->timers.count({control, timerId})) {
        return false;
    }
    impl_->send_event(control, UIEVENT_TIMER, impl_->last_mouse, 0, timerId);
    return true;
}

UINT CPaintManagerUI::GetNewUniqueTimerId() {
    // Above the fixed ids windows choose themselves.
    static std::atomic<UINT> next{0x10000};
    return next++;
}

void CPaintManagerUI::Init(HWND hWnd) {
    const bool another_window = impl_->hwnd != hWnd;
    impl_->hwnd = hWnd;
    CWindowWnd* window = CWindowWnd::FromHandle(hWnd);
    impl_->widget = window ? static_cast<WindowWidget*>(window->GetWidget()) : nullptr;
    if (impl_->widget) {
        impl_->widget->set_manager(this);
    }
    // The controls of a window this object showed before belong to that closed window: the new
    // window's own skin, built next, sizes it as a first one's does.
    if (another_window && impl_->root) {
        delete impl_->root;
        impl_->root = nullptr;
    }
}

HWND CPaintManagerUI::GetPaintWindow() const {
    return impl_->hwnd;
}

bool CPaintManagerUI::AttachDialog(CControlUI* root) {
    if (!root) {
        return false;
    }
    if (impl_->root && impl_->root != root) {
        delete impl_->root;
    }
    impl_->root = root;
    root->SetManager(this, nullptr);
    NeedUpdate();
    return true;
}

CControlUI* CPaintManagerUI::GetRoot() const {
    return impl_->root;
}

CControlUI* CPaintManagerUI::FindControl(LPCTSTR name) const {
    return impl_->root && name ? impl_->root->FindControl(name) : nullptr;
}

CControlUI* CPaintManagerUI::FindControl(POINT pt, UINT flags) {
    UpdateLayout();
    return impl_->root ? impl_->root->FindControlAt(pt, flags) : nullptr;
}

SIZE CPaintManagerUI::GetClientSize() const {
    return impl_->widget ? SIZE{impl_->widget->width(), impl_->widget->height()} : impl_->init_size;
}

SIZE CPaintManagerUI::GetInitSize() const {
    return impl_->init_size;
}

void CPaintManagerUI::SetInitSize(int cx, int cy) {
    if (impl_->root) return;
    impl_->init_size = SIZE{cx, cy};
    if (impl_->widget && cx > 0 && cy > 0) {
        impl_->widget->resize(cx, cy);
    }
}

SIZE CPaintManagerUI::GetMinInfo() const {
    return impl_->min_info;
}

void CPaintManagerUI::SetMinInfo(int cx, int cy) {
    impl_->min_info = SIZE{std::max(cx, 0), std::max(cy, 0)};
    if (impl_->widget) {
        impl_->widget->setMinimumSize(impl_->min_info.cx, impl_->min_info.cy);
    }
}

bool CPaintManagerUI::AddNotifier(INotifyUI* notifier) {
    if (!notifier || impl_->notifies(notifier)) {
        return false;
    }
    impl_->notifiers.push_back({notifier, dynamic_cast<CNotifyPump*>(notifier)});
    return true;
}

bool CPaintManagerUI::RemoveNotifier(INotifyUI* notifier) {
    return std::erase_if(impl_->notifiers,
                         [notifier](const Impl::notifier_entry& entry) { return entry.notifier == notifier; }) > 0;
}

void CPaintManagerUI::SendNotify(CControlUI* sender, LPCTSTR type, WPARAM wParam, LPARAM lParam, bool async) {
    TNotifyUI msg;
    msg.sType = type;
    msg.pSender = sender;
    msg.sVirtualWnd = sender ? sender->GetVirtualWnd() : CDuiString();
    msg.dwTimestamp = timestamp();
    msg.ptMouse = impl_->last_mouse;
    msg.wParam = wParam;
    msg.lParam = lParam;
    if (async) {
        // Neither the manager nor the sender is held: the notification is dropped when either is
        // gone, or the sender left this window's tree, by the time it comes up.
        std::weak_ptr<int> alive = impl_->alive;
        std::weak_ptr<void> sender_life = sender ? sender->GetLifeToken() : std::weak_ptr<void>();
        detail::post_to_ui([this, alive, sender_life, msg]() mutable {
            if (alive.expired()) {
                return;
            }
            if (msg.pSender && (sender_life.expired() || !is_within(msg.pSender, impl_->root))) {
                return;
            }
            Deliver(msg);
        });
        return;
    }
    Deliver(msg);
}

void CPaintManagerUI::Deliver(TNotifyUI& msg) {
    std::weak_ptr<int> alive = impl_->alive;
    // A notifier may remove itself (or others) while handling, or destroy the whole window: the
    // notifiers as they were when the notification came are asked (kept on the stack for the
    // usual few, as a copy of the list cost an allocation per notification).
    constexpr size_t kOnStack = 8;
    std::array<Impl::notifier_entry, kOnStack> few;
    std::vector<Impl::notifier_entry> many;
    const size_t count = impl_->notifiers.size();
    if (count > kOnStack) many = impl_->notifiers;
    else std::copy(impl_->notifiers.begin(), impl_->notifiers.end(), few.begin());
    const Impl::notifier_entry* const asked = count > kOnStack ? many.data() : few.data();
    for (size_t i = 0; i < count; ++i) {
        INotifyUI* const notifier = asked[i].notifier;
        if (alive.expired()) {
            return;
        }
        if (!impl_->notifies(notifier)) {
            continue;
        }
        // The notifier's notify map (and its virtual windows') first, then its Notify.
        if (CNotifyPump* const pump = asked[i].pump) {
            pump->NotifyPump(msg);
            if (alive.expired() || !impl_->notifies(notifier)) {
                continue;
            }
        }
        notifier->Notify(msg);
    }
}

bool CPaintManagerUI::AddMessageFilter(IMessageFilterUI* filter) {
    if (!filter || std::find(impl_->filters.begin(), impl_->filters.end(), filter) != impl_->filters.end()) {
        return false;
    }
    impl_->filters.push_back(filter);
    return true;
}

bool CPaintManagerUI::RemoveMessageFilter(IMessageFilterUI* filter) {
    return std::erase(impl_->filters, filter) > 0;
}

bool CPaintManagerUI::MessageHandler(UINT uMsg, WPARAM wParam, LPARAM lParam, LRESULT& lRes) {
    std::weak_ptr<int> alive = impl_->alive;
    for (IMessageFilterUI* filter : std::vector<IMessageFilterUI*>(impl_->filters)) {
        if (std::find(impl_->filters.begin(), impl_->filters.end(), filter) == impl_->filters.end()) {
            continue;
        }
        bool handled = false;
        LRESULT result = filter->MessageHandler(uMsg, wParam, lParam, handled);
        if (alive.expired()) {
            return true;
        }
        if (handled) {
            lRes = result;
            return true;
        }
    }
    const POINT pt{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    const UINT mouseState = static_cast<UINT>(wParam & 0xFFFF);
    switch (uMsg) {
        case WM_KEYDOWN:
            OnKey(UIEVENT_KEYDOWN, static_cast<wchar_t>(wParam));
            break;
        case WM_KEYUP:
            OnKey(UIEVENT_KEYUP, static_cast<wchar_t>(wParam));
            break;
        case WM_CHAR:
            OnKey(UIEVENT_CHAR, static_cast<wchar_t>(wParam));
            break;
        case WM_MOUSEMOVE:
            OnMouse(UIEVENT_MOUSEMOVE, pt, mouseState, wParam);
            break;
        case WM_LBUTTONDOWN:
            OnMouse(UIEVENT_BUTTONDOWN, pt, mouseState, wParam);
            break;
        case WM_LBUTTONUP:
            OnMouse(UIEVENT_BUTTONUP, pt, mouseState, wParam);
            break;
        case WM_LBUTTONDBLCLK:
            OnMouse(UIEVENT_DBLCLICK, pt, mouseState, wParam);
            break;
        case WM_RBUTTONDOWN:
            OnMouse(UIEVENT_RBUTTONDOWN, pt, mouseState, wParam);
            break;
        case WM_RBUTTONUP:
            OnMouse(UIEVENT_RBUTTONUP, pt, mouseState, wParam);
            break;
        case WM_MOUSEWHEEL:
            OnMouse(UIEVENT_SCROLLWHEEL, pt, mouseState, wParam);
            break;
        case WM_MOUSELEAVE:
            OnMouseLeave();
            break;
        case WM_KILLFOCUS:
            // A press that lost the window's focus ends here.
            impl_->pressed = nullptr;
            ReleaseCapture();
            break;
        default:
            break;
    }
    return false;
}

void CPaintManagerUI::SetCapture() {
    impl_->captured = true;
    if (impl_->widget) {
        impl_->widget->grabMouse();
    }
}

void CPaintManagerUI::ReleaseCapture() {
    if (impl_->captured && impl_->widget) {
        impl_->widget->releaseMouse();
    }
    impl_->captured = false;
}

bool CPaintManagerUI::IsCaptured() const {
    return impl_->captured;
}

void CPaintManagerUI::SetInputKeyState(UINT keyState) {
    impl_->key_state = keyState;
}

CControlUI* CPaintManagerUI::GetFocus() const {
    return impl_->focus;
}

void CPaintManagerUI::SetFocus(CControlUI* control) {
    if (impl_->widget && control) {
        impl_->widget->setFocus(Qt::OtherFocusReason);
    }
    CControlUI* old = impl_->focus;
    if (old == control) {
        return;
    }
    impl_->focus = control;
    if (old) {
        impl_->send_event(old, UIEVENT_KILLFOCUS, impl_->last_mouse);
        SendNotify(old, L"killfocus");
    }
    std::weak_ptr<int> alive = impl_->alive;
    if (control && impl_->focus == control) {
        impl_->send_event(control, UIEVENT_SETFOCUS, impl_->last_mouse);
        SendNotify(control, L"setfocus");
    }
    if (!alive.expired()) {
        InputMethodChanged();
    }
}

void CPaintManagerUI::InputMethodChanged() {
    if (impl_->widget) {
        impl_->widget->input_method_changed();
    }
}

void CPaintManagerUI::Invalidate() {
    if (impl_->widget && !impl_->quiet) {
        impl_->widget->update_all();
    }
}

void CPaintManagerUI::Invalidate(const RECT& rc) {
    if (impl_->widget && !impl_->quiet) {
        impl_->widget->update_part(detail::to_qrect(rc));
    }
}

void CPaintManagerUI::NeedUpdate() {
    impl_->need_layout = true;
    if (impl_->quiet) {
        const SIZE size = GetClientSize();
        impl_->asked_in_layout = QRegion(0, 0, size.cx, size.cy);
    }
    Invalidate();
}

void CPaintManagerUI::NeedUpdate(const RECT& rc) {
    if (impl_->served_area && lies_within(rc, *impl_->served_area)) return;
    impl_->need_layout = true;
    if (impl_->quiet) impl_->asked_in_layout += detail::to_qrect(rc);
    // A control not placed (hidden, parked, new) shows only once a layout of its parent places
    // it, which asks for the parent's rectangle.
    Invalidate(rc);
}

detail::served_asks::served_asks(CPaintManagerUI* manager, const RECT& area) : manager_(manager) {
    if (!manager_) return;
    outer_ = manager_->impl_->served_area;
    manager_->impl_->served_area = area;
}

detail::served_asks::~served_asks() {
    if (manager_) manager_->impl_->served_area = outer_;
}

void CPaintManagerUI::UpdateLayout() {
    const QRegion changed = LayOut();
    if (!impl_->quiet) impl_->ask_repaint(changed);
}

QRegion CPaintManagerUI::LayOut() {
    if (!impl_->need_layout || !impl_->root) {
        return QRegion();
    }
    SIZE size = GetClientSize();
    const RECT client{0, 0, size.cx, size.cy};
    bool was_quiet = impl_->quiet;
    impl_->quiet = true;
    impl_->need_layout = false;
    impl_->asked_in_layout = QRegion();
    QRegion changed;
    if (impl_->root->IsUpdateNeeded() || impl_->root->GetPos() != client) {
        impl_->root->SetPos(client);
        changed = detail::to_qrect(client);
    } else {
        // Only the containers whose children changed lay out again, each within its rectangle.
        relayout_marked(impl_->root, changed);
    }
    impl_->quiet = was_quiet;
    if (impl_->widget) impl_->widget->laid_out(CoversClient());
    return changed;
}

void CPaintManagerUI::AddFont(int id, const TFontInfo& font, bool isDefault) {
    impl_->fonts[id] = font;
    if (isDefault) {
        impl_->default_font = font;
    }
    Invalidate();
}

TFontInfo CPaintManagerUI::GetFontInfo(int id) const {
    auto it = impl_->fonts.find(id);
    return it == impl_->fonts.end() ? impl_->default_font : it->second;
}

bool CPaintManagerUI::AddOptionGroup(LPCTSTR group, CControlUI* control) {
    if (!group || !control) {
        return false;
    }
    auto& members = impl_->option_groups[group];
    if (std::find(members.begin(), members.end(), control) == members.end()) {
        members.push_back(control);
    }
    return true;
}

const std::vector<CControlUI*>* CPaintManagerUI::GetOptionGroup(LPCTSTR group) const {
    auto it = group ? impl_->option_groups.find(group) : impl_->option_groups.end();
    return it == impl_->option_groups.end() ? nullptr : &it->second;
}

void CPaintManagerUI::RemoveOptionGroup(LPCTSTR group, CControlUI* control) {
    auto it = group ? impl_->option_groups.find(group) : impl_->option_groups.end();
    if (it != impl_->option_groups.end()) {
        std::erase(it->second, control);
        if (it->second.empty()) {
            impl_->option_groups.erase(it);
        }
    }
}

void CPaintManagerUI::ReapObjects(CControlUI* control) {
    for (CControlUI** slot : {&impl_->focus, &impl_->hover, &impl_->pressed}) {
        if (is_within(*slot, control)) {
            *slot = nullptr;
        }
    }
}

bool CPaintManagerUI::AddActionScriptGroup(LPCTSTR name, int eventType, int delayMs, int intervalMs,
                                           bool loop, bool reverse, bool exclusive) {
    if (!name || (eventType != UIEVENT_MOUSEENTER && eventType != UIEVENT_MOUSELEAVE) || delayMs < 0 ||
        intervalMs < 0) {
        return false;
    }
    detail::ActionGroup group;
    group.event = eventType;
    group.delay_ms = delayMs;
    group.interval_ms = intervalMs;
    group.loop = loop;
    group.reverse = reverse;
    group.exclusive = exclusive;
    impl_->action_groups.add_group(name, std::move(group));
    return true;
}

bool CPaintManagerUI::AddPropertyAction(LPCTSTR group, LPCTSTR property, LPCTSTR attribute, LPCTSTR from,
                                        LPCTSTR to, int stepMs, int totalMs, int delayMs, bool loop,
                                        bool reverse, bool restore) {
    if (!group || !detail::same(property, L"bkimage") || !detail::same(attribute, L"image.source") ||
        stepMs < 0 || totalMs < 0 || delayMs < 0 || (stepMs == 0 && totalMs > 0)) {
        detail::log_line(L"AddPropertyAction refused for the group " + std::wstring(group ? group : L""));
        return false;
    }
    detail::PropertyAction action;
    action.from = detail::parse_rect(from);
    action.to = detail::parse_rect(to);
    action.step_ms = stepMs;
    action.total_ms = totalMs;
    action.delay_ms = delayMs;
    action.loop = loop;
    action.reverse = reverse;
    action.restore = restore;
    return impl_->action_groups.add_action(group, action);
}

const detail::ActionGroup* CPaintManagerUI::FindActionScriptGroup(LPCTSTR name) const {
    return impl_->action_groups.find(name ? name : L"");
}

void CPaintManagerUI::LayOutForPaint(const QRegion& painting) {
    if (!impl_->need_layout) return;
    // What the layout changed outside this paint is painted by the next one.
    const QRegion left = LayOut().subtracted(painting);
    if (impl_->quiet) return;
    // Controls that asked for a layout while being laid out are laid out by the next paint, which
    // repaints what they asked for (a marked control is laid out again within its rectangle).
    impl_->ask_repaint(impl_->need_layout ? left.united(impl_->asked_in_layout) : left);
}

bool CPaintManagerUI::CoversClient() const {
    const SIZE size = GetClientSize();
    return impl_->root && detail::plain_paint::covers(*impl_->root, RECT{0, 0, size.cx, size.cy});
}

void CPaintManagerUI::Paint(QPainter& painter, const RECT& area) {
    if (!impl_->root) {
        return;
    }
    impl_->quiet = true;
    const detail::image_pass images;
    impl_->root->DoPaint(painter, area);
    impl_->quiet = false;
}

void CPaintManagerUI::OnMouse(int type, POINT pt, UINT keyState, WPARAM wParam) {
    UpdateLayout();
    impl_->last_mouse = pt;
    impl_->key_state = keyState;
    CControlUI* hit = impl_->root ? impl_->root->FindControlAt(pt, UIFIND_MOUSE) : nullptr;
    switch (type) {
        case UIEVENT_MOUSEMOVE:
            if (hit != impl_->hover && !impl_->captured) {
                CControlUI* old = impl_->hover;
                impl_->hover = hit;
                impl_->hover_moved(old, hit, pt);
                impl_->restart_tooltip(impl_->hover);
            }
            if (CControlUI* target = impl_->pressed ? impl_->pressed : impl_->hover) {
                impl_->send_event(target, UIEVENT_MOUSEMOVE, pt);
            }
            break;
        case UIEVENT_BUTTONDOWN:
        case UIEVENT_DBLCLICK:
        case UIEVENT_RBUTTONDOWN:
            impl_->restart_tooltip(nullptr);
            SetFocus(hit && hit->CanFocus() ? hit : nullptr);
            // The focus notifications may have removed the control.
            hit = impl_->root ? impl_->root->FindControlAt(pt, UIFIND_MOUSE) : nullptr;
            if (hit) {
                if (type != UIEVENT_RBUTTONDOWN) {
                    impl_->pressed = hit;
                }
                impl_->send_event(hit, type, pt);
            }
            break;
        case UIEVENT_BUTTONUP:
            ReleaseCapture();
            if (CControlUI* target = impl_->pressed) {
                impl_->pressed = nullptr;
                impl_->send_event(target, UIEVENT_BUTTONUP, pt);
            }
            break;
        case UIEVENT_RBUTTONUP:
        case UIEVENT_SCROLLWHEEL:
            if (CControlUI* target = impl_->captured && impl_->pressed ? impl_->pressed : hit) {
                impl_->send_event(target, type, pt, 0, wParam);
            }
            break;
        default:
            break;
    }
}

void CPaintManagerUI::OnMouseLeave() {
    impl_->restart_tooltip(nullptr);
    if (CControlUI* old = impl_->hover) {
        impl_->hover = nullptr;
        impl_->hover_moved(old, nullptr, impl_->last_mouse);
    }
}

void CPaintManagerUI::OnKey(int type, wchar_t key) {
    if (CControlUI* target = impl_->focus) {
        impl_->send_event(target, type, impl_->last_mouse, key);
    }
}

void CPaintManagerUI::OnResize() {
    NeedUpdate();
}

}  // namespace UiLib
