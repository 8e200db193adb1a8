// The directory tab over one enterprise in 400 departments, of 5,000 and then of 50,000 members,
// in the real global data, offscreen with a fixed font: (a) the enterprise's data arrives, the row
// loads to its loaded state and the root is expanded and painted; (b) the department of a fifth of
// the members (1,000, then 10,000) is expanded and scrolled from top to bottom a viewport at a
// time, each step painted; (c) 1,000 of those members change presence while it is shown, and the
// view is painted. Each is timed against a baseline
// that reads the same rows from the cache (for (c), updates the one row of each change in the rows
// it holds) and only lays out and paints the texts of the rows in view with QTextLayout into an
// image of the tree's size; both are checked to show the same texts first. Medians of several rounds; the ratios come last.
#include <QApplication>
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
#include <string>
#include <uilib/event_center.h>
#include <uilib/label.h>
#include <uilib/language.h>
#include <uilib/uilib.h>
#include <unordered_map>
#include <vector>
#include <bench_median.h>
#include <panel_bench_window.h>
#include <view_paint_format.h>

#include "directory_data.h"
#include "interface/container_impl.h"
#include "interface/directory_interface.h"
#include "interface/event_ids.h"
#include "interface/statebank_wrapper.h"
#include "orgpane/department_node.h"
#include "orgpane/directory_rows.h"
#include "orgpane/dlg_impl.h"
#include "orgpane/enterprise_node.h"
#include "orgpane/plugin_services.h"
#include "orgpane/row_controls.h"
#include "orgpane/reader_threads.h"
#include "orgpane/tree_enterprise.h"
#include "test_folders.h"
#include "offscreen_toolkit.h"

namespace {

using namespace directory_bench;
namespace orgpane = qel::orgpane;
namespace ev = qel::kx::events;

constexpr int kRounds = 5;
// (a) takes a fraction of a millisecond, of which a reader thread's wake-up is part: under load
// that alone varies by a millisecond, so its median is taken of more rounds.
constexpr int kLoadRounds = 21;
constexpr int kPresenceChanges = 1000;
const wchar_t* const kEnterpriseName = L"基准数据科技有限公司";

using bench::pump_until;

using bench::median;

// One row as both sides show it: its height and its lines of text.
struct shown_row {
    int height = 0;
    std::vector<std::wstring> lines;
    bool operator==(const shown_row&) const = default;
};

// --- the directory tab -------------------------------------------------------------------------

struct directory_view {
    bench::panel_bench_window* window = nullptr;
    orgpane::dlg_impl* panel = nullptr;
    orgpane::CTreeEnterpriseUI* tree = nullptr;

    orgpane::enterprise_node* enterprise() const { return tree->FindEnterprise(kEnterprise); }
    orgpane::department_node* large() const { return enterprise()->FindDepartment(kLargeDepartment); }

    void paint() const { (void)window->GetWidget()->grab(); }

    // The row freshly added and loaded from the cache with its root expanded, then painted.
    void load_and_expand() const {
        orgpane::orgpane_event_center().SendEvent(ev::EVT_GET_ENT_FULL_SUCCESS, kEnterprise, 0);
        pump_until([this] { return enterprise()->load_state() == orgpane::enterprise_node::state_loaded; });
        tree->expand(enterprise()->root(), true);
        paint();
    }

    void reset() const {
        tree->RemoveEnterprise(kEnterprise);
        tree->AddEnterprise(kEnterprise, kEnterpriseName, true);
    }

    UiLib::RECT view() const { return tree->GetList()->GetPos(); }

    // The rows in view, top to bottom, with their texts.
    std::vector<shown_row> in_view() const {
        window->WindowImplBase::GetPaintManager().UpdateLayout();
        const UiLib::RECT rc = view();
        std::vector<shown_row> rows;
        // Only the rows in view (and one above and below) have controls.
        for (int i = 0; i < tree->GetCount(); ++i) {
            UiLib::CControlUI* row = tree->GetItemAt(i);
            if (!row || !row->IsVisible()) continue;
            const UiLib::RECT pos = row->GetPos();
            if (pos.bottom <= rc.top || pos.top >= rc.bottom) continue;
            shown_row shown{pos.bottom - pos.top, {}};
            if (auto* ent = dynamic_cast<orgpane::enterprise_row*>(row)) {
                shown.lines = {ent->name()};
            } else if (auto* member = dynamic_cast<orgpane::member_row*>(row)) {
                shown.lines = {member->name_label()->GetText().str(),
                               member->second_label()->GetText().str()};
            } else {
                shown.lines = {static_cast<UiLib::CTreeNodeUI*>(row)->GetText().str()};
            }
            rows.push_back(shown);
        }
        return rows;
    }

    // The scroll positions that show the large department's rows a viewport at a time.
    std::vector<int> steps() const {
        window->WindowImplBase::GetPaintManager().UpdateLayout();
        const int height = view().bottom - view().top;
        const int range = tree->GetList()->GetScrollRange().cy;
        // The department's row's top: the heights of the rows above it.
        int first = 0;
        for (int i = 0; i < tree->rows().index_of(*large()); ++i) first += tree->rows().GetRowHeight(i);
        std::vector<int> positions;
        for (int y = first; y < range + height; y += height) positions.push_back(std::min(y, range));
        return positions;
    }

    void scroll_to(int y) const { tree->GetList()->SetScrollPos(UiLib::SIZE{0, y}); }
};

// --- the baseline ------------------------------------------------------------------------------

// The rows the tab shows, read from the cache: the enterprise, its root's children in the
// directory's order and, when `open` names a department among them, that department's children.
// `users`, when given, gets each row's member (0 for a row of no member).
std::vector<shown_row> rows_from_cache(const std::wstring& open, std::vector<uint32_t>* users = nullptr) {
    struct child {
        bool department;
        int32_t tag;
        std::wstring id;
        shown_row row;
        uint32_t user = 0;
    };
    const bool positions = orgpane::show_headship();
    qel::kx::statebank_wrapper& data = *orgpane::services().global_data;
    const auto children_of = [&](qel::glb::ienterprise_info* ent, const wchar_t* id) {
        std::vector<child> children;
        qel::glb::idepart_info* department = ent->get_dep_info(id, false);
        for (department->child_ids->move_first(); !department->child_ids->is_end();
             department->child_ids->move_next()) {
            const wchar_t* child_id = department->child_ids->get();
            qel::glb::idepart_info* below = ent->get_dep_info(child_id, false);
            const std::wstring text = std::wstring(below->get_name()) + L" (" +
                                      std::to_wstring(ent->get_member_count_in_depart(child_id, false)) +
                                      L")";
            children.push_back({true, below->get_orders(), child_id, {32, {text}}});
        }
        for (department->member_ids->move_first(); !department->member_ids->is_end();
             department->member_ids->move_next()) {
            const uint32_t user = department->member_ids->get();
            qel::glb::iemployee_info* employee = ent->get_employee(user, false);
            std::wstring second = employee->GetPosition(id);
            if (!positions) {
                qel::glb::iuser_info* record = nullptr;
                if (data.user_lst_mgr->get_user_copy(user, &record, false) && record) {
                    second = qel::kx::istr_text(record->signature);
                    record->release();
                }
            }
            children.push_back({false,
                                employee->GetSortNo(id),
                                {},
                                {60, {qel::kx::istr_text(employee->get_real_name()), second}},
                                user});
        }
        // Departments first, each kind in ascending order, as the directory places them.
        std::stable_sort(children.begin(), children.end(), [](const child& a, const child& b) {
            return a.department != b.department ? a.department : a.tag < b.tag;
        });
        return children;
    };
    std::vector<shown_row> rows;
    const auto add = [&](const shown_row& row, uint32_t user) {
        rows.push_back(row);
        if (users) users->push_back(user);
    };
    qel::glb::ienterprise_mgr* ents = data.enterprise_mgr.get();
    ents->lock();
    qel::kx::interface_lock guard(ents);
    qel::glb::ienterprise_info* ent = ents->get_ent(kEnterprise, false);
    add({34, {qel::kx::istr_text(ent->get_full_name())}}, 0);
    for (const child& each : children_of(ent, L"0")) {
        add(each.row, each.user);
        if (!each.department || each.id != open) continue;
        for (const child& below : children_of(ent, open.c_str())) add(below.row, below.user);
    }
    return rows;
}

// The rows in a view of `height` at scroll position `y`.
std::vector<shown_row> rows_in_view(const std::vector<shown_row>& rows, int y, int height) {
    std::vector<shown_row> shown;
    int top = 0;
    for (const shown_row& row : rows) {
        if (top + row.height > y && top < y + height) shown.push_back(row);
        top += row.height;
    }
    return shown;
}

// Lays out and paints each row's texts with QTextLayout into an image of the view's size.
void paint_texts(QImage& image, const std::vector<shown_row>& rows) {
    image.fill(Qt::white);
    QPainter painter(&image);
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(14);
    painter.setPen(QColor(0xff333333));
    int top = 0;
    for (const shown_row& row : rows) {
        int line_top = top + 10;
        for (const std::wstring& text : row.lines) {
            QTextLayout layout(QString::fromStdWString(text), font);
            layout.beginLayout();
            QTextLine line = layout.createLine();
            line.setLineWidth(image.width() - 60);
            layout.endLayout();
            layout.draw(&painter, QPointF(56, line_top));
            line_top += 20;
        }
        top += row.height;
    }
}

// The reader threads the rows started end before the process does, whatever the exit.
struct readers_joined {
    ~readers_joined() { orgpane::join_readers(); }
};

// The three phases' times at one size (medians, ms) and what a step of (b) took.
struct figures {
    double ours_a = 0, base_a = 0, ours_b = 0, base_b = 0, opening = 0, ours_c = 0, base_c = 0;
    size_t steps = 0;
    double step() const { return (ours_b - opening) / static_cast<double>(steps); }
};

// The member of the large department whose presence the `i`th change of (c) changes: 1,000 spread
// over the department.
uint32_t changed_user(const directory_size& size, int i) {
    return kFirstUser + static_cast<uint32_t>(kRootMembers + i * (size.large_members / kPresenceChanges));
}

bool run_size(directory_view& view, qel::kx::statebank_wrapper& global_data, const directory_size& size,
              QImage& canvas, figures& out) {
    const int height = view.view().bottom - view.view().top;
    // (a) Loading and expanding.
    std::vector<double> ours_a, base_a;
    for (int round = 0; round < kLoadRounds; ++round) {
        view.reset();
        QElapsedTimer timer;
        timer.start();
        view.load_and_expand();
        ours_a.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        paint_texts(canvas, rows_in_view(rows_from_cache({}), 0, height));
        base_a.push_back(timer.nsecsElapsed() / 1e6);
    }
    if (view.in_view() != rows_in_view(rows_from_cache({}), 0, height)) {
        std::fprintf(stderr, "(a) the two sides show different rows\n");
        return false;
    }
    const size_t made = view.tree->rows().counted().controls_made;
    std::printf("%d members: rows after (a) %d, row controls made so far %zu\n", size.members,
                view.tree->GetCount(), made);

    // (b) Opening the large department and scrolling through it; checked step by step first.
    std::vector<double> ours_b, base_b, opening;
    for (int round = 0; round <= kRounds; ++round) {
        view.reset();
        view.load_and_expand();
        view.scroll_to(0);
        QElapsedTimer timer;
        timer.start();
        view.tree->expand(*view.large(), true);
        const double opened = timer.nsecsElapsed() / 1e6;
        const std::vector<int> steps = view.steps();
        for (const int y : steps) {
            view.scroll_to(y);
            view.paint();
        }
        const double ours = timer.nsecsElapsed() / 1e6;
        if (round > 0) opening.push_back(opened);
        timer.restart();
        const std::vector<shown_row> rows = rows_from_cache(kLargeDepartment);
        for (const int y : steps) paint_texts(canvas, rows_in_view(rows, y, height));
        const double base = timer.nsecsElapsed() / 1e6;
        if (round == 0) {
            for (const int y : steps) {
                view.scroll_to(y);
                if (view.in_view() != rows_in_view(rows, y, height)) {
                    std::fprintf(stderr, "(b) the two sides show different rows at %d\n", y);
                    return false;
                }
            }
            out.steps = steps.size();
            std::printf("%d members: steps of (b) %zu, rows %d, row controls made %zu\n", size.members,
                        steps.size(), view.tree->GetCount(), view.tree->rows().counted().controls_made - made);
            continue;
        }
        ours_b.push_back(ours);
        base_b.push_back(base);
    }

    // (c) 1,000 of the department's members change presence while it is in view. The baseline
    // holds the rows it showed in (b), with each member's row and presence, and per change
    // updates that one row.
    std::vector<double> ours_c, base_c;
    view.scroll_to(view.steps().front());
    std::vector<uint32_t> row_users;
    const std::vector<shown_row> held_rows = rows_from_cache(kLargeDepartment, &row_users);
    std::unordered_map<uint32_t, size_t> row_of_user;
    for (size_t i = 0; i < row_users.size(); ++i)
        if (row_users[i] != 0) row_of_user.emplace(row_users[i], i);
    std::vector<int32_t> row_presence(held_rows.size(), 0);
    for (int round = 0; round < kRounds; ++round) {
        qel::kx::iface_holder<qel::kx::ivec_uint32> changed(new qel::kx::ivec_uint32_impl);
        std::unordered_map<uint32_t, int32_t> expected;
        for (int i = 0; i < kPresenceChanges; ++i) {
            const uint32_t user = changed_user(size, i);
            global_data.user_status_mgr->set_status(user, (round + i) % 4);
            expected[user] = (round + i) % 4;
            static_cast<qel::kx::ivec_uint32_impl*>(changed.get())->push_back(user);
        }
        QElapsedTimer timer;
        timer.start();
        orgpane::orgpane_event_center().SendEvent(ev::EVT_USER_STATUS_UPDATE,
                                                  reinterpret_cast<UiLib::WPARAM>(changed.get()), 0);
        view.paint();
        ours_c.push_back(timer.nsecsElapsed() / 1e6);
        timer.restart();
        for (changed->move_first(); !changed->is_end(); changed->move_next()) {
            const uint32_t user = changed->get();
            row_presence[row_of_user.at(user)] = global_data.user_status_mgr->get_status(user);
        }
        const int y = view.tree->GetList()->GetScrollPos().cy;
        paint_texts(canvas, rows_in_view(held_rows, y, height));
        base_c.push_back(timer.nsecsElapsed() / 1e6);
        // Every row in view of a changed member shows its new presence, as the baseline's does.
        UiLib::CContainerUI* body = view.tree->GetList();
        size_t checked = 0;
        for (int i = 0; i < body->GetCount(); ++i) {
            auto* row = dynamic_cast<orgpane::member_row*>(body->GetItemAt(i));
            const auto wanted = row ? expected.find(row->user_id()) : expected.end();
            if (wanted == expected.end() || view.tree->GetItemIndex(row) < 0) continue;
            ++checked;
            if (row->presence() != wanted->second || row_presence[row_of_user.at(row->user_id())] != wanted->second) {
                std::fprintf(stderr, "(c) user %u does not show the new presence\n", row->user_id());
                return false;
            }
        }
        if (checked == 0) {
            std::fprintf(stderr, "(c) no changed member in view\n");
            return false;
        }
    }
    out = {median(ours_a), median(base_a), median(ours_b), median(base_b), median(opening),
           median(ours_c), median(base_c), out.steps};
    return true;
}

}  // namespace

int main() {
    bench::use_offscreen_toolkit();
    QTemporaryDir folder;
    setenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit().constData(), 1);
    UiLib::CPaintManagerUI::SetInstance(nullptr);

    global_data_host host;
    if (!host.start(folder.path().toStdWString())) return 1;
    qel::kx::statebank_wrapper global_data;
    global_data.init(&host);
    orgpane::services() = {&host, &global_data};

    readers_joined joined;
    directory_view view;
    view.window = new bench::panel_bench_window(L"directory_tree_bench", L"orgpane");
    view.window->Create(nullptr, L"directory", 0, 0);
    view.panel = new orgpane::dlg_impl;
    view.window->AddVirtualWindow(L"orgpane", view.panel);
    view.window->ShowWindow(true, false);
    view.window->WindowImplBase::GetPaintManager().UpdateLayout();
    view.tree = view.panel->tree();
    if (!view.tree) {
        std::fprintf(stderr, "the panel has no tree\n");
        return 1;
    }
    view.panel->ShowPage(orgpane::dlg_impl::page_tree);
    view.window->WindowImplBase::GetPaintManager().UpdateLayout();
    QImage canvas(view.view().right - view.view().left, view.view().bottom - view.view().top,
                  bench::view_paint_format(*view.window->GetWidget()));

    std::vector<figures> sized;
    for (const directory_size& size : kSizes) {
        const std::vector<member> members = fill_directory(host, size);
        if (members.size() != static_cast<size_t>(size.members)) {
            std::fprintf(stderr, "the directory was not filled\n");
            return 1;
        }
        figures found;
        if (!run_size(view, global_data, size, canvas, found)) return 1;
        sized.push_back(found);
        std::printf("%d members: (a) load and expand: %.2f ms, baseline %.2f ms\n", size.members, found.ours_a,
                    found.base_a);
        std::printf("%d members: (b) open and scroll: %.2f ms (opening %.2f ms, a step %.3f ms), baseline %.2f ms\n",
                    size.members, found.ours_b, found.opening, found.step(), found.base_b);
        std::printf("%d members: (c) presence of %d: %.2f ms, baseline %.2f ms\n", size.members, kPresenceChanges,
                    found.ours_c, found.base_c);
    }
    double largest = 0;
    for (size_t i = 0; i < sized.size(); ++i) {
        const figures& f = sized[i];
        const int members = kSizes[i].members;
        const double a = f.ours_a / f.base_a, b = f.ours_b / f.base_b, c = f.ours_c / f.base_c;
        std::printf("ratio directory_expand_%d: %.2f\n", members, a);
        std::printf("ratio directory_scroll_%d: %.2f\n", members, b);
        std::printf("ratio directory_presence_%d: %.2f\n", members, c);
        largest = std::max({largest, a, b, c});
    }
    // A scroll step of the department of 10,000 against one of the department of 1,000: the
    // rows in view only, whatever the department's size.
    std::printf("ratio directory_step_50000/directory_step_5000: %.2f\n", sized[1].step() / sized[0].step());
    std::printf("ratio directory_tree: %.2f\n", largest);
    return 0;
}
