#include "view_memory.h"

#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextLayout>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include "stored_conversation.h"
#include "talkpane/worker_threads.h"

namespace client_memory {

namespace {

using namespace stored_conversation;

constexpr int kFirstConversation = 50;
constexpr int kClosedWaitMs = 5000;
// The width a bubble's text wraps at in the benchmark's 500-pixel view.
constexpr qreal kTextWidth = 500 * 0.8 - 60;

// A field of /proc/self/smaps_rollup, KiB.
long own_kib(const std::string& field) {
    std::ifstream file("/proc/self/smaps_rollup");
    std::ostringstream text;
    text << file.rdbuf();
    const std::string rollup = text.str();
    const auto at = rollup.find(field + ":");
    return at == std::string::npos ? 0 : std::atol(rollup.c_str() + at + field.size() + 1);
}

// The process's resident set, said on a line of its own with its Pss and the Pss's parts (the
// anonymous part is the heap's; the files' part moves with what else the machine maps).
long own_memory_kib(const char* when) {
    std::printf("%s: resident %ld KiB, Pss %ld KiB (anonymous %ld, files %ld)\n", when, own_kib("Rss"),
                own_kib("Pss"), own_kib("Pss_Anon"), own_kib("Pss_File"));
    return own_kib("Rss");
}

// Pages the whole conversation in, then scrolls from its top to its bottom a viewport at a time,
// each step painted; the text bubbles it holds then.
int load_and_scroll(view_side& side, conversation_im& im) {
    side.view->ResetToLatest();
    side.view->RequestHistoryPage(true, true);
    im.serve();
    side.paint();
    for (int page = 0; !side.reached_first() && page <= kMessages; ++page) {
        side.view->RequestOlderPage();
        im.serve();
        side.paint();
    }
    for (int y = 0; y <= side.view->GetScrollRange().cy; y += side.viewport()) {
        side.view->SetScrollPos(UiLib::SIZE{0, y});
        side.paint();
    }
    int bubbles = 0;
    for (int i = 0; i < side.view->GetCount(); ++i)
        if (dynamic_cast<UiLib::RichUI::CTextItem*>(side.view->GetItemAt(i))) ++bubbles;
    return side.reached_first() ? bubbles : -1;
}

// The conversation the bridge serves opened, read through and closed; its bubbles.
int read_conversation(conversation_im& im, long* loaded_kib) {
    qel::talkpane::services().im = &im;
    int bubbles = 0;
    {
        view_side side;
        side.open();
        bubbles = load_and_scroll(side, im);
        if (loaded_kib) *loaded_kib = own_memory_kib("loaded");
        side.close();
    }
    qel::talkpane::worker_threads().join_all();
    qel::talkpane::services().im = nullptr;
    return bubbles;
}

}  // namespace

int run_view_side() {
    QTemporaryDir folder;
    fake_host host;
    set_up(folder, host);
    conversation_im first(kFirstConversation);
    if (read_conversation(first, nullptr) != kFirstConversation) return 1;
    // The stored messages are the service's, not the view's: they exist before it opens.
    conversation_im im(kMessages);
    bench::pump_until([] { return false; }, 100, 10);
    const long before = own_memory_kib("before");
    long loaded = 0;
    const int bubbles = read_conversation(im, &loaded);
    bench::pump_until([] { return false; }, kClosedWaitMs, 50);
    const long closed = own_memory_kib("closed");
    std::printf("view: %d %ld %ld %ld\n", bubbles, before, loaded, closed);
    return 0;
}

int run_layout_side() {
    QTemporaryDir folder;
    fake_host host;
    set_up(folder, host);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    QImage canvas(500, 600, QImage::Format_ARGB32_Premultiplied);
    std::vector<std::unique_ptr<QTextLayout>> layouts;
    const auto lay_out = [&](int n) {
        auto layout = std::make_unique<QTextLayout>(QString::fromStdWString(text_of(n)), font);
        layout->setCacheEnabled(true);
        layout->beginLayout();
        qreal height = 0;
        for (QTextLine line = layout->createLine(); line.isValid(); line = layout->createLine()) {
            line.setLineWidth(kTextWidth);
            line.setPosition(QPointF(0, height));
            height += line.height();
        }
        layout->endLayout();
        QPainter painter(&canvas);
        layout->draw(&painter, QPointF(60, 10));
        layouts.push_back(std::move(layout));
    };
    // The same first texts as the view's first conversation, dropped again.
    for (int n = 0; n < kFirstConversation; ++n) lay_out(n);
    layouts.clear();
    bench::pump_until([] { return false; }, 100, 10);
    const long before = own_memory_kib("before");
    for (int n = 0; n < kMessages; ++n) lay_out(n);
    const long loaded = own_memory_kib("loaded");
    std::printf("layouts: %zu %ld %ld\n", layouts.size(), before, loaded);
    return 0;
}

}  // namespace client_memory
