// The phone window's call list over 10,000 stored calls of 2,000 numbers (the call history of
// the install tree's store): opening the window on the list, scrolling it from top to bottom one viewport at a
// time, and opening the user information page of a number with 500 calls, each up to the next
// painted frame. The floor paints the same visible texts with QTextLayout into an image of the
// list's size. Every round is checked to show the texts the floor paints. Medians of seven
// timed rounds a side; the last lines are the ratios, the last with the target it binds.
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTextLayout>
#include <bench_median.h>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <dist_module.h>
#include <functional>
#include <string>
#include <vector>

#include "callpad_plugin.h"
#include "dlg_left_panel.h"
#include "dlg_wrapper.h"
#include "fake_host.h"
#include "interface/container_impl.h"
#include "interface/history_tables_interface.h"
#include "interface/isqlite3_db.h"
#include "interface/istr.h"
#include "interface/module_ids.h"
#include "phone_user_info_panel.h"
#include "recent_call_list_item.h"
#include "uilib/language.h"
#include "uilib/paint_manager.h"
#include "uilib/screen.h"
#include "uitest/ui_driver.h"
#include "test_folders.h"

namespace {

using namespace qel;
constexpr int kNumbers = 2000, kCalls = 10000, kBusyCalls = 500, kRounds = 7;
const std::wstring kBusy = L"13900000000";

// The call history of the install tree's store (data.dll and recstore.dll loaded as the host
// program loads them) on a fresh data root, under a small host.
class call_store_host final : public fake_host {
public:
    ~call_store_host() override {
        recstore_.unload();
        data_.unload();
    }
    // False with a message on standard error when the store cannot be had.
    bool start(const std::wstring& folder) {
        folder_ = folder + L"/";
        if (!data_.load("data.dll", this)) return false;
        void* db = nullptr;
        if (!data_.module->query_interface(&db, kx::interface_names::isqlite3_db) ||
            !static_cast<isqlite3_db*>(db)->create_user_db(L"1001", 0)) {
            std::fprintf(stderr, "no user database\n");
            return false;
        }
        return recstore_.load("recstore.dll", this);
    }
    // A new object of the store (one reference for the caller).
    template <class T>
    T* make(const wchar_t* name) {
        void* out = nullptr;
        return recstore_.module->query_interface(&out, name) ? static_cast<T*>(out) : nullptr;
    }
    bool query_interface(void** out, const wchar_t* name) override {
        if (!out || !name || std::wcscmp(name, kx::module_ids::data) != 0) return false;
        data_.module->add_ref();
        *out = data_.module;
        return true;
    }
    const wchar_t* get_path(int32_t) override { return folder_.c_str(); }

private:
    std::wstring folder_;
    bench::dist_module data_, recstore_;
};

// 10,000 calls of 2,000 numbers, 500 of them of one number, in one transaction.
bool fill_history(call_store_host& host) {
    kx::iface_holder<data::icall_record_op> store(host.make<data::icall_record_op>(L"icall_record_op"));
    if (!store || !store->BeginTransaction()) return false;
    for (int i = 0; i < kCalls; ++i) {
        const bool busy = i < kBusyCalls;
        const std::wstring number = busy ? kBusy : L"1380000" + std::to_wstring(1000 + i % (kNumbers - 1));
        kx::iface_holder<data::icall_record_info> call(
            host.make<data::icall_record_info>(L"icall_record_info"));
        if (!call) return false;
        call->phone->assign(number.c_str());
        call->nickname->assign((L"联系人" + std::to_wstring(i % kNumbers)).c_str());
        call->call_state = 1 + i % 3;
        call->call_datetime = int64_t(1'700'000'000) - i * 600;
        call->call_duration = 65;
        if (!store->insert(call.get())) return false;
    }
    return store->CommitTransaction();
}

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
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");
    UiLib::SetScreenGeometry(UiLib::RECT{0, 0, 1920, 1080}, UiLib::RECT{0, 0, 1920, 1040});
    (void)argc;
    (void)argv;
    QTemporaryDir folder;
    setenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit().constData(), 1);
    call_store_host host;
    if (!host.start(folder.path().toStdWString()) || !fill_history(host)) {
        std::fprintf(stderr, "the call history could not be stored\n");
        return 1;
    }
    callpad::callpad_plugin plugin(callpad::callpad_plugin::entry_points{
        {}, {}, [&](data::icall_record_op** store, data::icall_record_info** record) {
            *store = host.make<data::icall_record_op>(L"icall_record_op");
            *record = host.make<data::icall_record_info>(L"icall_record_info");
            return *store && *record;
        }});
    std::vector<double> open, scroll, history_open, open_floor, scroll_floor, history_floor;
    const std::vector<const wchar_t*> row_labels = {L"lbl_username", L"lbl_phone", L"lbl_datetime"};
    const std::vector<const wchar_t*> history_labels = {L"lbl_datetime", L"lbl_call_media", L"lbl_call_duration",
                                                        L"lbl_call_datetime"};
    // What the first round showed: every round shows it again, and the floors paint it.
    std::vector<std::wstring> first, history_texts;
    std::vector<std::vector<std::wstring>> pages;
    QSize size, history_size;
    // Round 0 only finds the texts. Then the view's rounds (odd) run its steps alone, one after
    // another, each timed; the floor's rounds (even) time each floor where its step starts and
    // then run the step untimed. Each side so starts from what the steps before it leave: not
    // from the code and glyphs the other side just used, nor from the other side's garbage.
    for (int round = 0; round <= 2 * kRounds; ++round) {
        const bool view_round = round % 2 == 1;
        const auto step = [&](const std::function<void()>& ours, const std::function<void()>& floor,
                              std::vector<double>& ours_times, std::vector<double>& floor_times) {
            if (round == 0) {
                ours();
            } else if (view_round) {
                ours_times.push_back(elapsed_ms(ours));
            } else {
                floor_times.push_back(elapsed_ms(floor));
                ours();
            }
        };
        callpad::dlg_wrapper* phone = nullptr;
        step(
            [&] {
                plugin.show_phone_window();
                phone = plugin.phone_window();
                // The first load selects no row: the list as it opens, painted.
                uitest::grab(*phone);
            },
            [&] { paint_floor(first, size, 3, 50); }, open, open_floor);
        callpad::dlg_left_panel& panel = *phone->left_panel();
        UiLib::CListUI& list = *panel.list();
        if (list.GetCount() != kNumbers) {
            std::fprintf(stderr, "the list holds %d rows, not %d\n", list.GetCount(), kNumbers);
            return 1;
        }
        if (round == 0) {
            const UiLib::RECT view = list.GetPos();
            size = QSize(view.right - view.left, view.bottom - view.top);
            first = visible_texts(list, row_labels);
        } else if (visible_texts(list, row_labels) != first) {
            std::fprintf(stderr, "round %d opened on other rows\n", round);
            return 1;
        }

        // Scrolling a viewport at a time to the end.
        UiLib::CVerticalLayoutUI* rows = list.GetList();
        step(
            [&] {
                for (int y = 0;; y += size.height()) {
                    rows->SetScrollPos(UiLib::SIZE{0, y});
                    uitest::grab(*phone);
                    if (round == 0) pages.push_back(visible_texts(list, row_labels));
                    if (rows->GetScrollPos().cy < y) break;
                }
            },
            [&] {
                for (const auto& page : pages) paint_floor(page, size, 3, 50);
            },
            scroll, scroll_floor);
        if (round == 0 && pages.size() < 2) {
            std::fprintf(stderr, "the list did not scroll\n");
            return 1;
        }

        // The user information page of the number with 500 calls.
        int busy = -1;
        const std::vector<callpad::recent_call_list_item*> entries = panel.entries();
        for (int i = 0; i < int(entries.size()); ++i)
            if (entries[size_t(i)]->numbers_text() == kBusy) busy = i;
        if (busy < 0) return 1;
        callpad::phone_user_info_panel* info = nullptr;
        step(
            [&] {
                list.SelectItem(busy);
                info = static_cast<callpad::phone_user_info_panel*>(phone->right_panel()->find_page(3));
                uitest::grab(*phone);
            },
            [&] { paint_floor(history_texts, history_size, 4, 28); }, history_open, history_floor);
        if (!info || !info->history() || info->history()->GetCount() < kBusyCalls) {
            std::fprintf(stderr, "the history holds no 500 calls\n");
            return 1;
        }
        if (round == 0) {
            const UiLib::RECT hview = info->history()->GetPos();
            history_size = QSize(hview.right - hview.left, hview.bottom - hview.top);
            history_texts = visible_texts(*info->history(), history_labels);
        } else if (visible_texts(*info->history(), history_labels) != history_texts) {
            std::fprintf(stderr, "round %d showed another history\n", round);
            return 1;
        }
        const UiLib::HWND handle = phone->GetHWND();
        phone->SendMessage(UiLib::WM_CLOSE, 8, 0);
        uitest::pump_until([&] { return !UiLib::IsWindow(handle); });
    }
    std::printf("call_list_open: %.2f ms, floor %.3f ms\n", median(open), median(open_floor));
    std::printf("call_list_scroll: %.2f ms, floor %.3f ms\n", median(scroll), median(scroll_floor));
    std::printf("call_history_open: %.2f ms, floor %.3f ms\n", median(history_open), median(history_floor));
    std::printf("ratio call_list_open: %.2f\n", median(open) / median(open_floor));
    std::printf("ratio call_list_scroll: %.2f\n", median(scroll) / median(scroll_floor));
    std::printf("ratio call_history_open: %.2f (target: at most 4)\n",
                median(history_open) / median(history_floor));
    UiLib::ClearScreenGeometry();
    return 0;
}
