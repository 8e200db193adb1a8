// The conversation view, offscreen with a fixed font, over a conversation of 10,000 stored
// messages that a stand-in bridge serves page by page (mixed Chinese and Latin texts, emoticons,
// links, every tenth message a picture from the media folder):
// (a) opening at the last page; (b) paging up to the first message as a reader scrolling back
// does (each page shown at the message that was the oldest shown, then read up to its top in
// viewport steps, each painted), then scrolling from the top to the bottom in viewport steps,
// painting each; (c) 100 messages arriving while the view is scrolled to the middle (the bar
// shows, the view does not move), at 1,000 and at 10,000 loaded messages. The baseline lays out and paints the same visible rows with QTextLayout into an image
// of the view's size: the messages' texts on their bubbles and the separators' lines. Medians of
// several rounds; the ratios come last, the paging's growth last of all: its cost per message at
// 10,000 messages over its cost at 1,000, and at 100,000 over 10,000, which stay about 1 while a
// page costs the same at any depth.
#include <QElapsedTimer>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextLayout>
#include <QWidget>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>
#include <bench_median.h>

#include "stored_conversation.h"
#include "view_paint_format.h"
#include "talkpane/session_pack_manager.h"
#include "talkpane/worker_threads.h"

namespace {

using namespace stored_conversation;

constexpr int kSmallConversation = 1000;
constexpr int kLargeConversation = 100000;
constexpr int kInserts = 100;
constexpr int kRounds = 5;
constexpr size_t kBaselineBatch = 64;

// QTextLayout painting the rows the view shows into an image of the view's size, as the view
// draws them: each message's wrapped lines on a rounded bubble, each separator's one line centred
// in a smaller grey font, into the format the view paints into. (The view's avatars, status icons
// and watermark are not drawn here: the floor stays a little generous.)
struct layout_side {
    QImage canvas;
    QFont font{QStringLiteral("WenQuanYi Micro Hei")};
    QFont separator_font{QStringLiteral("WenQuanYi Micro Hei")};

    layout_side(QSize size, QImage::Format format) : canvas(size, format) {
        font.setPixelSize(14);
        separator_font.setPixelSize(12);
    }
    void paint(const shown_frame& frame) {
        canvas.fill(QColor(0xfff0f0f0));
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::Antialiasing);
        const qreal width = canvas.width() * 0.8 - 60;
        qreal top = 10;
        for (const shown_row& row : frame.rows) {
            QTextLayout layout(row.text, row.separator ? separator_font : font);
            layout.beginLayout();
            qreal height = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                line.setPosition(QPointF(0, height));
                height += line.height();
            }
            layout.endLayout();
            if (row.separator) {
                painter.setPen(QColor(0xff999999));
                layout.draw(&painter, QPointF((canvas.width() - layout.maximumWidth()) / 2, top));
                top += height + 20;
                continue;
            }
            painter.setPen(Qt::NoPen);
            painter.setBrush(Qt::white);
            painter.drawRoundedRect(QRectF(QPointF(50, top - 8), QSizeF(row.bubble)), 4, 4);
            painter.setPen(QColor(0xff333333));
            layout.draw(&painter, QPointF(60, top));
            top += height + 40;
        }
    }
};

double elapsed_ms(QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct round_result {
    double open = 0, open_base = 0, paging = 0, scroll = 0, scroll_base = 0, insert = 0, insert_base = 0;
    size_t rows = 0;
};

// One round over a conversation of `count` messages, all paged in; the scrolling part only when
// `scroll` is set.
round_result run_round(int count, bool scroll) {
    round_result result;
    conversation_im im(count);
    qel::talkpane::services().im = &im;
    view_side side;
    side.open();
    auto* view = side.view;
    layout_side base(QSize(view->GetPos().right - view->GetPos().left, side.viewport()),
                     bench::view_paint_format(*side.window.GetWidget()));
    QElapsedTimer timer;

    // (a) the frame's load step: reset, first page, painted.
    timer.start();
    view->ResetToLatest();
    view->RequestHistoryPage(true, true);
    im.serve();
    side.paint();
    result.open = elapsed_ms(timer);
    shown_frame texts = side.visible_rows();
    if (!texts.has_both()) {
        std::fprintf(stderr, "the open view shows no bubble or no separator: the floor would paint less than it\n");
        std::exit(1);
    }
    timer.start();
    base.paint(texts);
    result.open_base = elapsed_ms(timer);
    std::printf("[%d] open at the last page: %.2f ms, baseline %.2f ms\n", count, result.open, result.open_base);
    std::fflush(stdout);

    // (b) pages above until the first message, each painted at its anchor and read up to its
    // top; then top to bottom, each step painted. The shown texts of every frame are read
    // untimed in every round; the baseline paints them in the scrolling round, every
    // kBaselineBatch frames, so both sides meet the shared machine's changing speed at about the
    // same moments while each still runs its frames back to back.
    const auto reached_first = [&] { return side.reached_first(); };
    int frames = 0;
    double scrolled = 0;
    std::vector<shown_frame> pending;
    const auto paint_baseline = [&] {
        if (scroll) {
            QElapsedTimer base_timer;
            base_timer.start();
            for (const auto& shown : pending) base.paint(shown);
            result.scroll_base += elapsed_ms(base_timer);
            frames += static_cast<int>(pending.size());
        }
        pending.clear();
    };
    const auto painted = [&] {
        side.paint();
        scrolled += elapsed_ms(timer);
        pending.push_back(side.visible_rows());
        if (pending.size() == kBaselineBatch) paint_baseline();
        timer.start();
    };
    timer.start();
    for (int page = 0; !reached_first() && page <= count; ++page) {
        view->RequestOlderPage();
        im.serve();
        side.run_posted();
        painted();
        for (int y = view->GetScrollPos().cy; y > 0;) {
            y = std::max(0, y - side.viewport());
            view->SetScrollPos(UiLib::SIZE{0, y});
            painted();
        }
    }
    scrolled += elapsed_ms(timer);
    result.paging = scrolled;
    std::printf("[%d] paged to the first message: %.1f ms, %d rows\n", count, scrolled, view->GetCount());
    std::fflush(stdout);
    if (scroll) {
        // Rows not shown yet count estimated heights: the range is read again at every step.
        timer.start();
        for (int y = 0; y <= view->GetScrollRange().cy; y += side.viewport()) {
            view->SetScrollPos(UiLib::SIZE{0, y});
            painted();
        }
        scrolled += elapsed_ms(timer);
    }
    paint_baseline();
    result.scroll = scrolled;
    result.rows = static_cast<size_t>(view->GetCount());
    if (scroll) {
        std::printf("[%d] paged and scrolled (%d frames): %.1f ms, baseline %.1f ms\n", count, frames,
                    result.scroll, result.scroll_base);
        std::fflush(stdout);
    }

    // (c) messages arriving while the middle is read: the bar shows, the view stays.
    view->SetScrollPos(UiLib::SIZE{0, view->GetScrollRange().cy / 2});
    side.paint();
    const int kept = view->GetScrollPos().cy;
    texts = side.visible_rows();
    timer.start();
    for (int i = 0; i < kInserts; ++i) {
        auto packet = qel::talkpane::session_pack_manager::ContentToPacket(stored(count + i));
        packet->SenderId = std::to_wstring(kPeer);
        view->InsertMessage(packet, false, true, false, true, true);
        side.paint();
    }
    result.insert = elapsed_ms(timer) / kInserts;
    if (view->GetScrollPos().cy != kept || !view->new_msg_tip()) {
        std::fprintf(stderr, "the view moved or showed no bar while the middle was read\n");
        std::exit(1);
    }
    timer.start();
    for (int i = 0; i < kInserts; ++i) base.paint(texts);
    result.insert_base = elapsed_ms(timer) / kInserts;
    std::printf("[%d] insert while the middle is read: %.3f ms, baseline %.3f ms\n", count, result.insert,
                result.insert_base);
    std::fflush(stdout);

    if (!reached_first()) {
        std::fprintf(stderr, "the first message was not reached\n");
        std::exit(1);
    }
    side.close();
    qel::talkpane::worker_threads().join_all();
    qel::talkpane::services().im = nullptr;
    return result;
}

}  // namespace

int main() {
    QTemporaryDir folder;
    fake_host host;
    set_up(folder, host);

    std::vector<double> open, open_base, scroll, scroll_base, insert_small, insert_large, insert_base, paging_small,
        paging_large, paging_largest, paging_beside_largest;
    size_t rows = 0;
    for (int round = 0; round < kRounds; ++round) {
        const round_result large = run_round(kMessages, true);
        const round_result small = run_round(kSmallConversation, false);
        open.push_back(large.open);
        open_base.push_back(large.open_base);
        scroll.push_back(large.scroll);
        scroll_base.push_back(large.scroll_base);
        insert_large.push_back(large.insert);
        insert_small.push_back(small.insert);
        insert_base.push_back(large.insert_base);
        paging_large.push_back(large.paging / kMessages);
        paging_small.push_back(small.paging / kSmallConversation);
        rows = large.rows;
    }
    // The largest conversation's rounds come after the others (its rows' release leaves the heap
    // so that a following open is slower, which is not the view's), each beside a round of 10,000
    // messages for its paging's growth.
    for (int round = 0; round < kRounds; ++round) {
        paging_largest.push_back(run_round(kLargeConversation, false).paging / kLargeConversation);
        paging_beside_largest.push_back(run_round(kMessages, false).paging / kMessages);
    }
    using bench::median;
    std::printf("conversation: %d messages (%zu rows with separators), window 500 x 600\n", kMessages, rows);
    std::printf("open at the last page: %.2f ms, baseline %.2f ms\n", median(open), median(open_base));
    std::printf("page to the first message and scroll down: %.1f ms, baseline %.1f ms\n", median(scroll),
                median(scroll_base));
    std::printf("insert while the middle is read, at %d messages: %.3f ms\n", kSmallConversation,
                median(insert_small));
    std::printf("insert while the middle is read, at %d messages: %.3f ms, baseline %.3f ms\n", kMessages,
                median(insert_large), median(insert_base));
    std::printf("paging per message, at %d messages: %.4f ms, at %d: %.4f ms (%.4f ms beside %d), at %d: %.4f ms\n",
                kSmallConversation, median(paging_small), kMessages, median(paging_large),
                median(paging_beside_largest), kLargeConversation, kLargeConversation, median(paging_largest));
    std::printf("ratio conversation_view_open: %.2f\n", median(open) / median(open_base));
    std::printf("ratio conversation_view_scroll: %.2f\n", median(scroll) / median(scroll_base));
    std::printf("ratio conversation_view_insert: %.2f\n", median(insert_large) / median(insert_base));
    std::printf("ratio paging_%d/paging_%d: %.2f\n", kMessages, kSmallConversation,
                median(paging_large) / median(paging_small));
    std::printf("ratio paging_%d/paging_%d: %.2f\n", kLargeConversation, kMessages,
                median(paging_largest) / median(paging_beside_largest));
    return 0;
}
