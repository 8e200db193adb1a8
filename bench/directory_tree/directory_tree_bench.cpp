// The directory tab over one enterprise of 50,000 members in 400 departments, in the real global
// data, offscreen with a fixed font: (a) the enterprise's data arrives, the row loads to its loaded
// state and the root is expanded and painted; (b) a department of 2,000 members is expanded and
// scrolled from top to bottom a viewport at a time, each step painted; (c) 1,000 of those members
// change presence while it is shown, and the view is painted. Each is timed against a baseline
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
#include "orgpane/child_order.h"
#include "orgpane/dlg_impl.h"
#include "orgpane/node_department.h"
#include "orgpane/node_enterprise.h"
#include "orgpane/node_user.h"
#include "orgpane/plugin_services.h"
#include "orgpane/reader_threads.h"
#include "orgpane/tree_enterprise.h"
#include "test_folders.h"

namespace {

using namespace directory_bench;
namespace orgpane = qel::orgpane;
namespace ev = qel::kx::events;

constexpr int kRounds = 5;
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

    orgpane::CNodeEnterpriseUI* enterprise() const { return tree->FindEnterprise(kEnterprise); }
    orgpane::CNodeDepartmentUI* large() const { return enterprise()->FindDepartment(kLargeDepartment); }

    void paint() const { (void)window->GetWidget()->grab(); }

    // The row freshly added and loaded from the cache with its root expanded, then painted.
    void load_and_expand() const {
        orgpane::orgpane_event_center().SendEvent(ev::EVT_GET_ENT_FULL_SUCCESS, kEnterprise, 0);
        pump_until([this] { return enterprise()->load_state() == orgpane::CNodeEnterpriseUI::state_loaded; });
        tree->SetItemExpand(true, enterprise());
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
        for (int i = 0; i < tree->GetCount(); ++i) {
            UiLib::CControlUI* row = tree->GetItemAt(i);
            if (!row->IsVisible()) continue;
            const UiLib::RECT pos = row->GetPos();
            if (pos.bottom <= rc.top || pos.top >= rc.bottom) continue;
            shown_row shown{pos.bottom - pos.top, {}};
            if (auto* ent = dynamic_cast<orgpane::CNodeEnterpriseUI*>(row)) {
                shown.lines = {ent->name()};
            } else if (auto* member = dynamic_cast<orgpane::CNodeUserItemUI*>(row)) {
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
        const int first = tree->GetList()->GetScrollPos().cy + large()->GetPos().top - view().top;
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

}  // namespace

// The reader threads the rows started end before the process does, whatever the exit.
struct readers_joined {
    ~readers_joined() { orgpane::join_readers(); }
};

int main() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    QTemporaryDir folder;
    setenv("XDG_CONFIG_HOME", folder.path().toLocal8Bit().constData(), 1);
    UiLib::CPaintManagerUI::SetInstance(nullptr);
    UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
    UiLib::CLanguageUI::SetLanguagePath(test_folders::dist(L"/language/"), L"2052");

    global_data_host host;
    if (!host.start(folder.path().toStdWString())) return 1;
    const std::vector<member> members = fill_directory(host);
    if (members.size() != static_cast<size_t>(kMembers)) {
        std::fprintf(stderr, "the directory was not filled\n");
        return 1;
    }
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
    const int height = view.view().bottom - view.view().top;
    QImage canvas(view.view().right - view.view().left, height,
                  bench::view_paint_format(*view.window->GetWidget()));

    // (a) Loading and expanding.
    std::vector<double> ours_a, base_a;
    for (int round = 0; round < kRounds; ++round) {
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
        return 1;
    }
    const size_t built = view.tree->members().size();
    std::printf("member rows built after (a): %zu\n", built);
    if (built >= 1000) return 1;

    // (b) Opening the large department and scrolling through it; checked step by step first.
    std::vector<double> ours_b, base_b, opening;
    for (int round = 0; round <= kRounds; ++round) {
        view.reset();
        view.load_and_expand();
        view.scroll_to(0);
        QElapsedTimer timer;
        timer.start();
        view.tree->SetItemExpand(true, view.large());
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
                    return 1;
                }
            }
            std::printf("steps of (b): %zu, member rows: %zu\n", steps.size(), view.tree->members().size());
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
        for (int i = 0; i < kPresenceChanges; ++i) {
            const uint32_t user = kFirstUser + static_cast<uint32_t>(kRootMembers + i * 2);
            global_data.user_status_mgr->set_status(user, (round + i) % 4);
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
        for (int i = 0; i < kPresenceChanges; ++i) {
            const uint32_t user = kFirstUser + static_cast<uint32_t>(kRootMembers + i * 2);
            bool current = true;
            view.tree->members().for_user(user, [&](orgpane::CNodeUserItemUI& row) {
                current = current && row.presence() == (round + i) % 4;
            });
            if (!current || row_presence[row_of_user.at(user)] != (round + i) % 4) {
                std::fprintf(stderr, "(c) user %u does not show the new presence\n", user);
                return 1;
            }
        }
    }

    const double a = median(ours_a) / median(base_a);
    const double b = median(ours_b) / median(base_b);
    const double c = median(ours_c) / median(base_c);
    std::printf("(a) load and expand: %.2f ms, baseline %.2f ms\n", median(ours_a), median(base_a));
    std::printf("(b) open and scroll: %.2f ms (opening %.2f ms), baseline %.2f ms\n", median(ours_b),
                median(opening), median(base_b));
    std::printf("(c) presence of %d: %.2f ms, baseline %.2f ms\n", kPresenceChanges, median(ours_c),
                median(base_c));
    std::printf("ratio directory_expand: %.2f\n", a);
    std::printf("ratio directory_scroll: %.2f\n", b);
    std::printf("ratio directory_presence: %.2f\n", c);
    std::printf("ratio directory_tree: %.2f\n", std::max({a, b, c}));
    return 0;
}
