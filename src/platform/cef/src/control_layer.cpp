#include "qelcef/control_layer.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QRegion>
#include <QTimer>
#include <QWheelEvent>
#include <QWidget>
#include <vector>

#include "uilib/container.h"
#include "uilib/control.h"

namespace qelcef {

namespace {

QRect to_qrect(const UiLib::RECT& rc) {
    return QRect(QPoint(rc.left, rc.top), QPoint(rc.right - 1, rc.bottom - 1));
}

bool paints_itself(const UiLib::CControlUI* control) {
    return control->GetBkColor() != 0 || !control->GetBkImage().IsEmpty() || control->GetBorderSize() > 0 ||
           !dynamic_cast<const UiLib::CContainerUI*>(control);
}

// The controls painted after `below` that overlap it, outermost first.
class above_finder {
public:
    explicit above_finder(const UiLib::CControlUI* below) : below_(below), area_(to_qrect(below->GetPos())) {}

    void walk(UiLib::CControlUI* control) {
        if (!control->IsVisible()) return;
        if (control == below_) {
            passed_ = true;
            return;
        }
        const bool overlaps = to_qrect(control->GetPos()).intersects(area_);
        if (passed_ && overlaps && paints_itself(control)) {
            found.push_back(control);
            return;
        }
        if (passed_ && !overlaps) return;
        if (auto* container = dynamic_cast<UiLib::CContainerUI*>(control)) {
            for (int i = 0; i < container->GetCount(); ++i) walk(container->GetItemAt(i));
        }
    }

    std::vector<UiLib::CControlUI*> found;

private:
    const UiLib::CControlUI* below_;
    QRect area_;
    bool passed_ = false;
};

// Raised only when a sibling widget lies above it: raising repaints.
void raise_over_siblings(QWidget* layer) {
    const QObjectList& siblings = layer->parentWidget()->children();
    for (auto it = siblings.rbegin(); it != siblings.rend(); ++it) {
        if (*it == layer) return;
        if ((*it)->isWidgetType()) {
            layer->raise();
            return;
        }
    }
}

UiLib::CControlUI* root_of(UiLib::CControlUI* control) {
    while (control->GetParent()) control = control->GetParent();
    return control;
}

}  // namespace

// The widgets are classes of the layer's state, which the header names, so its fields have no
// file-local type.
struct control_layer::impl {
    class layer_widget;
    class paint_watch;

    UiLib::CControlUI* control;
    QPointer<layer_widget> layer;
    QPointer<paint_watch> watch;
    bool visible = false;
    bool pending = false;

    void apply();
};

// The layer widget: paints the controls above, hands input on them to the window.
class control_layer::impl::layer_widget : public QWidget {
public:
    layer_widget(QWidget* window, UiLib::CControlUI* control) : QWidget(window), control_(control) {
        setAttribute(Qt::WA_NoSystemBackground);
        setMouseTracking(true);
    }

    // True when the list changed (the pointers are only compared).
    bool set_controls(std::vector<UiLib::CControlUI*> controls) {
        if (controls == controls_) return false;
        controls_ = std::move(controls);
        return true;
    }

protected:
    // The controls are looked up again: one of those found last time may be gone since.
    void paintEvent(QPaintEvent* event) override {
        above_finder finder(control_);
        finder.walk(root_of(control_));
        QPainter painter(this);
        painter.translate(-pos());
        const QRect area = event->rect().translated(pos());
        const UiLib::RECT paint{area.left(), area.top(), area.right() + 1, area.bottom() + 1};
        for (UiLib::CControlUI* control : finder.found) control->DoPaint(painter, paint);
    }

    bool event(QEvent* event) override {
        switch (event->type()) {
            case QEvent::MouseButtonPress:
            case QEvent::MouseButtonRelease:
            case QEvent::MouseButtonDblClick:
            case QEvent::MouseMove: {
                auto* mouse = static_cast<QMouseEvent*>(event);
                QMouseEvent copy(mouse->type(), mouse->position() + pos(), mouse->scenePosition(),
                                 mouse->globalPosition(), mouse->button(), mouse->buttons(),
                                 mouse->modifiers());
                QCoreApplication::sendEvent(parentWidget(), &copy);
                return true;
            }
            case QEvent::Wheel: {
                auto* wheel = static_cast<QWheelEvent*>(event);
                QWheelEvent copy(wheel->position() + pos(), wheel->globalPosition(), wheel->pixelDelta(),
                                 wheel->angleDelta(), wheel->buttons(), wheel->modifiers(), wheel->phase(),
                                 wheel->inverted());
                QCoreApplication::sendEvent(parentWidget(), &copy);
                return true;
            }
            default:
                return QWidget::event(event);
        }
    }

private:
    UiLib::CControlUI* control_;
    std::vector<UiLib::CControlUI*> controls_;
};

// Runs the control's sync once from the UI loop after the window painted.
class control_layer::impl::paint_watch : public QObject {
public:
    paint_watch(QWidget* window, std::function<void()> sync) : QObject(window), sync_(std::move(sync)) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint && !pending_) {
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                sync_();
            });
        }
        return false;
    }

private:
    std::function<void()> sync_;
    bool pending_ = false;
};

control_layer::control_layer(UiLib::CControlUI* control, QWidget* window, std::function<void()> sync)
    : impl_(new impl{control, new impl::layer_widget(window, control),
                     new impl::paint_watch(window, std::move(sync))}) {
    impl_->layer->hide();
}

control_layer::~control_layer() {
    delete impl_->layer.data();
    delete impl_->watch.data();
}

void control_layer::update(bool visible) {
    impl_->visible = visible;
    if (impl_->pending || !impl_->layer) return;
    // After the layout pass that moved the control: the controls after it are placed by then.
    impl_->pending = true;
    QTimer::singleShot(0, impl_->layer, [state = impl_.get()] {
        state->pending = false;
        state->apply();
    });
}

void control_layer::impl::apply() {
    above_finder finder(control);
    if (visible) finder.walk(root_of(control));
    const QRect area = to_qrect(control->GetPos());
    QRegion mask;
    for (const UiLib::CControlUI* above : finder.found) mask += to_qrect(above->GetPos()).intersected(area);
    if (!visible || mask.isEmpty()) {
        layer->hide();
        return;
    }
    // Only real changes touch the widget: each one repaints the window, which syncs again.
    const bool changed = layer->set_controls(std::move(finder.found));
    mask.translate(-area.topLeft());
    if (layer->geometry() != area) layer->setGeometry(area);
    if (layer->mask() != mask) layer->setMask(mask);
    raise_over_siblings(layer);
    if (layer->isHidden()) layer->show();
    if (changed) layer->update();
}

bool control_layer::shown(const UiLib::CControlUI* control) {
    for (; control; control = control->GetParent()) {
        if (!control->IsVisible()) return false;
    }
    return true;
}

}  // namespace qelcef
