// The member picker over one enterprise of 50,000 members in 400 departments (20 top-level
// departments of 19 sub-departments each; the first top-level one holds 2,000 members itself):
// opening the picker on the enterprise tab, expanding the department of 2,000, ticking 500 of its
// rows and typing "张" into the search box until the search panel shows its rows, each up to the
// next painted frame: the open's is the first paint of all of the window, the others the shown
// window's own paint of what changed, as its event loop runs it (each checked to leave the window
// showing what a paint of all of it shows). The baseline does the same work with QTextLayout
// alone: a layout for every row the open and the search make, for the expansion and the ticks
// (whose rows the view shows a viewport of) a layout for every row the frame shows; the rows in
// the picker's viewport painted. Both sides are checked to make the same rows before their times
// count. Medians of five rounds after one that checks the frames; the last lines are the ratios.
#include <QCoreApplication>
#include <QEvent>
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTextLayout>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <uilib/uilib.h>
#include <uitest/ui_driver.h>
#include <vector>

#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "interface/local_search_interface.h"
#include "interface/module_ids.h"
#include "memory_global_data.h"
#include "offscreen_toolkit.h"
#include "popkit/choose_rows.h"
#include "popkit/choose_tree_controls.h"
#include "popkit/department_tree.h"
#include "popkit/dlg_choose_user.h"
#include "popkit/picker_host.h"
#include "popkit/plugin_services.h"
#include "popkit/search/panel_search_result_select_impl.h"
#include "popkit/search/search_results.h"

namespace {

constexpr uint32_t kEnt = 7001;
constexpr int kTopDeparts = 20, kSubDeparts = 19, kMembers = 50000, kBigDepart = 2000, kTicked = 500;
constexpr int kRounds = 5;
constexpr int kWidth = 640, kHeight = 460, kRowHeight = 40, kDepartRowHeight = 30;
const wchar_t* const kSearchKey = L"张";
const wchar_t* const kSurnames[] = {L"张", L"王", L"李", L"赵", L"刘", L"陈", L"杨", L"黄", L"周", L"吴"};
const wchar_t* const kGiven[] = {L"伟", L"芳", L"娜", L"敏", L"静", L"磊", L"洋", L"艳", L"勇", L"军", L"杰"};

std::wstring member_name(int index) {
    return std::wstring(kSurnames[index % 10]) + kGiven[(index / 10) % 11] + kGiven[(index / 110) % 11];
}

// The enterprise in the global data's directory: 400 departments, 50,000 members.
void fill_directory(qel::glb::ienterprise_mgr& directory) {
    qel::glb::ienterprise_info* ent = directory.add_ent(kEnt, true);
    ent->set_ent_id(static_cast<int32_t>(kEnt));
    ent->set_full_name(L"示例集团");
    directory.set_master_ent(static_cast<int32_t>(kEnt));
    qel::glb::idepart_info* root = ent->get_dep_info(L"0", false);
    if (!root) root = ent->add_dep(L"0", nullptr, nullptr);
    std::vector<qel::glb::idepart_info*> departs;
    for (int top = 0; top < kTopDeparts; ++top) {
        const std::wstring id = L"d" + std::to_wstring(top);
        qel::glb::idepart_info* depart = ent->add_dep(id.c_str(), root, nullptr);
        depart->set_name((L"部门" + std::to_wstring(top + 1)).c_str());
        depart->set_orders(top + 1);
        departs.push_back(depart);
        for (int sub = 0; sub < kSubDeparts; ++sub) {
            const std::wstring sub_id = id + L"_" + std::to_wstring(sub);
            qel::glb::idepart_info* child = ent->add_dep(sub_id.c_str(), depart, nullptr);
            child->set_name((L"小组" + std::to_wstring(top + 1) + L"-" + std::to_wstring(sub + 1)).c_str());
            child->set_orders(sub + 1);
            departs.push_back(child);
        }
    }
    for (int member = 0; member < kMembers; ++member) {
        // The first 2,000 in the first top-level department, the rest over the other 399.
        qel::glb::idepart_info* depart =
            member < kBigDepart ? departs[0] : departs[1 + (member - kBigDepart) % (departs.size() - 1)];
        const auto user = static_cast<uint32_t>(100000 + member);
        qel::glb::iemployee_info* employee = ent->add_emp(user, depart, member, 0, L"", nullptr);
        employee->set_real_name(member_name(member).c_str());
    }
}

// The window carrying the picker, as popkit's picker window does.
class bench_window : public UiLib::WindowImplBase,
                     public UiLib::VirtualWindowBase,
                     public qel::popkit::picker_host {
public:
    bench_window() : VirtualWindowBase(&m_PaintManager, this) {}
    UiLib::LPCTSTR GetWindowClassName() const override { return L"picker_bench_window"; }
    UiLib::CDuiString GetSkinFile() override {
        return L"<Window size=\"640,460\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"13\" default=\"true\"/>"
               L"<HorizontalLayout name=\"picker\"/></Window>";
    }
    void on_picker_event(int32_t, UiLib::WPARAM, UiLib::LPARAM) override {}
    UiLib::CPaintManagerUI& manager() { return m_PaintManager; }
};

// Counts the paints of the widget it watches.
class paint_count : public QObject {
public:
    explicit paint_count(QWidget* widget) : widget_(widget) { widget_->installEventFilter(this); }
    ~paint_count() override { widget_->removeEventFilter(this); }
    int paints() const { return paints_; }
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint) ++paints_;
        return false;
    }

private:
    QWidget* widget_;
    int paints_ = 0;
};

// The shown window's next frame: Qt's paint of what changed since its last one, as the event
// loop sends it (a grab would paint all of the window). A paint that asks for another while it
// runs (Qt posts that ask as an update for later) has not ended the frame: paints are sent until
// one asks for none. False when the window keeps asking.
bool paint_next_frame(UiLib::CWindowWnd& window) {
    QWidget* widget = window.GetWidget();
    const paint_count count(widget);
    constexpr int kMostPaints = 8;
    for (int painted = -1; painted != count.paints();) {
        painted = count.paints();
        if (painted == kMostPaints) return false;
        QCoreApplication::sendPostedEvents(widget, QEvent::UpdateLater);
        QCoreApplication::sendPostedEvents(widget, QEvent::UpdateRequest);
    }
    return true;
}

// The window shows (in the offscreen platform's backing store) what a paint of all of it makes:
// its last frame painted every part that changed. Told on standard error when not.
bool shows_whole_paint(UiLib::CWindowWnd& window, const char* step) {
    QWidget* widget = window.GetWidget();
    const QImage shown = widget->screen()->grabWindow(widget->winId()).toImage().convertToFormat(QImage::Format_RGB32);
    if (shown == uitest::grab(window).convertToFormat(QImage::Format_RGB32)) return true;
    std::fprintf(stderr, "the frame of the %s left the window showing other pixels than a whole paint\n", step);
    return false;
}

// Every row of the enterprise trees under `root`, in tree order.
std::vector<qel::popkit::CTreeNodeExUI*> rows_under(UiLib::CControlUI* root) {
    std::vector<qel::popkit::CTreeNodeExUI*> rows;
    std::vector<UiLib::CControlUI*> pending{root};
    while (!pending.empty()) {
        UiLib::CControlUI* control = pending.back();
        pending.pop_back();
        if (auto* row = dynamic_cast<qel::popkit::CTreeNodeExUI*>(control)) rows.push_back(row);
        if (auto* container = dynamic_cast<UiLib::CContainerUI*>(control))
            for (int i = container->GetCount() - 1; i >= 0; --i) pending.push_back(container->GetItemAt(i));
    }
    return rows;
}

// What the search for `key` over the enterprise finds, as the picker's search panel asks it:
// each hit's id, and its two lines (the name, then where it was found).
struct search_hits {
    std::vector<std::wstring> ids, texts;
};
search_hits hits_of(qel::kx::imain& host, const wchar_t* key) {
    search_hits hits;
    qel::glb::ilocal_search* local = nullptr;
    if (!host.query_interface_ex(reinterpret_cast<void**>(&local), qel::kx::module_ids::statebank,
                                 L"ilocal_search") ||
        !local)
        return hits;
    qel::kx::ivec_uint32_impl ents;
    ents.push_back(kEnt);
    qel::kx::istr2dll_map* found = nullptr;
    local->search_persons_ex(key, &ents, &found, true);
    local->release();
    if (!found) return hits;
    qel::popkit::search_result_list list;
    for (found->move_first(); !found->is_end(); found->move_next())
        if (auto* hit = dynamic_cast<qel::glb::isearch_info*>(found->value()))
            list.push_back(qel::popkit::hit_of(*hit));
    found->release();
    qel::popkit::sort_hits(list);
    for (const auto& hit : list) {
        hits.ids.push_back(hit->id);
        hits.texts.push_back(hit->full);
        hits.texts.push_back(hit->extra);
    }
    return hits;
}

// The baseline: a text layout per text a step makes, or, for a step whose rows the view shows only
// a viewport of, per text a frame shows; a frame paints the rows of one viewport of the picker's
// size into an image.
class text_rows {
public:
    text_rows() : image_(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied) {
        font_.setFamily("WenQuanYi Micro Hei");
        font_.setPixelSize(13);
    }
    // Every text laid out now.
    void make(const std::vector<std::wstring>& texts) {
        const size_t first = texts_.size();
        hold(texts);
        for (size_t i = first; i < texts_.size(); ++i) lay_out(i);
    }
    // The texts kept for frames to lay out when they show them.
    void hold(const std::vector<std::wstring>& texts) {
        for (const std::wstring& text : texts) texts_.push_back(&text);
        layouts_.resize(texts_.size());
    }
    // A frame of the rows from text `first`, `per_row` texts side by side.
    void show_from(size_t first, int row_height, size_t per_row) {
        image_.fill(Qt::white);
        QPainter painter(&image_);
        int y = 0;
        for (size_t i = first; i + per_row <= texts_.size() && y < kHeight; i += per_row, y += row_height)
            for (size_t part = 0; part < per_row; ++part)
                lay_out(i + part).draw(&painter, QPointF(60 + 120 * static_cast<double>(part), y + 12));
    }
    size_t size() const { return texts_.size(); }

private:
    QTextLayout& lay_out(size_t index) {
        if (!layouts_[index]) {
            layouts_[index] = std::make_unique<QTextLayout>(QString::fromStdWString(*texts_[index]), font_);
            layouts_[index]->beginLayout();
            QTextLine line = layouts_[index]->createLine();
            line.setLineWidth(kWidth);
            layouts_[index]->endLayout();
        }
        return *layouts_[index];
    }

    QFont font_;
    QImage image_;
    // The texts live as long as the rows: the step's lists outlive the baseline.
    std::vector<const std::wstring*> texts_;
    std::vector<std::unique_ptr<QTextLayout>> layouts_;
};

}  // namespace

int main() {
    bench::use_offscreen_toolkit();

    bench::memory_global_data global;
    if (!global.start()) {
        std::fprintf(stderr, "the global data did not start\n");
        return 1;
    }
    qel::kx::statebank_wrapper& data = global.data();
    fill_directory(*data.enterprise_mgr.get());
    qel::popkit::services().host = &global.host();
    qel::popkit::services().global_data = &data;

    // What each step makes, as the baseline lays it out.
    std::vector<std::wstring> top_texts, big_texts;
    for (int top = 0; top < kTopDeparts; ++top)
        top_texts.push_back(L"部门" + std::to_wstring(top + 1) + L" (" +
                            std::to_wstring(top == 0 ? kBigDepart + 0 : 0) + L")");
    for (int sub = 0; sub < kSubDeparts; ++sub) big_texts.push_back(L"小组1-" + std::to_wstring(sub + 1));
    // A member row shows its name and its id, the chosen list the same two.
    for (int member = 0; member < kBigDepart; ++member) {
        big_texts.push_back(member_name(member));
        big_texts.push_back(std::to_wstring(100000 + member));
    }

    const search_hits hits = hits_of(global.host(), kSearchKey);
    if (hits.ids.empty()) {
        std::fprintf(stderr, "the search finds nobody\n");
        return 1;
    }

    const std::vector<uint32_t> listed{kEnt};
    std::vector<double> ours_open, ours_expand, ours_tick, ours_search, base_open, base_expand, base_tick,
        base_search;
    // A first round checks what the frames show (a whole paint of the window shapes every text it
    // shows, which the later steps would find kept) and is not counted.
    for (int round = 0; round <= kRounds; ++round) {
        const bool checking = round == 0;
        {
            bench_window window;
            qel::popkit::dlg_choose_user picker;
            // The enterprise listed, as a page names it: the search panel searches the listed ones.
            picker.set_options(2, 1, 0, nullptr, nullptr, nullptr, &listed, false, false);
            ours_open.push_back(bench::timed_ms([&] {
                window.Create(nullptr, L"picker", 0, 0);
                window.ResizeClient(kWidth, kHeight);
                window.AddVirtualWindow(L"picker", &picker);
                uitest::grab(window);
            }));
            // Shown, as a user sees it, and painted: the later steps' frames paint what they change.
            window.ShowWindow(true, false);
            if (!uitest::pump_paints()) {
                std::fprintf(stderr, "the shown picker was not painted\n");
                return 1;
            }
            bool framed = true;
            qel::popkit::choose_dep_item* big = nullptr;
            for (auto* row : rows_under(window.manager().GetRoot()))
                if (auto* depart = dynamic_cast<qel::popkit::choose_dep_item*>(row);
                    depart && depart->depart_id() == L"d0")
                    big = depart;
            auto* tree = big ? static_cast<qel::popkit::CTreeViewExUI*>(big->GetTreeView()) : nullptr;
            qel::popkit::department_tree* rows = tree ? tree->rows() : nullptr;
            if (!rows || static_cast<size_t>(rows->GetRowCount()) != top_texts.size()) {
                std::fprintf(stderr, "the picker opened with %d rows, not %zu\n", rows ? rows->GetRowCount() : 0,
                             top_texts.size());
                return 1;
            }
            const int opened = rows->GetRowCount();
            ours_expand.push_back(bench::timed_ms([&] {
                tree->SetItemExpand(true, big);
                framed &= paint_next_frame(window);
            }));
            if (checking && !shows_whole_paint(window, "expansion")) return 1;
            // The tree's rows are data: the department's rows, of which the view shows a few.
            const size_t made_rows = kSubDeparts + kBigDepart;
            if (static_cast<size_t>(rows->GetRowCount()) != opened + made_rows) {
                std::fprintf(stderr, "the expansion shows %zu rows, not %zu\n",
                             static_cast<size_t>(rows->GetRowCount()) - opened, made_rows);
                return 1;
            }
            // Each tick as a click on the member's box makes it: the row's entry, its record read.
            std::vector<std::shared_ptr<qel::popkit::choose_user_info>> members;
            for (int i = 0; i < rows->GetRowCount(); ++i)
                if (const auto& row = rows->row(i); row.member >= 0 && row.department->copy.id == L"d0") {
                    const uint32_t user = row.department->members[static_cast<size_t>(row.member)].user;
                    const std::wstring name = member_name(static_cast<int>(user - 100000));
                    std::vector<qel::popkit::choose_user_info> entries = picker.options().member_entries(user, name.c_str());
                    if (entries.size() != 1) {
                        std::fprintf(stderr, "member %u has %zu entries, not one\n", user, entries.size());
                        return 1;
                    }
                    members.push_back(std::make_shared<qel::popkit::choose_user_info>(std::move(entries.front())));
                }
            ours_tick.push_back(bench::timed_ms([&] {
                for (int i = 0; i < kTicked; ++i) picker.tick_entry(members[static_cast<size_t>(i)], true);
                framed &= paint_next_frame(window);
            }));
            if (checking && !shows_whole_paint(window, "ticks")) return 1;
            if (picker.get_chosen_count() != kTicked) {
                std::fprintf(stderr, "%d chosen, not %d\n", picker.get_chosen_count(), kTicked);
                return 1;
            }
            // Typed into the search box, as a user types; the panel's short debounce is not waited for.
            auto* panel =
                dynamic_cast<qel::popkit::panel_search_result_select_impl*>(window.GetVirtualWnd(L"search"));
            UiLib::CControlUI* box = window.manager().FindControl(L"edit_search");
            if (!panel || !box) {
                std::fprintf(stderr, "the picker has no search panel\n");
                return 1;
            }
            window.manager().SetFocus(box);
            ours_search.push_back(bench::timed_ms([&] {
                uitest::type_text(window, kSearchKey);
                panel->fire_search_timer();
                framed &= paint_next_frame(window);
            }));
            if (checking && !shows_whole_paint(window, "search")) return 1;
            std::vector<std::wstring> found;
            for (auto* row : panel->result_rows()) found.push_back(row->id());
            if (found != hits.ids) {
                std::fprintf(stderr, "the search panel shows %zu rows, not the %zu hits\n", found.size(),
                             hits.ids.size());
                return 1;
            }
            if (!framed) {
                std::fprintf(stderr, "a step's frame kept asking for more paints\n");
                return 1;
            }
            window.SendMessage(UiLib::WM_CLOSE);
        }
        // The allocator tidies the freed rows now (a large request merges the small free chunks),
        // so no timed step pays for the last round's teardown.
        free(malloc(64 * 1024));

        auto baseline = std::make_unique<text_rows>();
        base_open.push_back(bench::timed_ms([&] {
            baseline->make(top_texts);
            baseline->show_from(0, kDepartRowHeight, 1);
        }));
        base_expand.push_back(bench::timed_ms([&] {
            baseline->hold(big_texts);
            baseline->show_from(top_texts.size() + kSubDeparts, kRowHeight, 2);
        }));
        text_rows chosen;
        std::vector<std::wstring> chosen_texts(big_texts.begin() + kSubDeparts,
                                               big_texts.begin() + kSubDeparts + 2 * kTicked);
        base_tick.push_back(bench::timed_ms([&] {
            chosen.hold(chosen_texts);
            chosen.show_from(0, kRowHeight, 2);
        }));
        text_rows searched;
        base_search.push_back(bench::timed_ms([&] {
            searched.make(hits.texts);
            searched.show_from(0, kRowHeight, 2);
        }));
        if (baseline->size() != top_texts.size() + big_texts.size() || chosen.size() != 2u * kTicked ||
            searched.size() != 2 * hits.ids.size()) {
            std::fprintf(stderr, "the baseline made other rows\n");
            return 1;
        }
    }
    for (std::vector<double>* times : {&ours_open, &ours_expand, &ours_tick, &ours_search, &base_open, &base_expand,
                                       &base_tick, &base_search})
        times->erase(times->begin());
    const struct {
        const char* name;
        double ours, base;
    } steps[] = {{"picker_open", bench::median(ours_open), bench::median(base_open)},
                 {"picker_expand", bench::median(ours_expand), bench::median(base_expand)},
                 {"picker_check", bench::median(ours_tick), bench::median(base_tick)},
                 {"picker_search", bench::median(ours_search), bench::median(base_search)}};
    std::printf("search hits: %zu\n", hits.ids.size());
    for (const auto& step : steps)
        std::printf("%s: picker %.2f ms, text layout %.2f ms\n", step.name, step.ours, step.base);
    for (const auto& step : steps) std::printf("ratio %s: %.2f\n", step.name, step.ours / step.base);
    return 0;
}
