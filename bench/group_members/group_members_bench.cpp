// The group card's members page over a cached group of 2,000 members (an owner, 10 managers):
// opening the page (the member list's answer builds the list, up to the painted frame),
// scrolling it top to bottom in viewport steps (a frame each) and a role change re-sorting it.
// The baseline paints what a step shows with QTextLayout alone: the texts of the rows in view
// (name, id and the two commands), laid out anew for each frame; the re-sort also sorts the
// 2,000 keys by the list's order. Both sides are checked to show the same rows. Medians of five
// rounds; the last lines are the ratios.
#include <QFont>
#include <QImage>
#include <QPainter>
#include <QTextLayout>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <uilib/list.h>
#include <uilib/uilib.h>
#include <uitest/ui_driver.h>
#include <vector>

#include "interface/event_ids.h"
#include "interface/ipemo_op.h"
#include "memory_global_data.h"
#include "popkit/dlg_info_card_impl.h"
#include "popkit/dlg_info_group.h"
#include "popkit/listitem_group_member.h"
#include "popkit/panel_group_member.h"
#include "popkit/plugin_services.h"
#include "offscreen_toolkit.h"

namespace {

namespace ev = qel::kx::events;
// Member i has user id kFirstUser + i, so the ids run from 300000 to 301999. kRowHeight sets only
// the baseline's geometry and has to equal the height of the page's rows, or the two sides paint
// different numbers of rows per frame.
constexpr uint32_t kGroup = 8001, kFirstUser = 300000;
constexpr int kMembers = 2000, kManagers = 10, kRounds = 5, kRowHeight = 34;
const wchar_t* const kSurnames[] = {L"张", L"王", L"李", L"赵", L"刘", L"陈", L"杨", L"黄", L"周", L"吴"};
const wchar_t* const kGiven[] = {L"伟", L"芳", L"娜", L"敏", L"静", L"磊", L"洋", L"艳", L"勇", L"军", L"杰"};

// Mixed-radix digits of the index pick a surname and two given characters: 123 gives digits 3, 1
// and 1, so 赵芳芳. There are 10 * 11 * 11 = 1,210 distinct names, so member 1210 has the name of
// member 0 again and the sort has to cope with equal names.
std::wstring member_name(int index) {
    return std::wstring(kSurnames[index % 10]) + kGiven[(index / 10) % 11] + kGiven[(index / 110) % 11];
}

// Index 0 is the owner (2), 1 to 10 are managers (1) and the rest plain members (0), so index 11
// is the first plain member.
int32_t role_of(int index) {
    return index == 0 ? 2 : (index <= kManagers ? 1 : 0);
}

// The group in the global data's group cache, its member list complete.
bool cache_group(qel::kx::statebank_wrapper& data) {
    qel::glb::itribe_info* group = nullptr;
    if (!data.root->create_tribe_info(&group)) return false;
    group->tribe_id = kGroup;
    group->tribe_name->assign(L"两千人的群");
    group->tribe_type = 0;
    for (int i = 0; i < kMembers; ++i) {
        qel::glb::itribe_member_info* member = nullptr;
        if (!data.root->create_tribe_member_info(&member)) return false;
        member->user_id = kFirstUser + static_cast<uint32_t>(i);
        member->nick_name->assign(member_name(i).c_str());
        member->member_identity = role_of(i);
        group->set_member(member->user_id, member);
    }
    // Set once all members are in, as the flag marks the member list as complete.
    group->set_full_flag(1);
    return data.tribe_mgr->add_tribe(group, true);
}

// What the order compares (role and name), with the user id to paint and to tell apart members of
// the same name.
struct row_key {
    int32_t role;
    std::wstring name;
    uint32_t user;
};

// The baseline's frame: the texts of the rows from `first` laid out and painted into an image of
// the list's size.
class text_rows {
public:
    text_rows(int width, int height) : image_(width, height, QImage::Format_ARGB32_Premultiplied) {
        font_.setFamily("WenQuanYi Micro Hei");
        font_.setPixelSize(13);
    }
    // The number of rows painted.
    int paint_from(const std::vector<row_key>& rows, size_t first) {
        // The image is reused from frame to frame, so the last frame's texts have to be cleared
        // first.
        image_.fill(Qt::white);
        QPainter painter(&image_);
        int shown = 0;
        // A row whose top lies inside the image counts even when its bottom is cut off: a height
        // of 400 paints 12 rows, the last one starting at 374.
        for (size_t i = first; i < rows.size() && shown * kRowHeight < image_.height(); ++i, ++shown) {
            const double y = shown * kRowHeight + 9;
            const std::wstring texts[] = {rows[i].name, std::to_wstring(rows[i].user), L"资料", L"移出"};
            double x = 70;
            for (const std::wstring& text : texts) {
                QTextLayout layout(QString::fromStdWString(text), font_);
                layout.beginLayout();
                // Only one line is created, so a text wider than 120 pixels is not continued on a
                // second one.
                layout.createLine().setLineWidth(120);
                layout.endLayout();
                layout.draw(&painter, QPointF(x, y));
                x += 90;
            }
        }
        return shown;
    }

private:
    QFont font_;
    QImage image_;
};

}  // namespace

int main() {
    bench::use_offscreen_toolkit();

    bench::memory_global_data global;
    // The group is cached only after the global data has started, as it is created through that
    // data.
    if (!global.start() || !cache_group(global.data())) {
        std::fprintf(stderr, "the global data did not start\n");
        return 1;
    }
    qel::popkit::services().host = &global.host();
    qel::popkit::services().global_data = &global.data();

    std::vector<row_key> keys;
    // Made with the same functions as the cached group, so both sides hold the same members. The
    // index equals the member number only while the keys are unsorted.
    for (int i = 0; i < kMembers; ++i)
        keys.push_back({role_of(i), member_name(i), kFirstUser + static_cast<uint32_t>(i)});
    const auto by_list_order = [](const row_key& a, const row_key& b) {
        return qel::popkit::compare_member_rows(a.role, a.name, b.role, b.name) < 0;
    };

    std::vector<double> ours_open, ours_scroll, ours_sort, base_open, base_scroll, base_sort;
    for (int round = 0; round < kRounds; ++round) {
        // Member 11 a manager again after the last round's change.
        global.data().tribe_mgr->set_member_role(kGroup, kFirstUser + kManagers + 1, 0);
        qel::popkit::dlg_info_card_impl cards;
        cards.show_group_card(std::to_wstring(kGroup).c_str(), 1);
        auto* card = dynamic_cast<qel::popkit::dlg_info_group*>(
            UiLib::CWindowWnd::FromHandle(UiLib::FindWindow(L"dlg_info_group")));
        auto* page =
            card ? dynamic_cast<qel::popkit::panel_group_member*>(card->page_in(L"layout_menber")) : nullptr;
        if (!page) {
            std::fprintf(stderr, "no members page\n");
            return 1;
        }
        // Painted once before the timer starts, so the card's own first frame is not counted as
        // part of opening the list.
        uitest::grab(*card);
        ours_open.push_back(bench::timed_ms([&] {
            qel::popkit::module_event_center().SendEvent(ev::WM_GLB_SVCBRIDGE_GET_GROUP_MEMBERS_SUCCESS,
                                                         kGroup, 0);
            uitest::grab(*card);
        }));
        UiLib::CListUI* list = page->list();
        UiLib::CVerticalLayoutUI* rows = list->GetList();
        const UiLib::RECT view = rows->GetPos();
        const int view_height = view.bottom - view.top;
        if (list->GetCount() != kMembers) {
            std::fprintf(stderr, "%d rows, not %d\n", list->GetCount(), kMembers);
            return 1;
        }
        int steps = 0;
        ours_scroll.push_back(bench::timed_ms([&] {
            // With a view of 340 pixels and a scroll range of 67,660, y takes 0, 340 and so on up
            // to 67,660, which is 200 frames. The view height must be above zero for y to advance.
            // The count is kept so that the baseline paints as many frames.
            for (int y = 0; y <= rows->GetScrollRange().cy; y += view_height, ++steps) {
                rows->SetScrollPos({0, y});
                uitest::grab(*card);
            }
        }));
        ours_sort.push_back(bench::timed_ms([&] {
            // The cache gets the new role before the event goes out, so whoever handles the event
            // can already read it there.
            global.data().tribe_mgr->set_member_role(kGroup, kFirstUser + kManagers + 1, 1);
            qel::popkit::module_event_center().SendEvent(ev::EVT_GROUP_MEMBER_IDENTITY_CHANGED, kGroup,
                                                         kFirstUser + kManagers + 1);
            uitest::grab(*card);
        }));
        // The owner and now eleven managers take rows 0 to 11, so row 11 has role 1 only once the
        // promoted member has moved up among them.
        if (page->rows().size() <= kManagers + 1 || page->rows()[kManagers + 1].role != 1) {
            std::fprintf(stderr, "the role change did not re-sort the list\n");
            return 1;
        }

        text_rows baseline(view.right - view.left, view_height);
        // A copy, so that keys stays in member order for the next round.
        std::vector<row_key> sorted = keys;
        sorted[kManagers + 1].role = 0;
        // Members equal in role and name keep their member order, which makes the result the same
        // in every round.
        std::stable_sort(sorted.begin(), sorted.end(), by_list_order);
        // The page already has the new role and these keys still the old one, but the first row is
        // the owner either way and can be compared.
        if (page->rows().front().user_id != sorted.front().user) {
            std::fprintf(stderr, "the baseline shows other rows\n");
            return 1;
        }
        // Whole rows per step, at least one so that the baseline's scroll always moves on.
        const int per_view = std::max(1, view_height / kRowHeight);
        base_open.push_back(bench::timed_ms([&] { baseline.paint_from(sorted, 0); }));
        int base_steps = 0;
        base_scroll.push_back(bench::timed_ms([&] {
            // Runs for the page's number of frames, not to the end of the keys; the clamp keeps
            // the last key as the furthest start, so no frame is empty.
            for (size_t top = 0; base_steps < steps; top += static_cast<size_t>(per_view), ++base_steps)
                baseline.paint_from(sorted, std::min(top, sorted.size() - 1));
        }));
        base_sort.push_back(bench::timed_ms([&] {
            sorted[kManagers + 1].role = 1;
            std::stable_sort(sorted.begin(), sorted.end(), by_list_order);
            baseline.paint_from(sorted, 0);
        }));
        // The close is given time to be processed, since the next round finds its card by window
        // class name and must not meet this one.
        card->SendMessage(UiLib::WM_CLOSE);
        uitest::pump_for(5);
        free(malloc(64 * 1024));
    }
    const struct {
        const char* name;
        double ours, base;
    } steps[] = {{"group_members_open", bench::median(ours_open), bench::median(base_open)},
                 {"group_members_scroll", bench::median(ours_scroll), bench::median(base_scroll)},
                 {"group_members_resort", bench::median(ours_sort), bench::median(base_sort)}};
    for (const auto& step : steps)
        std::printf("%s: page %.2f ms, text layout %.2f ms\n", step.name, step.ours, step.base);
    // Above 1 the page is slower than bare text layout: 6 ms against 2 ms prints 3.00.
    for (const auto& step : steps) std::printf("ratio %s: %.2f\n", step.name, step.ours / step.base);
    return 0;
}
