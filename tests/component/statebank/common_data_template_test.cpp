// Business-event templates rendered with JSON data and reduced to plain text.
#include <gtest/gtest.h>
#include <string>

#include "common_data_fixture.h"
#include "hidden_xml_depth.h"

namespace {

constexpr const wchar_t* kRenderFailed =
    L"common_data_mgr_impl::ReplaceEventTemplate parse_with_rapidjson failed!";

class CommonDataTemplate : public CommonDataTest {
protected:
    void SetUp() override {
        CommonDataTest::SetUp();
        qel::glb::iuser_mgr* own = users();
        own->lock();
        own->user->user_id = 1001;
        own->unlock();
    }
    // Rendered and plain text, or "<failed>" with the rendered text.
    std::pair<std::wstring, std::wstring> render(const std::wstring& json, const std::wstring& format) {
        qel::kx::istr* rendered = nullptr;
        qel::kx::istr* plain = nullptr;
        const bool done = data()->ReplaceEventTemplate(json.c_str(), format.c_str(), &rendered, &plain);
        std::wstring rendered_text = take(rendered);
        std::wstring plain_text = take(plain);
        return {rendered_text, done ? plain_text : L"<failed>"};
    }
};

TEST_F(CommonDataTemplate, ArraysOfObjectsMarkTheirLastMapAndTextsAreKept) {
    const std::wstring json =
        LR"({"who":"Ann","items":[{"n":"a"},{"n":"b"},{"n":"c"}],"tags":["x","y"],"count":3,"ratio":1.5,)"
        LR"("on":true,"off":false,"none":null,"big":5000000000})";
    const std::wstring format =
        L"<m><t>{{who}}:{{#items}}{{n}}{{^islast}},{{/islast}}{{/items}}</t>"
        L"<t>{{#tags}}{{.}}{{#islast}}!{{/islast}}{{/tags}}</t>"
        L"<t>{{count}} {{ratio}}{{#on}} on{{/on}}{{#off}} off{{/off}}{{#none}} none{{/none}}{{#big}} big{{/big}}</t></m>";
    const auto [rendered, plain] = render(json, format);
    EXPECT_EQ(plain, L"Ann:a,b,cxy3 1.5 on");
    EXPECT_EQ(rendered, L"<m><t>Ann:a,b,c</t><t>xy</t><t>3 1.5 on</t></m>");
}

TEST_F(CommonDataTemplate, TheSignedInUserMarkedForReplacementReadsAsYou) {
    const std::wstring format =
        L"<m><user userNumber=\"{{me}}\" isreplaceyou=\"1\">{{name}}</user><text>邀请</text>"
        L"<user userNumber=\"{{me}}\">{{name}}</user><text>、</text>"
        L"<user userNumber=\"2002\" isreplaceyou=\"1\">Bo</user><empty/></m>";
    const auto [rendered, plain] = render(LR"({"me":1001,"name":"Ann"})", format);
    EXPECT_EQ(plain, L"你邀请Ann、Bo");
}

TEST_F(CommonDataTemplate, DataThatIsNoObjectOrNestsTooDeepFailsWithTheParseLine) {
    std::wstring deep;
    for (int i = 0; i < 100; ++i) deep += L"{\"a\":";
    deep += L"1";
    for (int i = 0; i < 100; ++i) deep += L"}";
    // Far deeper than any stack allows a recursive parse: the parse must not overflow.
    std::wstring deeper(200000, L'[');
    for (const std::wstring& json : {std::wstring(L"[1,2]"), std::wstring(L"\"text\""),
                                     std::wstring(L"{broken"), std::wstring(L""), deep, deeper}) {
        const auto [rendered, plain] = render(json, L"<m>x</m>");
        EXPECT_EQ(plain, L"<failed>") << json.substr(0, 20);
        EXPECT_EQ(rendered, L"") << json.substr(0, 20);
    }
    EXPECT_EQ(host_.log.count(kRenderFailed), 6);
}

// A template from the server nested as deep as a packet allows: refused before the XML parser
// (which would recurse once per level) with the parse line; a template of a sane depth still reads.
TEST_F(CommonDataTemplate, TemplatesNestedDeeperThanASaneLimitFailWithTheXmlLine) {
    struct row {
        int levels;
        const wchar_t* plain;
    };
    const row rows[] = {{300'000, L"<failed>"}, {257, L"<failed>"}, {256, L"x"}, {3, L"x"}};
    for (const row& r : rows) {
        std::wstring format = L"<r><t>x</t>";
        for (int i = 1; i < r.levels; ++i) format += L"<m>";
        for (int i = 1; i < r.levels; ++i) format += L"</m>";
        format += L"</r>";
        EXPECT_EQ(render(LR"({"v":1})", format).second, r.plain) << r.levels;
    }
    EXPECT_EQ(host_.log.count(L"common_data_mgr_impl::ReplaceEventTemplate parse xml data=2100008 failed!"), 1);
}

// What TinyXML takes for no element (an unknown node, a processing instruction, an entity that
// reaches over an end tag) hides no depth from the guard: the template fails with the XML line.
TEST_F(CommonDataTemplate, DepthBehindWhatTheXmlParserTakesForNoElementFailsWithTheXmlLine) {
    const std::vector<std::wstring> templates = hidden_xml_depth(L"m");
    for (const std::wstring& format : templates)
        EXPECT_EQ(render(LR"({"v":1})", format).second, L"<failed>") << format.substr(0, 12);
    for (const std::wstring& format : templates) {
        EXPECT_EQ(host_.log.count(L"common_data_mgr_impl::ReplaceEventTemplate parse xml data=" +
                                  std::to_wstring(format.size()) + L" failed!"),
                  1)
            << format.substr(0, 12);
    }
}

// Templates render with no partials: a data text that names its own partial is never followed,
// and no data text becomes template text.
TEST_F(CommonDataTemplate, PartialsRenderNothingSoATextThatNamesItselfEnds) {
    const struct {
        const wchar_t* json;
        const wchar_t* format;
        const wchar_t* rendered;
    } cases[] = {
        {LR"({"p":"{{>p}}"})", L"<m>{{>p}}</m>", L"<m></m>"},
        {LR"({"p":"<t>x</t>","q":{"p":"{{>p}}"}})", L"<m>{{#q}}{{> p}}{{/q}}<t>{{p}}</t></m>",
         L"<m><t>&lt;t&gt;x&lt;/t&gt;</t></m>"},
    };
    for (const auto& c : cases) {
        const auto [rendered, plain] = render(c.json, c.format);
        EXPECT_EQ(rendered, c.rendered) << c.format;
        EXPECT_NE(plain, L"<failed>") << c.format;
    }
}

// Sections nest as deep as the template's text: beyond the data's own bound the template renders
// nothing (the renderer's parse would recurse per level and copy the enclosed text at each one),
// whatever the delimiters.
TEST_F(CommonDataTemplate, SectionsNestedDeeperThanTheBoundRenderNothing) {
    const auto nested = [](int levels, const std::wstring& open, const std::wstring& close) {
        std::wstring format = L"<m>";
        for (int i = 0; i < levels; ++i) format += open;
        format += L"<t>x</t>";
        for (int i = 0; i < levels; ++i) format += close;
        return format + L"</m>";
    };
    const struct {
        std::wstring format;
        const wchar_t* plain;
    } cases[] = {
        {nested(64, L"{{#a}}", L"{{/a}}"), L"x"},
        {nested(65, L"{{#a}}", L"{{/a}}"), L"<failed>"},
        {nested(100'000, L"{{#a}}", L"{{/a}}"), L"<failed>"},
        {L"{{=<% %>=}}" + nested(65, L"<%#a%>", L"<%/a%>"), L"<failed>"},
        {L"{{=<% %>=}}" + nested(65, L"{{#a}}", L"{{/a}}"), L"x"},
        {nested(65, L"{{{#a}}}", L"{{{/a}}}"), L"x"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(render(LR"({"a":true})", c.format).second, c.plain) << c.format.substr(0, 30);
    }
}

TEST_F(CommonDataTemplate, RenderedTextThatIsNoXmlIsKeptAndItsLengthLogged) {
    auto [rendered, plain] = render(LR"({"v":"abc"})", L"<m>{{v}}");
    EXPECT_EQ(plain, L"<failed>");
    EXPECT_EQ(rendered, L"<m>abc");
    EXPECT_EQ(host_.log.count(L"common_data_mgr_impl::ReplaceEventTemplate parse xml data=6 failed!"), 1);

    std::tie(rendered, plain) = render(LR"({"v":"abc"})", L"just text {{v}}");
    EXPECT_EQ(plain, L"<failed>");
    EXPECT_EQ(rendered, L"just text abc");
}

}  // namespace
