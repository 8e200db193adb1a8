// The notification centre renders event notices with the common data's templates, as the module
// wires them together (the other notice tests use a stand-in).
#include "hidden_xml_depth.h"
#include "notice_center_fixture.h"

namespace {

class NoticeRendering : public NoticeCenterTest {
protected:
    void SetUp() override {
        NoticeCenterTest::SetUp();
        if (HasFatalFailure()) return;
        // A module of its own, without the fixture's stand-in.
        stop_statebank();
        ASSERT_TRUE(start_statebank());
        configure();
    }
    void add_template(const wchar_t* event_code, const wchar_t* format) {
        qel::data::IEventTemplateInfo* templ = nullptr;
        ASSERT_TRUE(center()->CreateEventTemplate(&templ));
        templ->eventCode->assign(event_code);
        templ->bizTypeCode->assign(L"friend");
        templ->contentFormat->assign(format);
        templ->version = 1;
        EXPECT_TRUE(center()->InsertEventTemplate(templ));
        templ->release();
    }
    std::wstring content_of(const wchar_t* msg_id) {
        qel::data::IEventNoticeInfo* stored = nullptr;
        if (!center()->GetEventNotice(L"friend", msg_id, &stored)) return L"<none>";
        std::wstring content = stored->content->c_str();
        stored->release();
        return content;
    }
};

TEST_F(NoticeRendering, EventNoticesGetTheRenderedPlainText) {
    add_template(L"greeting",
                 L"<m><t>{{who}} joined</t><t>{{#groups}}{{name}}{{^islast}}/{{/islast}}{{/groups}}</t></m>");
    event_fields fields{L"m1", L"greeting", 10};
    fields.data = LR"({"who":"Ann","groups":[{"name":"a"},{"name":"b"}]})";
    ASSERT_TRUE(center()->InsertEventNotice(event_notice(fields)));
    EXPECT_EQ(content_of(L"m1"), L"Ann joineda/b");

    // A template that renders no XML leaves the notice as it came.
    add_template(L"broken", L"<m>{{who}}");
    fields = {L"m2", L"broken", 20};
    fields.data = LR"({"who":"Ann"})";
    ASSERT_TRUE(center()->InsertEventNotice(event_notice(fields)));
    EXPECT_EQ(content_of(L"m2"), L"as received");
    EXPECT_EQ(host_.log.count(L"common_data_mgr_impl::ReplaceEventTemplate parse xml data=6 failed!"), 1);
}

// A data text that names its own partial renders nothing, and depth behind what the XML parser
// takes for no element fails the template: the notice is kept as it came either way.
TEST_F(NoticeRendering, ServerTemplatesNeitherFollowPartialsNorHideTheirDepth) {
    add_template(L"self", L"<m><t>{{>p}}</t><t>{{who}}</t></m>");
    event_fields fields{L"m1", L"self", 10};
    fields.data = LR"({"p":"{{>p}}","who":"Ann"})";
    ASSERT_TRUE(center()->InsertEventNotice(event_notice(fields)));
    EXPECT_EQ(content_of(L"m1"), L"Ann");

    const std::wstring deep = hidden_xml_depth(L"m").front();
    add_template(L"deep", deep.c_str());
    fields = {L"m2", L"deep", 20};
    fields.data = LR"({"who":"Ann"})";
    ASSERT_TRUE(center()->InsertEventNotice(event_notice(fields)));
    EXPECT_EQ(content_of(L"m2"), L"as received");
}

}  // namespace
