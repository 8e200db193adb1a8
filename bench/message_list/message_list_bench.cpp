// The message tab's main list, offscreen with a fixed font, with a host that records what the
// plug-in posts (no global data: names are the ids): (a) 2,000 sessions are pushed one by one as
// the chat plug-in reports them, the view painted after each; (b) with the list scrolled to its
// middle, 2,000 pushes go to random rows (each moves its row to the top), painted likewise. The
// unread total is counted once per burst of 100 pushes. The baseline keeps the same records in
// display order, moves the one row a push changes to its place and paints the texts of the rows
// in view with QTextLayout into an image of the tree's size. Both sides are checked to end in the
// same order. Medians of several rounds; the cost per push at 500 and at 2,000 rows is printed,
// then the ratio to the baseline and, last, the list's cost of a push at 2,000 rows over its cost
// at 500, with the target it binds: a push should cost the same whatever the list's length.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <list>
#include <memory>
#include <random>
#include <string>
#include <uilib/event_center.h>
#include <uilib/language.h>
#include <uilib/tree_view.h>
#include <uilib/uilib.h>
#include <unordered_map>
#include <vector>
#include <bench_median.h>
#include <panel_bench_window.h>
#include <view_paint_format.h>

#include "fake_host.h"
#include "interface/event_ids.h"
#include "interface/talkpane_interface.h"
#include "message/dlg_msg_contain.h"
#include "message/dlg_msg_main.h"
#include "message/plugin_services.h"
#include "message/tree_rows.h"
#include "test_folders.h"
#include "offscreen_toolkit.h"

namespace {

namespace msg = qel::message;

constexpr int kSessions = 2000;
constexpr int kPushes = 2000;
constexpr int kBurst = 100;
constexpr int kRounds = 3;
constexpr int kRowHeight = 60;
constexpr int64_t kBase = 1770000000000000;

bool pump_until(const std::function<bool()>& done, int limit_ms = 10000) {
    return bench::pump_until(done, limit_ms, 1);
}

using bench::median;

std::wstring session_id(int i) {
    return std::to_wstring(100000 + i);
}

// The pushes of a round: first every session once, then random sessions, times rising.
struct push {
    int session;
    int64_t time;
};
std::vector<push> pushes_of_round(unsigned seed) {
    std::vector<push> all;
    for (int i = 0; i < kSessions; ++i) all.push_back({i, kBase + i});
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> pick(0, kSessions - 1);
    for (int i = 0; i < kPushes; ++i) all.push_back({pick(random), kBase + kSessions + i});
    return all;
}

std::wstring last_text(const push& p) {
    return L"消息 " + std::to_wstring(p.time - kBase);
}

// --- the main list -----------------------------------------------------------------------------

struct list_side {
    fake_host host;
    bench::panel_bench_window* window = nullptr;
    std::unique_ptr<msg::dlg_msg_contain> container;
    int totals = 0;

    list_side() {
        host.set_event_sink([this](int32_t, int32_t id, intptr_t, intptr_t, qel::kx::event_param*) {
            if (id == qel::kx::events::EVT_NOTICE_UNREAD_TOTAL) ++totals;
        });
        msg::services().host = &host;
    }
    void open() {
        window = new bench::panel_bench_window(L"message_list_bench", L"message");
        window->Create(nullptr, L"bench", 0, 0);
        window->ShowWindow(true, false);
        container = std::make_unique<msg::dlg_msg_contain>(&window->WindowImplBase::GetPaintManager(), window);
        window->AddVirtualWindow(L"message", container.get());
        window->WindowImplBase::GetPaintManager().UpdateLayout();
        totals = 0;
    }
    void close() {
        window->RemoveVirtualWindow(container.get());
        container.reset();
        window->Close();
        pump_until([] { return false; }, 5);
    }
    UiLib::CTreeViewUI* tree() const { return container->main_list()->tree(); }
    void send(const push& p) const {
        auto notice = std::make_shared<qel::talkpane::tray_notice>();
        notice->chat_type = qel::e_single_chat;
        notice->session_id = session_id(p.session);
        notice->text = last_text(p);
        notice->time = p.time;
        notice->unread_count = 1;
        notice->sender_id = notice->session_id;
        UiLib::EventCenter::GetInstance().SendEvent(qel::kx::ui_events::EVT_CHAT_TRAY_NOTIFY, 0, 0, notice);
    }
    void paint() const { (void)window->GetWidget()->grab(); }
    void scroll_to_middle() const {
        UiLib::CContainerUI* rows = tree()->GetList();
        rows->SetScrollPos({0, rows->GetScrollRange().cy / 2});
        paint();
    }
    std::vector<std::wstring> order() const {
        std::vector<std::wstring> ids;
        for (msg::tree_msg_item* row : container->main_list()->rows()) ids.push_back(row->id());
        return ids;
    }
};

// --- the baseline ------------------------------------------------------------------------------

struct record {
    std::wstring id, name, last, time;
    int64_t at = 0;
};

// The records in display order (newest first) with an index by id: a push finds its row, updates
// it and moves that one row to its place; nothing else moves and nothing is sorted.
struct baseline_side {
    std::list<record> records;
    std::unordered_map<std::wstring, std::list<record>::iterator> by_id;
    QImage canvas;
    int scroll = 0;

    void apply(const push& p) {
        const std::wstring id = session_id(p.session);
        auto found = by_id.find(id);
        if (found == by_id.end()) {
            records.push_front(record{id, id, L"", L"", 0});
            found = by_id.emplace(id, records.begin()).first;
        }
        const auto row = found->second;
        row->last = last_text(p);
        row->at = p.time;
        row->time = msg::row_time_text(p.time);
        // Behind every row newer than it (none, for a push of the newest time).
        auto place = records.begin();
        while (place != records.end() && (place == row || place->at >= p.time)) ++place;
        records.splice(place, records, row);
    }
    void paint() {
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(14);
        painter.setPen(QColor(0xff333333));
        // "my device" is the first row of the view.
        const int first = std::max(0, scroll / kRowHeight - 1);
        auto row = records.begin();
        for (int i = 0; i < first && row != records.end(); ++i) ++row;
        for (int i = first; row != records.end(); ++i, ++row) {
            const int top = (i + 1) * kRowHeight - scroll;
            if (top >= canvas.height()) break;
            int line_top = top + 10;
            for (const std::wstring* text : {&row->name, &row->last, &row->time}) {
                QTextLayout layout(QString::fromStdWString(*text), font);
                layout.beginLayout();
                QTextLine line = layout.createLine();
                line.setLineWidth(canvas.width() - 60);
                layout.endLayout();
                layout.draw(&painter, QPointF(56, line_top));
                line_top += 20;
            }
        }
    }
    std::vector<std::wstring> order() const {
        std::vector<std::wstring> ids;
        for (const record& r : records) ids.push_back(r.id);
        return ids;
    }
};

// Times of one round: the whole run, and the mean cost of the 100 pushes before 500 and before
// 2,000 rows.
struct round_times {
    double total = 0, at_500 = 0, at_2000 = 0;
};

template <class Step, class Burst>
round_times run(const std::vector<push>& all, Step&& step, Burst&& burst, const std::function<void()>& scroll) {
    round_times times;
    QElapsedTimer whole, window;
    whole.start();
    for (size_t i = 0; i < all.size(); ++i) {
        if (i == static_cast<size_t>(kSessions)) scroll();
        if (i % kBurst == 0) window.start();
        step(all[i]);
        if (i % kBurst == kBurst - 1) {
            const double per_push = static_cast<double>(window.nsecsElapsed()) / 1e3 / kBurst;
            if (i + 1 == 500) times.at_500 = per_push;
            if (i + 1 == static_cast<size_t>(kSessions)) times.at_2000 = per_push;
            burst();
        }
    }
    times.total = static_cast<double>(whole.nsecsElapsed()) / 1e6;
    return times;
}

}  // namespace

int main() {
    bench::use_offscreen_toolkit();
    QTemporaryDir folder;
    setenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit().constData(), 1);
    UiLib::CPaintManagerUI::SetInstance(nullptr);

    std::vector<double> ours, base, ours_500, ours_2000, base_500, base_2000;
    for (int round = 0; round < kRounds; ++round) {
        const std::vector<push> all = pushes_of_round(static_cast<unsigned>(round + 1));
        list_side list;
        list.open();
        int bursts = 0;
        const round_times mine = run(
            all, [&](const push& p) { list.send(p), list.paint(); },
            [&] {
                ++bursts;
                const int wanted = bursts;
                pump_until([&] { return list.totals >= wanted; });
            },
            [&] { list.scroll_to_middle(); });
        if (list.totals != bursts) {
            std::fprintf(stderr, "%d unread totals for %d bursts\n", list.totals, bursts);
            return 1;
        }
        baseline_side baseline;
        baseline.canvas =
            QImage(list.tree()->GetPos().right - list.tree()->GetPos().left,
                   list.tree()->GetPos().bottom - list.tree()->GetPos().top,
                   bench::view_paint_format(*list.window->GetWidget()));
        const round_times theirs = run(
            all, [&](const push& p) { baseline.apply(p), baseline.paint(); }, [] {},
            [&] { baseline.scroll = list.tree()->GetList()->GetScrollPos().cy; });
        if (baseline.order() != list.order()) {
            std::fprintf(stderr, "the two sides end in different orders\n");
            return 1;
        }
        list.close();
        ours.push_back(mine.total);
        base.push_back(theirs.total);
        ours_500.push_back(mine.at_500);
        ours_2000.push_back(mine.at_2000);
        base_500.push_back(theirs.at_500);
        base_2000.push_back(theirs.at_2000);
    }
    std::printf("pushes: %d sessions, then %d to random rows (scrolled to the middle), bursts of %d\n", kSessions,
                kPushes, kBurst);
    std::printf("per push at 500 rows: %.1f us, baseline %.1f us\n", median(ours_500), median(base_500));
    std::printf("per push at 2000 rows: %.1f us, baseline %.1f us\n", median(ours_2000), median(base_2000));
    std::printf("whole run: %.1f ms, baseline %.1f ms\n", median(ours), median(base));
    std::printf("ratio message_list_push: %.2f\n", median(ours) / median(base));
    std::printf("ratio push_2000/push_500: %.2f (target: at most 1.3)\n",
                median(ours_2000) / median(ours_500));
    return 0;
}
