// Memory of a signed-in client, in four ratios:
// - signed_in/bare_text: a copy of the install tree signed in by itself (a saved login with
//   automatic login) as the first demo account of a seeded mirvo-devservice, offscreen, at its
//   main window with no web page shown: the resident set of its process and every process below
//   it, summed, once it stopped growing; over a bare Qt window with a Chinese label and a line
//   edit measured the same way. Alternately, several rounds, a fresh home each.
// - pss signed_in/bare_text: the same two programs' proportional sets, each as it would be were the
//   other the only other process of the machine ("paired", resident_pages.h): anonymous pages
//   whole, the pages of a file only one maps whole, those both map (Qt, the CJK face, libc) half.
//   The machine's own Pss is printed too but is not the measure: it divides a shared page among
//   every process of the machine that maps it, so a bare program's (nearly all shared pages)
//   read 6.9-15 MB in rounds of one run, and the ratio 4.2-7.2, with no change; the
//   paired one reads the same pages each round, whatever else runs. Measured on the client's
//   process (the tree has no other while no page is shown) and the bare one, each round's pair.
// - view_bytes/layout: the growth of a process's resident set per message loaded in the
//   conversation view (10,000 messages paged in and scrolled through), over one QTextLayout kept
//   per message text of the same messages (view_memory.h; each side a process of its own).
// - after_close/before_open: that process's resident set 5 s after the view's window closed, over
//   its resident set before the view opened. (Resident sets throughout: a Pss moves with what else
//   the machine maps, by 10 MB between two readings of the same process a second apart.)
// Medians of the rounds; the ratios come last.
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>
#include <bench_median.h>

#include "child_program.h"
#include "resident_pages.h"
#include "service_process.h"
#include "stored_conversation.h"
#include "view_memory.h"
#include "test_folders.h"

extern char** environ;

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using client_memory::child_program;
using client_memory::resident_pages;
using client_memory::tree_memory;

// One side's memory once settled: its process tree's, and its own process's pages.
struct side_memory {
    tree_memory tree;
    resident_pages pages;
};

constexpr int kSignInRounds = 3;
constexpr int kViewRounds = 3;

// This process's environment without a display, a home or runtime folder of its own, plus `own`.
std::vector<std::string> environment_with(const std::vector<std::string>& own) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) {
        const std::string variable = *entry;
        const std::string name = variable.substr(0, variable.find('='));
        if (name == "DISPLAY" || name == "WAYLAND_DISPLAY" || name == "QT_QPA_PLATFORM" || name == "HOME" ||
            name.rfind("XDG_", 0) == 0 || name == "MIRVO_AUTOCLOSE" || name == "QT_SCALE_FACTOR")
            continue;
        variables.push_back(variable);
    }
    variables.insert(variables.end(), own.begin(), own.end());
    return variables;
}

// A home folder of its own with its runtime folder; the variables naming them.
std::vector<std::string> fresh_home(const fs::path& home) {
    fs::remove_all(home);
    fs::create_directories(home / "runtime");
    fs::permissions(home / "runtime", fs::perms::owner_all, fs::perm_options::replace);
    return {"HOME=" + home.string(), "XDG_CONFIG_HOME=" + (home / ".config").string(),
            "XDG_CACHE_HOME=" + (home / ".cache").string(), "XDG_DATA_HOME=" + (home / ".local/share").string(),
            "XDG_RUNTIME_DIR=" + (home / "runtime").string(), "QT_QPA_PLATFORM=offscreen",
            // An engine that starts runs and is counted, also as root.
            "QTWEBENGINE_DISABLE_SANDBOX=1"};
}

[[noreturn]] void fail(const std::string& what, const std::string& output = {}) {
    std::fprintf(stderr, "%s\n%s\n", what.c_str(), output.c_str());
    std::exit(1);
}

std::string read_text(const fs::path& path) {
    std::ifstream in(path);
    return {std::istreambuf_iterator<char>(in), {}};
}

// The seeded service and a copy of the install tree that names it.
struct signed_in_setup {
    fs::path root;
    fs::path dist;
    std::unique_ptr<loopback_test::ServiceProcess> service;
    std::string login, password, user;

    explicit signed_in_setup(const fs::path& where) : root(where), dist(where / "dist") {
        fs::create_directories(root);
        fs::copy(test_folders::dist(), dist, fs::copy_options::recursive | fs::copy_options::copy_symlinks);
        const fs::path settings = dist / "data/web_srv.ini";
        std::ofstream(settings) << "[client_data_config]\n";
        loopback_test::ServiceProcess::Options options;
        options.arguments = {"--seed",      "--data", (root / "service/data").string(), "--lc-port", "0",
                             "--rpc-port",  "0",      "--http-port", "0", "--keys",
                             (dist / "data/service_keys.ini").string(), "--web-srv", settings.string()};
        options.log = root / "service.log";
        service = std::make_unique<loopback_test::ServiceProcess>(options);
        if (!service->ready()) fail("the local service did not start", service->output() + service->log());
        std::ofstream(settings, std::ios::app) << "lgs_addr=127.0.0.1\nlgs_port=" << service->port("rpc-port")
                                               << "\nim_addr=127.0.0.1\nim_port=" << service->port("lc-port")
                                               << "\n";
        // demo-accounts.txt: "<login> <password> <user> <name>" per member, "#" comments.
        std::istringstream lines(read_text(root / "service/demo-accounts.txt"));
        for (std::string line; std::getline(lines, line) && login.empty();)
            if (!line.empty() && line[0] != '#') std::istringstream(line) >> login >> password >> user;
        if (login.empty()) fail("no demo account listed");
    }
    ~signed_in_setup() {
        if (service) service->stop();
    }
};

side_memory signed_in_once(const signed_in_setup& setup, int round) {
    const std::vector<std::string> home = fresh_home(setup.root / ("home-" + std::to_string(round)));
    child_program offer(DEMO_LOGIN_PROGRAM, {setup.dist.string(), setup.login, setup.user, setup.password},
                        environment_with(home));
    if (offer.wait_exit(60s) != 0) fail("the demo login was not saved", offer.output());
    child_program client((setup.dist / "bin/Mirvo").string(), {}, environment_with(home));
    if (!client.wait_for("dlg_login::show_main_wnd() close", 90s)) fail("the client did not sign in", client.output());
    const side_memory memory{client_memory::settled_tree(client.pid(), 60s),
                             client_memory::read_resident_pages(client.pid())};
    client.stop();
    return memory;
}

side_memory bare_once(const fs::path& root, int round) {
    const std::vector<std::string> home = fresh_home(root / ("bare-" + std::to_string(round)));
    child_program bare(BARE_PROGRAM, {}, environment_with(home));
    if (!bare.wait_for("bare: window shown (1)", 30s)) fail("the bare window did not show", bare.output());
    const side_memory memory{client_memory::settled_tree(bare.pid(), 60s),
                             client_memory::read_resident_pages(bare.pid())};
    bare.stop();
    return memory;
}

// One side of the conversation part in a process of its own: the numbers of its line.
std::vector<long> side_once(const char* side, const char* key) {
    std::vector<std::string> variables;
    for (char** entry = environ; *entry; ++entry) variables.emplace_back(*entry);
    child_program child("/proc/self/exe", {side}, variables);
    const int status = child.wait_exit(600s);
    const std::string output = child.output();
    const std::string head = std::string(key) + ": ";
    const auto at = output.rfind(head);
    if (status != 0 || at == std::string::npos) fail(std::string("the ") + key + " side failed", output);
    std::istringstream numbers(output.substr(at + head.size()));
    std::vector<long> read;
    for (long number = 0; numbers >> number;) read.push_back(number);
    return read;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc == 2 && std::string(argv[1]) == "--view") return client_memory::run_view_side();
    if (argc == 2 && std::string(argv[1]) == "--layouts") return client_memory::run_layout_side();
    using bench::median;

    // The conversation's two sides, alternately.
    std::vector<double> view_growth, layout_growth, closed_over_before;
    for (int round = 0; round < kViewRounds; ++round) {
        const std::vector<long> view = side_once("--view", "view");
        const std::vector<long> layouts = side_once("--layouts", "layouts");
        if (view.size() != 4 || layouts.size() != 3) fail("a side's line is incomplete");
        if (view[0] != stored_conversation::kMessages || layouts[0] != stored_conversation::kMessages)
            fail("the sides did not hold every message: view " + std::to_string(view[0]) + ", layouts " +
                 std::to_string(layouts[0]));
        view_growth.push_back(static_cast<double>(view[2] - view[1]) * 1024 / view[0]);
        layout_growth.push_back(static_cast<double>(layouts[2] - layouts[1]) * 1024 / layouts[0]);
        closed_over_before.push_back(static_cast<double>(view[3]) / static_cast<double>(view[1]));
        std::printf("[%d] view: before %.1f MB, loaded %.1f MB, closed %.1f MB; layouts: before %.1f MB, loaded %.1f MB\n",
                    round, view[1] / 1024.0, view[2] / 1024.0, view[3] / 1024.0, layouts[1] / 1024.0,
                    layouts[2] / 1024.0);
        std::fflush(stdout);
    }

    const fs::path root = fs::temp_directory_path() / ("client_memory_" + std::to_string(getpid()));
    std::vector<double> signed_in, bare, signed_in_pss, bare_pss, signed_in_paired, bare_paired;
    {
        signed_in_setup setup(root);
        for (int round = 0; round < kSignInRounds; ++round) {
            const side_memory our_side = signed_in_once(setup, round);
            const side_memory their_side = bare_once(root, round);
            const tree_memory& ours = our_side.tree;
            const tree_memory& theirs = their_side.tree;
            if (our_side.pages.file_pages.empty() || their_side.pages.file_pages.empty())
                fail("the sides' pages could not be read (/proc/<pid>/pagemap)");
            const long our_paired = client_memory::paired_pss_kib(our_side.pages, their_side.pages);
            const long their_paired = client_memory::paired_pss_kib(their_side.pages, our_side.pages);
            signed_in_paired.push_back(static_cast<double>(our_paired));
            bare_paired.push_back(static_cast<double>(their_paired));
            signed_in.push_back(static_cast<double>(ours.rss_kib));
            bare.push_back(static_cast<double>(theirs.rss_kib));
            signed_in_pss.push_back(static_cast<double>(ours.pss_kib));
            bare_pss.push_back(static_cast<double>(theirs.pss_kib));
            std::printf("[%d] signed in: %.1f MB resident, Pss %.1f MB (paired %.1f MB, %.1f MB anonymous), in %d "
                        "processes (%s); bare: %.1f MB resident, Pss %.1f MB (paired %.1f MB, %.1f MB anonymous)\n",
                        round, ours.rss_kib / 1024.0, ours.pss_kib / 1024.0, our_paired / 1024.0,
                        our_side.pages.anonymous_kib / 1024.0, ours.processes, ours.names.c_str(),
                        theirs.rss_kib / 1024.0, theirs.pss_kib / 1024.0, their_paired / 1024.0,
                        their_side.pages.anonymous_kib / 1024.0);
            std::fflush(stdout);
        }
    }
    std::error_code ignored;
    fs::remove_all(root, ignored);

    std::printf("signed in at the main window: %.1f MB resident (Pss %.1f MB), bare text window %.1f MB (Pss %.1f "
                "MB), process trees summed\n",
                median(signed_in) / 1024, median(signed_in_pss) / 1024, median(bare) / 1024, median(bare_pss) / 1024);
    std::printf("conversation view: %.0f bytes a message, one QTextLayout a text %.0f bytes\n", median(view_growth),
                median(layout_growth));
    std::printf("paired Pss: signed in %.1f MB, bare text window %.1f MB\n", median(signed_in_paired) / 1024,
                median(bare_paired) / 1024);
    std::printf("targets: signed_in/bare_text at most 4, pss signed_in/bare_text at most 4, view_bytes/layout at "
                "most 2, after_close/before_open at most 1.1\n");
    std::printf("ratio signed_in/bare_text: %.2f\n", median(signed_in) / median(bare));
    std::printf("ratio pss signed_in/bare_text: %.2f\n", median(signed_in_paired) / median(bare_paired));
    std::printf("ratio view_bytes/layout: %.2f\n", median(view_growth) / median(layout_growth));
    std::printf("ratio after_close/before_open: %.2f\n", median(closed_over_before));
    return 0;
}
