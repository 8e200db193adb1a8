// The conversation view, offscreen with a fixed font, over a conversation of 10,000 stored
// messages that a stand-in bridge serves page by page (mixed Chinese and Latin texts, emoticons,
// links, every tenth message a picture from the media folder):
// (a) opening at the last page; (b) paging up to the first message, then scrolling from the top to
// the bottom in viewport steps, painting each; (c) 100 messages arriving while the view is
// scrolled to the middle (the bar shows, the view does not move), at 1,000 and at 10,000 loaded
// messages. The baseline lays out and paints the texts of the same visible rows with QTextLayout
// into an image of the view's size. Medians of several rounds; the ratios come last.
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
#include <deque>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <uilib/event_center.h>
#include <uilib/language.h>
#include <uilib/uilib.h>
#include <vector>
#include <bench_median.h>
#include <panel_bench_window.h>

#include "fake_host.h"
#include "idle_im.h"
#include "interface/event_ids.h"
#include "interface/pub/message_record_results.h"
#include "parlo/types/message.h"
#include "talkpane/event_router.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/marker_items.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/session_pack_manager.h"
#include "talkpane/tracked_threads.h"

namespace {

namespace ev = qel::kx::events;
using message_ptr = std::shared_ptr<parlo::types::MessageItem>;

constexpr int kMessages = 10000;
constexpr int kSmallConversation = 1000;
constexpr int kInserts = 100;
constexpr int kRounds = 5;
constexpr size_t kBaselineBatch = 64;
constexpr uint32_t kPeer = 7;
constexpr uint32_t kMe = 1001;
constexpr int64_t kBase = 1765000000000000;  // µs
constexpr int64_t kStep = 90000000;           // 90 s between messages: a separator above each

std::wstring text_of(int n) {
    static const wchar_t* words[] = {L"明天下午三点开会，请准时参加", L"the build passed on all targets",
                                     L"好的，收到", L"please review the attached notes before Friday",
                                     L"这个问题我们再讨论一下 OK?"};
    std::wstring text = std::wstring(words[n % 5]) + L" #" + std::to_wstring(n);
    if (n % 5 == 0) text += L" https://example.com/page/" + std::to_wstring(n);
    return text;
}

message_ptr stored(int n) {
    const uint32_t sender = n % 2 ? kPeer : kMe;
    auto item = std::make_shared<parlo::types::MessageItem>(L"m" + std::to_wstring(n), kPeer,
                                                            parlo::types::SessionType::User, sender, 1,
                                                            parlo::types::MessageType::MSG_TYPE_RICH_TEXT);
    auto rich = std::make_shared<parlo::types::MessageRichText>();
    rich->items.emplace_back(text_of(n));
    if (n % 3 == 0) {
        parlo::types::RichTextElement face;
        face.type = parlo::types::RichTextElementType::Face;
        face.face = std::make_shared<parlo::types::FaceMessage>(parlo::types::FaceMessage{n % 20 + 1, L"", {}});
        rich->items.push_back(face);
    }
    if (n % 10 == 0) rich->items.emplace_back(std::wstring(L"picture.png"), 120, 80);
    item->content = rich;
    item->msgTime = static_cast<uint64_t>(kBase + n * kStep);
    return item;
}

// The bridge's message facade serving the stored conversation: a page above a time holds the
// nearest older messages, oldest first; answered when the benchmark serves it.
class conversation_im : public idle_im {
public:
    explicit conversation_im(int count) {
        for (int n = 0; n < count; ++n) messages.push_back(stored(n));
    }
    int64_t GetNowTimeMicroseconds() override { return kBase + static_cast<int64_t>(messages.size() + 10) * kStep; }
    uint32_t GetMessageRecord(uint32_t, uint32_t, uint64_t time, uint8_t count, bool front, bool, bool,
                              bool) override {
        asked.push_back({++issued, time, count, front});
        return issued;
    }
    // Answers every request asked so far; false when none was.
    bool serve() {
        if (asked.empty()) return false;
        while (!asked.empty()) {
            const request r = asked.front();
            asked.pop_front();
            qel::pub::GetMsgRecordInfoImpl result;
            result.code = 200;
            // The stored messages are in time order: found by halves, as an indexed store finds
            // them (a walk from the end made the stand-in's own cost grow with every page).
            size_t end = messages.size();
            if (r.front)
                end = static_cast<size_t>(
                    std::partition_point(messages.begin(), messages.end(),
                                         [&](const message_ptr& m) { return m->msgTime < r.time; }) -
                    messages.begin());
            const size_t begin = end > r.count ? end - r.count : 0;
            result.messages.assign(messages.begin() + static_cast<std::ptrdiff_t>(begin),
                                   messages.begin() + static_cast<std::ptrdiff_t>(end));
            result.hasMore = begin > 0;
            qel::talkpane::get_event_center().SendEvent(
                static_cast<UiLib::UINT>(ev::EVT_GET_MESSAGE_RECORD_SUCCESS), r.id,
                reinterpret_cast<UiLib::LPARAM>(static_cast<qel::kx::interface_base*>(&result)), nullptr);
        }
        return true;
    }

    struct request {
        uint32_t id;
        uint64_t time;
        uint8_t count;
        bool front;
    };
    std::vector<message_ptr> messages;
    std::deque<request> asked;
    uint32_t issued = 0;
};

class view_window : public UiLib::WindowImplBase {
public:
    UiLib::LPCTSTR GetWindowClassName() const override { return L"conversation_view_bench"; }
    UiLib::CDuiString GetSkinFile() override {
        return L"<Window size=\"500,600\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" default=\"true\"/>"
               L"<VerticalLayout name=\"Cntcefmsgout\"/></Window>";
    }
};

// The live view of the conversation in its window.
struct view_side {
    view_window window;
    UiLib::RichUI::CBubbleChatCtl* view = nullptr;

    void open() {
        window.Create(nullptr, L"bench", UiLib::WS_VISIBLE | UiLib::WS_POPUP, 0, 0, 0, 500, 600);
        window.ShowWindow(true, false);
        view = new UiLib::RichUI::CBubbleChatCtl;
        static_cast<UiLib::CContainerUI*>(window.GetPaintManager().FindControl(L"Cntcefmsgout"))->Add(view);
        view->SetChatSession(0, std::to_wstring(kPeer));
        window.GetPaintManager().UpdateLayout();
    }
    void close() {
        window.Close();
        bench::pump_until([] { return false; }, 5, 1);
    }
    void paint() const { (void)window.GetWidget()->grab(); }
    // The texts of the message rows the view shows now.
    std::vector<QString> visible_texts() const {
        std::vector<QString> texts;
        const UiLib::RECT shown = view->GetPos();
        for (int i = 0; i < view->GetCount(); ++i) {
            const UiLib::RECT row = view->GetItemAt(i)->GetPos();
            if (row.bottom <= shown.top || row.top >= shown.bottom) continue;
            if (auto* bubble = dynamic_cast<UiLib::RichUI::CTextItem*>(view->GetItemAt(i)))
                texts.push_back(bubble->TextUnits());
        }
        return texts;
    }
    int viewport() const { return view->GetPos().bottom - view->GetPos().top; }
};

// QTextLayout painting the given texts as wrapped bubbles' lines into an image of the view's size.
struct layout_side {
    QImage canvas;
    QFont font{QStringLiteral("WenQuanYi Micro Hei")};

    explicit layout_side(QSize size) : canvas(size, QImage::Format_ARGB32) { font.setPixelSize(14); }
    void paint(const std::vector<QString>& texts) {
        canvas.fill(Qt::white);
        QPainter painter(&canvas);
        painter.setPen(QColor(0xff333333));
        const qreal width = canvas.width() * 0.8 - 60;
        qreal top = 10;
        for (const QString& text : texts) {
            QTextLayout layout(text, font);
            layout.beginLayout();
            qreal height = 0;
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width);
                line.setPosition(QPointF(0, height));
                height += line.height();
            }
            layout.endLayout();
            layout.draw(&painter, QPointF(60, top));
            top += height + 40;
        }
    }
};

double elapsed_ms(QElapsedTimer& timer) {
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

struct round_result {
    double open = 0, open_base = 0, scroll = 0, scroll_base = 0, insert = 0, insert_base = 0;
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
    layout_side base(QSize(view->GetPos().right - view->GetPos().left, side.viewport()));
    QElapsedTimer timer;

    // (a) the frame's load step: reset, first page, painted.
    timer.start();
    view->ResetToLatest();
    view->RequestHistoryPage(true, true);
    im.serve();
    side.paint();
    result.open = elapsed_ms(timer);
    std::vector<QString> texts = side.visible_texts();
    timer.start();
    base.paint(texts);
    result.open_base = elapsed_ms(timer);
    std::printf("[%d] open at the last page: %.2f ms, baseline %.2f ms\n", count, result.open, result.open_base);
    std::fflush(stdout);

    // (b) pages above until the first message, each painted at its anchor; then top to bottom,
    // each step painted (reading the shown texts for the baseline is not timed).
    const auto reached_first = [&] {
        for (int i = 0; i < 3 && i < view->GetCount(); ++i)
            if (dynamic_cast<UiLib::RichUI::CNoMoreItem*>(view->GetItemAt(i))) return true;
        return false;
    };
    int frames = 0;
    timer.start();
    for (int page = 0; !reached_first() && page <= count; ++page) {
        view->RequestOlderPage();
        im.serve();
        side.paint();
    }
    double scrolled = elapsed_ms(timer);
    std::printf("[%d] paged to the first message: %.1f ms, %d rows\n", count, scrolled, view->GetCount());
    std::fflush(stdout);
    if (scroll) {
        timer.start();
        view->SetScrollPos(UiLib::SIZE{0, 0});
        side.paint();
        // Rows not shown yet count estimated heights: the range is read again at every step.
        // The baseline paints the frames shown so far every kBaselineBatch steps, so both sides
        // meet the shared machine's changing speed at about the same moments while each still
        // runs its frames back to back (timed apart, texts read untimed).
        std::vector<std::vector<QString>> pending;
        const auto paint_baseline = [&] {
            QElapsedTimer base_timer;
            base_timer.start();
            for (const auto& shown : pending) base.paint(shown);
            result.scroll_base += elapsed_ms(base_timer);
            frames += static_cast<int>(pending.size());
            pending.clear();
        };
        for (int y = 0; y <= view->GetScrollRange().cy; y += side.viewport()) {
            view->SetScrollPos(UiLib::SIZE{0, y});
            side.paint();
            scrolled += elapsed_ms(timer);
            pending.push_back(side.visible_texts());
            if (pending.size() == kBaselineBatch) paint_baseline();
            timer.start();
        }
        scrolled += elapsed_ms(timer);
        paint_baseline();
    }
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
    texts = side.visible_texts();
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
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "Asia/Shanghai", 1);
    QTemporaryDir folder;
    setenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit().constData(), 1);
    UiLib::CPaintManagerUI::SetInstance(nullptr);
    UiLib::CPaintManagerUI::SetResourcePath(QEL_DIST_DIR L"/data/skins/");
    UiLib::CLanguageUI::SetLanguagePath(QEL_DIST_DIR L"/language/", L"2052");
    // The pictures lie in the account's media folders, where another sender's plain name is found.
    fake_host host;
    const std::wstring media = folder.path().toStdWString() + L"/";
    for (int32_t index : {9, 10, 11}) host.set_path(index, media);
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(0xff3a95de));
    picture.save(folder.filePath(QStringLiteral("picture.png")));
    qel::talkpane::services().host = &host;

    std::vector<double> open, open_base, scroll, scroll_base, insert_small, insert_large, insert_base;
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
        rows = large.rows;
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
    std::printf("ratio conversation_view_open: %.2f\n", median(open) / median(open_base));
    std::printf("ratio conversation_view_scroll: %.2f\n", median(scroll) / median(scroll_base));
    std::printf("ratio conversation_view_insert: %.2f\n", median(insert_large) / median(insert_base));
    return 0;
}
