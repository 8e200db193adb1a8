#pragma once

// The stored conversation the conversation-view benchmarks read: 10,000 messages (mixed Chinese
// and Latin texts, emoticons, links, every tenth message a picture from the media folder) that a
// stand-in bridge serves page by page, and the live view of it in a window of its own, offscreen
// with a fixed font.
#include <QImage>
#include <QString>
#include <QTemporaryDir>
#include <QWidget>
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <deque>
#include <memory>
#include <string>
#include <uilib/dispatcher.h>
#include <uilib/event_center.h>
#include <uilib/language.h>
#include <uilib/uilib.h>
#include <vector>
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
#include "test_folders.h"

namespace stored_conversation {

namespace ev = qel::kx::events;
using message_ptr = std::shared_ptr<parlo::types::MessageItem>;

inline constexpr int kMessages = 10000;
inline constexpr uint32_t kPeer = 7;
inline constexpr uint32_t kMe = 1001;
inline constexpr int64_t kBase = 1765000000000000;  // µs
inline constexpr int64_t kStep = 90000000;           // 90 s between messages: a separator above each

inline std::wstring text_of(int n) {
    static const wchar_t* words[] = {L"明天下午三点开会，请准时参加", L"the build passed on all targets",
                                     L"好的，收到", L"please review the attached notes before Friday",
                                     L"这个问题我们再讨论一下 OK?"};
    std::wstring text = std::wstring(words[n % 5]) + L" #" + std::to_wstring(n);
    if (n % 5 == 0) text += L" https://example.com/page/" + std::to_wstring(n);
    return text;
}

inline message_ptr stored(int n) {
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

// A shown row as the floor paints it: a message's text in its bubble, or a separator's text.
struct shown_row {
    QString text;
    QSize bubble;
    bool separator = false;
};
struct shown_frame {
    std::vector<shown_row> rows;
    bool has_both() const {
        return std::any_of(rows.begin(), rows.end(), [](const shown_row& row) { return row.separator; }) &&
               std::any_of(rows.begin(), rows.end(), [](const shown_row& row) { return !row.separator; });
    }
};

class view_window : public UiLib::WindowImplBase {
public:
    UiLib::LPCTSTR GetWindowClassName() const override { return L"conversation_view_bench"; }
    UiLib::CDuiString GetSkinFile() override {
        return L"<Window size=\"500,600\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" default=\"true\"/>"
               L"<VerticalLayout name=\"Cntcefmsgout\"/></Window>";
    }
};

// The live view, telling which rows its last layout placed (those in view).
class placed_rows_view : public UiLib::RichUI::CBubbleChatCtl {
public:
    using UiLib::RichUI::CRichTextUI::PlacedChildren;
};

// The live view of the conversation in its window.
struct view_side {
    view_window window;
    placed_rows_view* view = nullptr;

    void open() {
        window.Create(nullptr, L"bench", UiLib::WS_VISIBLE | UiLib::WS_POPUP, 0, 0, 0, 500, 600);
        window.ShowWindow(true, false);
        view = new placed_rows_view;
        static_cast<UiLib::CContainerUI*>(window.GetPaintManager().FindControl(L"Cntcefmsgout"))->Add(view);
        view->SetChatSession(0, std::to_wstring(kPeer));
        window.GetPaintManager().UpdateLayout();
    }
    void close() {
        window.Close();
        bench::pump_until([] { return false; }, 5, 1);
    }
    // Whether the view holds the first message (its no-more row is at the top).
    bool reached_first() const {
        for (int i = 0; i < 3 && i < view->GetCount(); ++i)
            if (dynamic_cast<UiLib::RichUI::CNoMoreItem*>(view->GetItemAt(i))) return true;
        return false;
    }
    void paint() const { (void)window.GetWidget()->grab(); }
    // Runs what the view posted to itself (a page above scrolls to the message that was the
    // oldest shown), as the UI loop would before the next paint.
    void run_posted() const {
        bool ran = false;
        UiLib::Dispatcher::Post([&ran] { ran = true; });
        bench::pump_until([&ran] { return ran; });
    }
    // What the view shows now, row by row: each message's text with its bubble's size, each time
    // separator's text. Only the rows the last layout placed can show.
    shown_frame visible_rows() const {
        shown_frame frame;
        const UiLib::RECT shown = view->GetPos();
        const auto [first, end] = view->PlacedChildren();
        for (size_t i = first; i < end; ++i) {
            UiLib::CControlUI* row = view->GetItemAt(static_cast<int>(i));
            const UiLib::RECT place = row->GetPos();
            if (place.bottom <= shown.top || place.top >= shown.bottom) continue;
            if (auto* bubble = dynamic_cast<UiLib::RichUI::CTextItem*>(row)) {
                const UiLib::RECT box = bubble->GetBubbleRect();
                frame.rows.push_back({bubble->TextUnits(), QSize(box.right - box.left, box.bottom - box.top), false});
            } else if (auto* separator = dynamic_cast<UiLib::RichUI::CTimeItem*>(row)) {
                frame.rows.push_back({QString::fromStdWString(separator->GetTimeText()), QSize(), true});
            }
        }
        return frame;
    }
    int viewport() const { return view->GetPos().bottom - view->GetPos().top; }
};

// The toolkit over the install tree, offscreen, and a host whose media folders (in `folder`)
// hold the conversation's picture, where another sender's plain name is found.
inline void set_up(const QTemporaryDir& folder, fake_host& host) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    setenv("TZ", "Asia/Shanghai", 1);
    setenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit().constData(), 1);
    UiLib::CPaintManagerUI::SetInstance(nullptr);
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
    const std::wstring media = folder.path().toStdWString() + L"/";
    for (int32_t index : {9, 10, 11}) host.set_path(index, media);
    QImage picture(120, 80, QImage::Format_RGB32);
    picture.fill(QColor(0xff3a95de));
    picture.save(folder.filePath(QStringLiteral("picture.png")));
    qel::talkpane::services().host = &host;
}

}  // namespace stored_conversation
