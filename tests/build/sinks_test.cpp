// Every sink of the client goes through the one check of its kind or is listed with its reason,
// and docs/architecture.md's table names the checks the register goes through.
#include "sinks.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "source_text.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

// The checkout is judged on each kind but the JSON walks, so a new walk does not fail the first
// test below. The set holds views, not copies, and relies on the names behind kinds() outliving
// it.
std::set<std::string_view> kinds_but_json() {
    std::set<std::string_view> judged;
    for (const sinks::Kind& kind : sinks::kinds())
        if (kind.name != "walks JSON") judged.insert(kind.name);
    return judged;
}

TEST(Sinks, EverySinkCallGoesThroughTheTablesCheckOrIsListedWithItsReason) {
    // The root goes in beside the calls because unlisted must also look into a file's code for the
    // routine its entry names. Failures are added rather than asserted, so one run shows them all.
    const fs::path root = test_folders::source();
    for (const std::string& failure :
         sinks::unlisted(root, sinks::calls_in_checkout(), sinks::listed(), kinds_but_json()))
        ADD_FAILURE() << failure << " (tests/build/sink_register.cpp)";
}

TEST(Sinks, TheTableOfArchitectureNamesTheChecksTheRegisterGoesThrough) {
    const std::string architecture =
        source_text::read_text(fs::path(test_folders::source()) / "docs/architecture.md");
    // Text without rows stops the test here. Otherwise each register entry that names a routine
    // would be reported as missing from the table, hiding the one real cause, such as a document
    // that could not be read.
    ASSERT_FALSE(sinks::table_rows(architecture).empty());
    for (const std::string& failure : sinks::table_mismatches(architecture, sinks::listed()))
        ADD_FAILURE() << failure;
}

// Runs the real scan and comparison on a small source tree that each case writes for itself.
// GoogleTest builds a new fixture for every case, so no case sees another's files.
class SinkScan : public ::testing::Test {
protected:
    // The folders come first because a stream does not create them. The stream is a temporary,
    // closed at the end of its statement, so the text is on disk before a scan reads it.
    void write(const std::string& path, const std::string& text) {
        fs::create_directories((tree_.path() / path).parent_path());
        std::ofstream(tree_.path() / path) << text;
    }
    // Scans afresh with calls_in, as calls_in_checkout reads the checkout's tree and keeps its
    // result. All kinds are judged here, the JSON walks included.
    std::vector<std::string> failures(const std::vector<sinks::Listed>& entries) {
        std::set<std::string_view> all;
        for (const sinks::Kind& kind : sinks::kinds()) all.insert(kind.name);
        return sinks::unlisted(tree_.path(), sinks::calls_in(tree_.path()), entries, all);
    }

    TempFolder tree_;
};

TEST_F(SinkScan, FindsEachKindInCodeButNotInCommentsStringsIncludesTestsOrTheLocalService) {
    write("src/plugins/a/src/sinks.cpp",
          "#include <fstream>\n"
          "void f(const std::string& p) {\n"
          "    std::ofstream out(p);\n"
          "    std::FILE* read = std::fopen(p.c_str(), \"rb\");\n"
          "    std::FILE* appended = std::fopen(p.c_str(), \"ab\");\n"
          "    int fd = ::open(p.c_str(), O_WRONLY | O_CREAT, 0600);\n"
          "    std::rename(p.c_str(), q.c_str());\n"
          "    fs::remove(p);\n"
          "    v.erase(std::remove(v.begin(), v.end(), 3), v.end());\n"
          "    items.remove(p);\n"
          "    winport::start_process(p, {});\n"
          "    QRandomGenerator::system()->generate();\n"
          "    UiLib::OpenWithDesktop(p);\n"
          "    url += data.user_mgr.get_token();\n"
          "    // std::ofstream in_a_comment(p);\n"
          "    log(\"fs::remove(p) in a string\");\n"
          "}\n");
    write("src/plugins/a/src/walks.cpp",
          "#include <rapidjson/document.h>\n"
          "void w(const rapidjson::Value& v, W& writer) {\n"
          "    v.Accept(writer);\n"
          "}\n"
          "int depth(const rapidjson::Value& v) {\n"
          "    int most = 0;\n"
          "    for (const auto& item : v.GetArray()) most = std::max(most, depth(item) + 1);\n"
          "    return most;\n"
          "}\n"
          "std::string text(const rapidjson::Value& v) { return v.GetString(); }\n");
    // These two files make calls that count under src, so their folders alone keep them out.
    write("tests/a/test.cpp", "void t() { std::ofstream out(p); fs::remove(p); }\n");
    write("devservice/a/peer.cpp", "void s() { std::ofstream out(p); }\n");
    std::vector<std::string> found;
    for (const sinks::Call& call : sinks::calls_in(tree_.path()))
        found.push_back(call.file + ":" + std::to_string(call.line) + " " + call.kind + " " + call.text);
    // Vectors compare in order, so this also checks the sorting by file and then by line.
    EXPECT_EQ(found, (std::vector<std::string>{
                         "src/plugins/a/src/sinks.cpp:3 writes ofstream",
                         "src/plugins/a/src/sinks.cpp:5 writes fopen(",
                         "src/plugins/a/src/sinks.cpp:6 writes O_WRONLY",
                         "src/plugins/a/src/sinks.cpp:7 renames rename(",
                         "src/plugins/a/src/sinks.cpp:8 removes fs::remove(",
                         "src/plugins/a/src/sinks.cpp:11 starts start_process(",
                         "src/plugins/a/src/sinks.cpp:13 opens OpenWithDesktop(",
                         "src/plugins/a/src/sinks.cpp:14 token get_token(",
                         "src/plugins/a/src/walks.cpp:3 walks JSON .Accept(",
                         "src/plugins/a/src/walks.cpp:5 walks JSON depth(...) calls itself",
                     }));
}

TEST_F(SinkScan, ACallFailsUnlessItsFileAndKindAreListedWithTheirNumberAndANamedRoutine) {
    write("src/plugins/a/src/save.cpp",
          "void f() {\n  partial_file part(p);\n  std::ofstream out(p);\n  std::ofstream again(p);\n}\n");
    write("src/plugins/a/src/open.cpp", "void g() { winport::shell_open(p); }\n");
    // With an empty register each call fails on its own, so the two writes give two lines.
    // open.cpp comes first although it was written second.
    EXPECT_EQ(failures({}), (std::vector<std::string>{
                                "src/plugins/a/src/open.cpp:1: opens: `shell_open(` is not listed",
                                "src/plugins/a/src/save.cpp:3: writes: `ofstream` is not listed",
                                "src/plugins/a/src/save.cpp:4: writes: `ofstream` is not listed",
                            }));
    // Two writes match the listed 2, and save.cpp names partial_file in its code. The entry with
    // no routine passes on its file, kind and number alone.
    EXPECT_EQ(failures({{"src/plugins/a/src/save.cpp", "writes", 2, "partial_file", "r"},
                        {"src/plugins/a/src/open.cpp", "opens", 1, "", "r"}}),
              std::vector<std::string>{});
    // One entry can fail twice: its number is wrong (2 found, 1 listed), reported once at the
    // first call, and its routine is absent from the file. An entry without calls is reported
    // after these, so stale entries cannot linger.
    EXPECT_EQ(
        failures({{"src/plugins/a/src/save.cpp", "writes", 1, "CheckedWebAddress", "r"},
                  {"src/plugins/a/src/open.cpp", "opens", 1, "", "r"},
                  {"src/plugins/a/src/gone.cpp", "removes", 1, "", "r"}}),
        (std::vector<std::string>{
            "src/plugins/a/src/save.cpp:3: writes: 2 calls (lines 3, 4), the register lists 1",
            "src/plugins/a/src/save.cpp: writes: listed as going through CheckedWebAddress, which the file "
            "never names",
            "src/plugins/a/src/gone.cpp: removes: listed, but the file holds no such call",
        }));
}

TEST(SinkTable, TheRegistersRoutinesAreTheTablesAndEveryRowIsUsed) {
    // The heading, the column titles, the dashes and the table under the next heading must give no
    // rows. Qualifiers and arguments are dropped, so kx::utility::partial_file is read as
    // partial_file and base_name_of(name) as base_name_of.
    const std::string architecture =
        "# Notes\n\n## Names, paths and addresses from outside\n\nIntro.\n\n"
        "| Where | What | The one check |\n|---|---|---|\n"
        "| downloads | bytes | `kx::utility::partial_file`: beside the target |\n"
        "| pages | addresses | `UiLib::CheckedWebAddress` where read (`init_local`) |\n"
        "| crash | names | `base_name_of(name)` |\n\n"
        "## Next\n\n| a | b | `not_a_row` |\n";
    EXPECT_EQ(sinks::table_rows(architecture),
              (std::vector<std::set<std::string>>{
                  {"partial_file"}, {"CheckedWebAddress", "init_local"}, {"base_name_of"}}));
    // The second row counts as used through CheckedWebAddress alone, though no entry names
    // init_local. The entry for d.cpp has no routine and so nothing to look up in the table.
    const std::vector<sinks::Listed> entries = {
        {"a.cpp", "writes", 1, "partial_file", "r"},
        {"b.cpp", "opens", 1, "CheckedWebAddress", "r"},
        {"c.cpp", "opens", 1, "is_plain_file_name", "r"},
        {"d.cpp", "removes", 1, "", "r"},
    };
    // Both directions are checked, the register's entries first. Rows are numbered from 1 below
    // the column titles, which makes base_name_of row 3.
    EXPECT_EQ(sinks::table_mismatches(architecture, entries),
              (std::vector<std::string>{
                  "c.cpp: opens: goes through is_plain_file_name, which the table does not name",
                  "docs/architecture.md: row 3 of the table names no routine the register goes through: "
                  "base_name_of",
              }));
}

}  // namespace
