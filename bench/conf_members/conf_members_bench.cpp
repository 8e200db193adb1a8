// A conference of 2,000 members: the window on the real session enters a room the local meeting
// server holds 2,000 members in; the server pushes the member list and the window makes, sorts
// (state, then pinyin through statebank's local search) and draws the rows. The baseline asks the
// same local search for the same names' pinyin keys, sorts the names by them and lays each name
// out with QTextLayout. Both sides must end with the same order. Prints both medians and, last,
// the ratio.
#include <QFont>
#include <QTextLayout>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <tuple>
#include <uilib/list.h>
#include <uilib/uilib.h>
#include <uitest/ui_driver.h>
#include <vector>

#include "conf_manager.h"
#include "conference_windows.h"
#include "dlg_wrapper.h"
#include "interface/local_search_interface.h"
#include "member_list_item.h"
#include "member_order.h"
#include "memory_global_data.h"
#include "panel_bench_window.h"
#include "peers/loopback/meeting_server.h"
#include "offscreen_toolkit.h"

namespace {

using namespace qel::meetroom;

constexpr int kMembers = 2000;
constexpr int kRounds = 5;
constexpr int32_t kFirstUser = 20001;
constexpr int64_t kOwnUser = 1001;

// Names of two or three characters from common surnames and given-name characters, one in ten
// in Latin letters; the same for every run.
std::wstring member_name(int i) {
    static const std::wstring surnames = L"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗郑梁谢宋唐许韩冯邓曹彭";
    static const std::wstring given = L"伟芳娜秀英敏静丽强磊军洋勇艳杰娟涛明超霞平刚桂华建国玉兰文辉";
    if (i % 10 == 9) return L"Member" + std::to_wstring(i);
    std::wstring name(1, surnames[static_cast<size_t>(i) % surnames.size()]);
    name += given[static_cast<size_t>(i / 31) % given.size()];
    if (i % 3 == 0) name += given[static_cast<size_t>(i / 7) % given.size()];
    return name;
}

std::wstring full_pinyin(qel::glb::ilocal_search& search, const std::wstring& name) {
    std::vector<wchar_t> full(201, L'\0'), initials(201, L'\0');
    search.to_pinyin(name.c_str(), full.data(), initials.data());
    full.back() = L'\0';
    return full.data();
}

qel::glb::ilocal_search* local_search(fake_host& host) {
    void* found = nullptr;
    return host.query_interface_ex(&found, qel::kx::module_ids::statebank, L"ilocal_search")
               ? static_cast<qel::glb::ilocal_search*>(found)
               : nullptr;
}

struct member_row {
    int32_t state;
    std::wstring name;
};

// The window's member rows in list order.
std::vector<member_row> rows_of(DlgWrapper& window) {
    auto* list = dynamic_cast<UiLib::CListUI*>(window.GetPaintManager().FindControl(L"list_member"));
    std::vector<member_row> rows;
    for (int i = 0; list && i < list->GetCount(); ++i)
        if (auto* row = dynamic_cast<MemberListItem*>(list->GetItemAt(i))) rows.push_back({row->GetState(), row->GetName()});
    return rows;
}

}  // namespace

int main() {
    bench::use_offscreen_toolkit();

    bench::memory_global_data global;
    if (!global.start()) {
        std::fprintf(stderr, "the global data did not start\n");
        return 1;
    }
    qel::glb::ilocal_search* search = local_search(global.host());
    // The pinyin table fills on a worker of its own: wait for its last rows.
    if (!search || !bench::pump_until([&] { return !full_pinyin(*search, L"鼠").empty(); }, 20000)) {
        std::fprintf(stderr, "no pinyin\n");
        return 1;
    }

    std::vector<int32_t> ids;
    std::map<std::wstring, member_face> faces;
    for (int i = 0; i < kMembers; ++i) {
        ids.push_back(kFirstUser + i);
        faces[std::to_wstring(kFirstUser + i)] = {member_name(i), L""};
    }
    loopback::MeetingServer server;
    if (!server.start(0)) {
        std::fprintf(stderr, "meeting server: %s\n", server.last_error().c_str());
        return 1;
    }

    std::vector<double> ours, baseline;
    QFont font(QStringLiteral("WenQuanYi Micro Hei"));
    font.setPixelSize(12);
    for (int round = 0; round < kRounds; ++round) {
        const int32_t room = server.add_room("Bench", "", ids);
        // A fresh plug-in state each round: the manager, its windows, the window logged in.
        UiLib::EventCenter events, process_events;
        ConfManager manager(events, process_events);
        conf_window_services services;
        services.manager = &manager;
        services.events = &events;
        services.host = &global.host();
        services.own_id = [] { return kOwnUser; };
        services.lookup = [&](const std::wstring& id) {
            const auto found = faces.find(id);
            return found == faces.end() ? member_face{} : found->second;
        };
        conference_windows windows(services);
        conf_context context;
        const std::wstring address = L"127.0.0.1:" + std::to_wstring(server.port());
        context.server_url = [address] { return address; };
        context.user_number = [] { return static_cast<uint32_t>(kOwnUser); };
        context.user_name = [] { return std::wstring(L"张三"); };
        context.create_session = create_video_conf;
        context.windows = &windows;
        manager.Start(std::move(context));
        auto* window = dynamic_cast<DlgWrapper*>(windows.create_conference(5, 7, false));
        if (!window || !bench::pump_until([&] { return manager.IsLoggedIn(); })) {
            std::fprintf(stderr, "the window did not log in\n");
            return 1;
        }
        window->BringToFront();
        uitest::grab(*window);
        ours.push_back(bench::timed_ms([&] {
            if (!manager.EnterRoom(room)) {
                std::fprintf(stderr, "round %d: the room was not entered\n", round);
                return;
            }
            bench::pump_until([&] { return rows_of(*window).size() == static_cast<size_t>(kMembers) + 1; });
            uitest::grab(*window);
        }));
        const std::vector<member_row> shown = rows_of(*window);
        window->Close(0);
        bench::pump_until([&] { return manager.FindConfWindow(5, 7) == nullptr; });
        manager.Stop();

        std::vector<std::wstring> sorted;
        baseline.push_back(bench::timed_ms([&] {
            std::vector<std::pair<std::wstring, std::wstring>> keyed;
            for (int i = 0; i < kMembers; ++i) {
                const std::wstring name = member_name(i);
                keyed.emplace_back(name, name[0] < 128 ? std::wstring() : full_pinyin(*search, name));
            }
            std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
                const bool a_ascii = a.first[0] < 128, b_ascii = b.first[0] < 128;
                if (a_ascii != b_ascii) return a_ascii;
                return a_ascii ? false : a.second < b.second;
            });
            for (const auto& [name, key] : keyed) {
                QTextLayout layout(QString::fromStdWString(name), font);
                layout.beginLayout();
                layout.createLine().setLineWidth(160);
                layout.endLayout();
                sorted.push_back(name);
            }
        }));
        // The same order: within one state the window's rows run as the sorted names do (Latin
        // names first, then by pinyin); the first four members speak and lead.
        if (shown.size() != static_cast<size_t>(kMembers) + 1) {
            std::fprintf(stderr, "%zu rows, not %d\n", shown.size(), kMembers + 1);
            return 1;
        }
        const auto key = [&](const member_row& row) {
            return std::make_tuple(-row.state, row.name[0] >= 128, row.name[0] >= 128 ? full_pinyin(*search, row.name) : L"");
        };
        for (size_t i = 1; i < shown.size(); ++i)
            if (key(shown[i]) < key(shown[i - 1])) {
                std::fprintf(stderr, "the window's rows are out of order at %zu\n", i);
                return 1;
            }
        if (sorted.size() != static_cast<size_t>(kMembers)) return 1;
    }
    search->release();
    const double mine = bench::median(ours), floor = bench::median(baseline);
    std::printf("members: %d, rounds: %d\n", kMembers, kRounds);
    std::printf("window refresh and sort: %.1f ms\n", mine);
    std::printf("pinyin sort and QTextLayout: %.1f ms\n", floor);
    std::printf("ratio conf_members: %.2f\n", mine / floor);
    return 0;
}
