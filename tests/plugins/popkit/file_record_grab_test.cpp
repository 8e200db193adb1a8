// A grab of the file-record panel at the scale of this run (grab_checks::scale(), through
// QT_SCALE_FACTOR before the application object exists): a local file and one on the server,
// the column titles with the sort mark; the line of a conversation without files.
// MIRVO_KEEP_GRABS=<folder> keeps the PNG.
#include <QImage>
#include <cstdlib>

#include "file_record_fixture.h"
#include "grab_checks.h"

namespace file_record_test {

namespace {

// A screen that holds the panel's window at 200 % (the default offscreen screen is 800 x 800).
const bool scaled = [] {
    return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0 &&
           setenv("QT_QPA_PLATFORM", (std::string("offscreen:configfile=") + OFFSCREEN_SCREEN).c_str(), 1) == 0;
}();
const int kScale = grab_checks::scale();

TEST_F(FileRecordPanel, ALocalFileAndOneOnTheServer) {
    ASSERT_TRUE(scaled);
    std::ofstream(folder_.path() / "周报.docx") << "d";
    store_local(L"g-local", L"周报.docx", folder_.path().wstring() + L"/", 1'700'000'300);
    store_offline("g-remote", "设计稿.png", std::string(300 * 1024, 'p'), 1'700'000'200'000'000ULL);
    open(0);
    ASSERT_TRUE(route_answer());
    window_.WindowImplBase::GetPaintManager().UpdateLayout();
    ASSERT_TRUE(uitest::pump_posted());
    const QImage grab = uitest::grab(window_).convertToFormat(QImage::Format_ARGB32);
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/file_record_%1x.png").arg(kScale), "PNG");
    for (const wchar_t* name : {L"周报.docx", L"设计稿.png", L"离线文件", L"本地文件"})
        EXPECT_TRUE(grab_checks::has_glyphs(QString::fromWCharArray(name)));
    for (listitem_file_record* row : panel_->rows()) {
        UiLib::CControlUI* icon = row->FindControl(L"label_icon");
        ASSERT_NE(icon, nullptr);
        EXPECT_GT(grab_checks::ink(grab, icon->GetPos(), kScale), 60 * kScale * kScale) << "the file's icon";
        UiLib::CControlUI* name = row->FindControl(L"label_file_name");
        EXPECT_GT(grab_checks::ink(grab, name->GetPos(), kScale), 30 * kScale * kScale) << "the name";
    }
}

// A conversation without files says so in one line where the list would be.
TEST_F(FileRecordPanel, AConversationWithoutFilesSaysSo) {
    ASSERT_TRUE(scaled);
    open(0, L"10011");
    ASSERT_TRUE(route_answer());
    window_.WindowImplBase::GetPaintManager().UpdateLayout();
    const QImage grab = uitest::grab(window_).convertToFormat(QImage::Format_ARGB32);
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/file_record_empty_%1x.png").arg(kScale), "PNG");
    EXPECT_TRUE(panel_->rows().empty());
    UiLib::CControlUI* line = panel_->GetRoot()->FindControl(L"label_no_files");
    ASSERT_NE(line, nullptr);
    EXPECT_TRUE(line->IsVisible());
    const QString words = QString::fromStdWString(line->GetText().GetData());
    EXPECT_EQ(words, QStringLiteral("这个会话还没有收发过文件"));
    EXPECT_TRUE(grab_checks::has_glyphs(words));
    EXPECT_GT(grab_checks::ink(grab, line->GetPos(), kScale), 100 * kScale * kScale) << "the line is drawn";
}

}  // namespace

}  // namespace file_record_test
