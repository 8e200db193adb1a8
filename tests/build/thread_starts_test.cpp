// Every thread the product starts is on the framework's keeper or listed with the reason it stays.
#include "thread_starts.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

// Compares the real source tree with the real register. Each mismatch is a failure of its own that
// does not stop the loop, so one run shows them all.
TEST(ThreadStarts, EveryThreadOutsideTheKeeperIsListedWithItsReason) {
    for (const std::string& problem :
         thread_starts::unlisted(thread_starts::starts_in(test_folders::source()), thread_starts::listed()))
        ADD_FAILURE() << problem << ": threads go on kx::utility::module_threads, or are listed with "
                      << "their reason (tests/build/thread_starts.cpp, docs/architecture.md)";
}

TEST(ThreadStarts, CountsStartsInCodeButNotIdsCommentsStringsOrTestsAndEachEntryMustMatch) {
    TempFolder tree;
    // Creates the parent folders before the file, as std::ofstream makes none; the stream closes
    // with the statement, before the scan runs.
    const auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((tree.path() / path).parent_path());
        std::ofstream(tree.path() / path) << text;
    };
    // Six matches are expected: the std::thread object, its detach, the std::jthread,
    // pthread_create, std::async and the type in `QThread* current`. The include, the comment, the
    // string, the id, the statics and the call of currentThread add none.
    write("src/plugins/a/src/work.cpp",
          "#include <QThread>\n"
          "// std::thread in a comment\n"
          "void f() {\n"
          "    log(\"std::thread in a string\");\n"
          "    std::thread::id id = std::this_thread::get_id();\n"
          "    unsigned n = std::thread::hardware_concurrency();\n"
          "    std::thread worker([] {});\n"
          "    worker.detach();\n"
          "    std::jthread other([] {});\n"
          "    pthread_create(&handle, nullptr, run, nullptr);\n"
          "    auto done = std::async(std::launch::async, run);\n"
          "    QThread* current = QThread::currentThread();\n"
          "}\n");
    // Its only mention is an id, so the file must have no key, not a key with 0.
    write("src/plugins/b/src/quiet.cpp", "void g() { std::thread::id none; }\n");
    // The text would count 2, but a file under tests/ is not scanned.
    write("tests/a/threads_test.cpp", "void t() { std::thread([] {}).detach(); }\n");
    const auto found = thread_starts::starts_in(tree.path());
    EXPECT_EQ(found, (std::map<std::string, int>{{"src/plugins/a/src/work.cpp", 6}}));

    using thread_starts::Listed;
    EXPECT_TRUE(thread_starts::unlisted(found, {{"src/plugins/a/src/work.cpp", 6, "why"}}).empty());
    // An empty register makes the found file unlisted.
    EXPECT_EQ(thread_starts::unlisted(found, {}),
              (std::vector<std::string>{"src/plugins/a/src/work.cpp: 6 thread start(s) outside the keeper, not listed"}));
    // Covers a wrong number and a stale entry together, and fixes their order: found files first,
    // then leftover entries.
    EXPECT_EQ(thread_starts::unlisted(found, {{"src/plugins/a/src/work.cpp", 5, "why"}, {"src/gone.cpp", 1, "why"}}),
              (std::vector<std::string>{"src/plugins/a/src/work.cpp: 6 thread start(s), listed with 5",
                                        "src/gone.cpp: listed, but starts no thread"}));
}

}  // namespace
