// Every RapidJSON parse of the product goes through the one reader of outside JSON, and every walk of
// a JSON value through the one writer or a listed reason.
#include "outside_json.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "sinks.h"
#include "temp_folder.h"
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

TEST(OutsideJson, TheProductParsesJsonOnlyThroughTheReader) {
    for (const std::string& parse : outside_json::parses_outside_the_reader(test_folders::source()))
        ADD_FAILURE() << parse << ": JSON from outside is read through winport/outside_json.h";
}

TEST(OutsideJson, TheProductWalksJsonValuesThroughTheWriterOrForAListedReason) {
    const fs::path root = test_folders::source();
    for (const std::string& failure :
         sinks::unlisted(root, sinks::calls_in_checkout(), sinks::listed(), {"walks JSON"}))
        ADD_FAILURE() << failure
                      << ": a JSON value is written back through winport::json::write, or listed with "
                      << "its reason in tests/build/sink_register.cpp";
}

class ScannedSources : public ::testing::Test {
protected:
    void write(const std::string& path, const std::string& text) {
        fs::create_directories((tree_.path() / path).parent_path());
        std::ofstream(tree_.path() / path) << text;
    }

    TempFolder tree_;
};

TEST_F(ScannedSources, FindsRapidJsonParsesBesideTheReaderButNotOtherParsers) {
    write("src/platform/winport/include/winport/outside_json.h",
          "#include <rapidjson/document.h>\ninline void p(D& d) { d.template Parse<F>(t); }\n");
    write("src/plugins/a/include/a/json.h", "#pragma once\n#include <rapidjson/document.h>\n");
    write("src/plugins/a/include/a/wrap.h", "#pragma once\n#include \"a/json.h\"\n");
    write("src/plugins/a/src/seen.cpp",
          "#include \"a/wrap.h\"\n"
          "void f() {\n"
          "    document.Parse(text);\n"
          "    // document.Parse(in_a_comment);\n"
          "    log(\"document.Parse(in_a_string)\", 300'000);\n"
          "    log(R\"(x.Parse(raw) \")\");\n"
          "    holder->Parse (text);\n"
          "}\n");
    write("src/plugins/a/src/flagged.cpp",
          "void g() {\n  d.Parse<rapidjson::kParseTrailingCommasFlag>(t);\n  r.ParseStream(s);\n"
          "  d.ParseInsitu(buffer);\n}\n");
    write("src/plugins/a/src/xml_only.cpp", "#include <tinyxml.h>\nvoid h() { document.Parse(t, 0, e); }\n");
    write("tests/a/test.cpp", "#include <rapidjson/document.h>\nvoid t() { d.Parse(x); }\n");
    EXPECT_EQ(outside_json::parses_outside_the_reader(tree_.path()),
              (std::vector<std::string>{
                  "src/plugins/a/src/flagged.cpp:2: Parse<",
                  "src/plugins/a/src/flagged.cpp:3: ParseStream",
                  "src/plugins/a/src/flagged.cpp:4: ParseInsitu",
                  "src/plugins/a/src/seen.cpp:3: .Parse(",
                  "src/plugins/a/src/seen.cpp:7: ->Parse (",
              }));
}

}  // namespace
