// The phone window's call list over 10,000 stored calls of 2,000 numbers (a call history in
// memory): opening the window on the list, scrolling it from top to bottom one viewport at a
// time, and opening the user information page of a number with 500 calls, each up to the next
// painted frame. The floor paints the same visible texts with QTextLayout into an image of the
// list's size. Both sides are checked to show the same texts before their times count. Medians
// of five rounds; the last lines are the ratios.
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>
#include <vector>
#include <bench_median.h>

#include "callpad_plugin.h"
#include "dlg_left_panel.h"
#include "dlg_wrapper.h"
#include "interface/container_impl.h"
#include "interface/history_tables_interface.h"
#include "interface/istr.h"
#include "phone_user_info_panel.h"
#include "recent_call_list_item.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uilib/screen.h"
#include "uitest/ui_driver.h"

namespace {

using namespace qel;
constexpr int kNumbers = 2000, kCalls = 10000, kBusyCalls = 500, kRounds = 5;
const std::wstring kBusy = L"13900000000";

// One stored call.
class memory_record final : public data::icall_record_info {
public:
    memory_record() {
        for (kx::istr** field : {&phone, &record_file, &nickname, &user_id, &addr_province, &addr_city, &isp})
            *field = new kx::str_impl(L"");
    }
    ~memory_record() override {
        for (kx::istr* field : {phone, record_file, nickname, user_id, addr_province, addr_city, isp}) field->release();
    }
    bool clone(data::icall_record_info**) override { return false; }
    bool copy_from(data::icall_record_info*) override { return false; }
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"icall_record_info"; }
};

// The call history in memory: the newest call of every number, and the calls of one number,
// newest first, as the store answers them.
class memory_history final : public data::icall_record_op {
public:
    memory_history() {
        for (int i = 0; i < kCalls; ++i) {
            const bool busy = i < kBusyCalls;
            const std::wstring number = busy ? kBusy : L"1380000" + std::to_wstring(1000 + i % (kNumbers - 1));
            auto& calls = by_phone_[number];
            calls.push_back(call{number, L"联系人" + std::to_wstring(i % kNumbers), 1 + i % 3, int64_t(1'700'000'000) - i * 600});
        }
    }
    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"icall_record_op"; }
    bool BeginTransaction() override { return true; }
    bool CommitTransaction() override { return true; }
    bool RollbackTransaction() override { return true; }
    bool insert(data::icall_record_info*) override { return false; }
    bool delete_all() override { return false; }
    bool delete_by_phone(const wchar_t*) override { return false; }
    bool delete_by_user_id(const wchar_t*) override { return false; }
    bool get(kx::ivec_dll** out) override {
        auto* list = new kx::ivec_dll_impl;
        for (const call* c : newest()) list->push_back(make(*c));
        *out = list;
        return true;
    }
    bool get_by_phone(const wchar_t* phone, kx::ivec_dll** out) override {
        return get_page_by_phone(phone, INT64_MAX, 0, kCalls, out);
    }
    bool get_phones(kx::ivec_str** out) override {
        auto* list = new kx::ivec_str_impl;
        for (const call* c : newest()) list->push_back(c->phone.c_str());
        *out = list;
        return true;
    }
    bool get_times_by_phone(const wchar_t* phone, kx::ivec_int64** out) override {
        auto* list = new kx::ivec_int64_impl;
        if (const auto found = by_phone_.find(phone); found != by_phone_.end())
            for (const call& c : found->second) list->push_back(c.time);
        *out = list;
        return true;
    }
    bool get_page_by_phone(const wchar_t* phone, int64_t newest, int32_t skip, int32_t count,
                           kx::ivec_dll** out) override {
        auto* list = new kx::ivec_dll_impl;
        *out = list;
        if (skip < 0 || count < 0) return false;
        const auto found = by_phone_.find(phone);
        if (found == by_phone_.end()) return true;
        const std::vector<call>& calls = found->second;
        const auto from = std::partition_point(calls.begin(), calls.end(), [&](const call& c) { return c.time > newest; });
        for (size_t i = size_t(from - calls.begin()) + size_t(skip);
             i < calls.size() && i < size_t(from - calls.begin()) + size_t(skip) + size_t(count); ++i)
            list->push_back(make(calls[i]));
        return true;
    }
    bool get_by_user_id(const wchar_t*, kx::ivec_dll**) override { return false; }
    bool count_by_unanswer_flag(int32_t*) override { return false; }
    bool update_unanswer_flag_by_unanswer_flag() override { return false; }

private:
    struct call {
        std::wstring phone, name;
        int32_t state;
        int64_t time;
    };
    std::vector<const call*> newest() const {
        std::vector<const call*> calls;
        for (const auto& [number, of_number] : by_phone_) calls.push_back(&of_number.front());
        std::sort(calls.begin(), calls.end(), [](const call* a, const call* b) { return a->time > b->time; });
        return calls;
    }
    static data::icall_record_info* make(const call& c) {
        auto* record = new memory_record;
        record->phone->assign(c.phone.c_str());
        record->nickname->assign(c.name.c_str());
        record->call_state = c.state;
        record->call_datetime = c.time;
        record->call_duration = 65;
        return record;
    }
    std::map<std::wstring, std::vector<call>> by_phone_;
};

using bench::median;

double elapsed_ms(const std::function<void()>& work) {
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

// The texts of a list's visible rows (labels of each row), top to bottom.
std::vector<std::wstring> visible_texts(UiLib::CListUI& list, const std::vector<const wchar_t*>& labels) {
    std::vector<std::wstring> texts;
    const UiLib::RECT view = list.GetPos();
    // Rows out of view have no control.
    for (int i = 0; i < list.GetCount(); ++i) {
        UiLib::CControlUI* row = list.GetItemAt(i);
        if (!row) continue;
        const UiLib::RECT at = row->GetPos();
        if (at.bottom <= view.top || at.top >= view.bottom) continue;
        for (const wchar_t* name : labels)
            if (UiLib::CControlUI* label = row->FindControl(name); label && label->IsVisible())
                texts.push_back(label->GetText().str());
    }
    return texts;
}

// The floor: the same texts laid out and painted with QTextLayout in rows of `row_height`.
double paint_floor(const std::vector<std::wstring>& texts, QSize size, int per_row, int row_height) {
    return elapsed_ms([&] {
        QImage image(size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::white);
        QPainter painter(&image);
        QFont font(QStringLiteral("WenQuanYi Micro Hei"));
        font.setPixelSize(13);
        for (size_t i = 0; i < texts.size(); ++i) {
            QTextLayout layout(QString::fromStdWString(texts[i]), font);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(size.width() / 2.0);
            layout.endLayout();
            const int row = int(i) / per_row;
            layout.draw(&painter, QPointF(12 + (i % per_row) * 90.0, row * row_height + 8.0));
        }
    });
}

}  // namespace

int main(int argc, char** argv) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    UiLib::CPaintManagerUI::SetResourcePath(L"" QEL_DIST_DIR "/data/skins/");
    UiLib::CLanguageUI::SetLanguagePath(L"" QEL_DIST_DIR "/language/", L"2052");
    UiLib::SetScreenGeometry(UiLib::RECT{0, 0, 1920, 1080}, UiLib::RECT{0, 0, 1920, 1040});
    (void)argc;
    (void)argv;
    memory_history history;
    callpad::callpad_plugin plugin(callpad::callpad_plugin::entry_points{
        {}, {}, [&](data::icall_record_op** store, data::icall_record_info** record) {
            *store = &history;
            *record = new memory_record;
            return true;
        }});
    std::vector<double> open, scroll, history_open, open_floor, scroll_floor, history_floor;
    const std::vector<const wchar_t*> row_labels = {L"lbl_username", L"lbl_phone", L"lbl_datetime"};
    const std::vector<const wchar_t*> history_labels = {L"lbl_datetime", L"lbl_call_media", L"lbl_call_duration",
                                                        L"lbl_call_datetime"};
    for (int round = 0; round < kRounds; ++round) {
        callpad::dlg_wrapper* phone = nullptr;
        open.push_back(elapsed_ms([&] {
            plugin.show_phone_window();
            phone = plugin.phone_window();
            // The first load selects no row: the list as it opens, painted.
            uitest::grab(*phone);
        }));
        callpad::dlg_left_panel& panel = *phone->left_panel();
        UiLib::CListUI& list = *panel.list();
        if (list.GetCount() != kNumbers) {
            std::fprintf(stderr, "the list holds %d rows, not %d\n", list.GetCount(), kNumbers);
            return 1;
        }
        const UiLib::RECT view = list.GetPos();
        const QSize size(view.right - view.left, view.bottom - view.top);
        const std::vector<std::wstring> first = visible_texts(list, row_labels);
        open_floor.push_back(paint_floor(first, size, 3, 50));

        // Scrolling a viewport at a time to the end.
        UiLib::CVerticalLayoutUI* rows = list.GetList();
        std::vector<std::vector<std::wstring>> pages;
        scroll.push_back(elapsed_ms([&] {
            for (int y = 0;; y += size.height()) {
                rows->SetScrollPos(UiLib::SIZE{0, y});
                uitest::grab(*phone);
                if (round == 0) pages.push_back(visible_texts(list, row_labels));
                if (rows->GetScrollPos().cy < y) break;
            }
        }));
        if (round == 0 && pages.size() < 2) {
            std::fprintf(stderr, "the list did not scroll\n");
            return 1;
        }
        static std::vector<std::vector<std::wstring>> seen_pages = pages;
        scroll_floor.push_back(elapsed_ms([&] {
            for (const auto& page : seen_pages) paint_floor(page, size, 3, 50);
        }));

        // The user information page of the number with 500 calls.
        int busy = -1;
        const std::vector<callpad::recent_call_list_item*> entries = panel.entries();
        for (int i = 0; i < int(entries.size()); ++i)
            if (entries[size_t(i)]->numbers_text() == kBusy) busy = i;
        if (busy < 0) return 1;
        callpad::phone_user_info_panel* info = nullptr;
        history_open.push_back(elapsed_ms([&] {
            list.SelectItem(busy);
            info = static_cast<callpad::phone_user_info_panel*>(phone->right_panel()->find_page(3));
            uitest::grab(*phone);
        }));
        if (!info || !info->history() || info->history()->GetCount() < kBusyCalls) {
            std::fprintf(stderr, "the history holds no 500 calls\n");
            return 1;
        }
        const UiLib::RECT hview = info->history()->GetPos();
        history_floor.push_back(paint_floor(visible_texts(*info->history(), history_labels),
                                            QSize(hview.right - hview.left, hview.bottom - hview.top), 4, 28));
        const UiLib::HWND handle = phone->GetHWND();
        phone->SendMessage(UiLib::WM_CLOSE, 8, 0);
        uitest::pump_until([&] { return !UiLib::IsWindow(handle); });
    }
    std::printf("call_list_open: %.2f ms, floor %.3f ms\n", median(open), median(open_floor));
    std::printf("call_list_scroll: %.2f ms, floor %.3f ms\n", median(scroll), median(scroll_floor));
    std::printf("call_history_open: %.2f ms, floor %.3f ms\n", median(history_open), median(history_floor));
    std::printf("ratio call_list_open: %.2f\n", median(open) / median(open_floor));
    std::printf("ratio call_list_scroll: %.2f\n", median(scroll) / median(scroll_floor));
    std::printf("ratio call_history_open: %.2f\n", median(history_open) / median(history_floor));
    UiLib::ClearScreenGeometry();
    return 0;
}
