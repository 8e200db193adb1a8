// Grabs of a row of the file-transfer list at the scale of this run (grab_checks::scale(), 1 or 2,
// set through QT_SCALE_FACTOR before the application object exists): a group file halfway through
// its upload through the real bridge, filexfer and httpwrap to the loopback file server, which
// holds the answer to the chunk at 1 MiB.
#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <uilib/label.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>
#include <uilib/slider.h>
#include <uilib/window_geometry.h>

#include "close_chat_window.h"
#include "framework/text.h"
#include "grab_checks.h"
#include "interface/talkpane_interface.h"
#include "send_bridge_fixture.h"
#include "talkpane/file_upload_utils.h"
#include "talkpane/frame_chat.h"
#include "talkpane/panel_expand_file_transfer.h"
#include "talkpane/panel_expand_main.h"
#include "talkpane/window_chat_main.h"
#include "test_folders.h"

namespace {

// A 2 MiB file is sent into a group chat, its upload is stopped at half, and the row's control
// values and the pixels of a window grab are checked. The fixture prepares the server, its address
// and the group. The test opens the chat, waits until the held request has arrived, repeats the
// progress event with the exact offset and grabs after painting. Control rectangles are logical,
// so pixel positions are multiplied by the scale. This constant is initialised at program start,
// and the test asserts that setting the variable worked.
const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();

using namespace talkpane_bridge;
using grab_checks::has_glyphs;
using grab_checks::ink;
using grab_checks::odd_steps;
namespace fs = std::filesystem;

class TransferRowGrab : public SendThroughBridge {
protected:
    void SetUp() override {
        UiLib::CPaintManagerUI::SetResourcePath(test_folders::dist(L"/data/skins/"));
        // Any message box is answered at once, so none can block the run.
        UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
        // The peer has to be listening before its upload address is asked for and stored.
        ASSERT_NE(peer_.start(), 0);
        peers::loopback::file_server_faults held;
        // Half of the 2097152 bytes the test sends, so the transfer rests at exactly 50 percent.
        held.hold_chunk_at = 1048576;
        server_.set_faults(held);
        services().global_data->web_srv_ini_op->set_string(L"DEFAULT", L"upload_offline_files_url",
                                                           widen(server_.upload_url()).c_str());
        // Drops addresses remembered from before, so that the one just stored is read.
        file_upload_utils::forget_service_addresses();
        void* made = nullptr;
        ASSERT_TRUE(
            services().host->query_interface_ex(&made, qel::kx::module_ids::statebank, L"itribe_info"));
        auto* tribe = static_cast<qel::glb::itribe_info*>(made);
        // Must be the id the test opens the chat with.
        tribe->tribe_id = 30001;
        tribe->tribe_name->assign(L"项目组");
        ASSERT_TRUE(services().global_data->tribe_mgr->add_tribe(tribe, true));
    }
    // The window is closed first; then the held answer is released, so the server is not left with
    // an unanswered request.
    void TearDown() override {
        close_chat_window();
        peer_.release_held();
    }

    peers::loopback::http_peer peer_;
    // Built on peer_, so it is declared after it and destroyed before it.
    peers::loopback::file_server server_{peer_};
    event_watch progress_events_{get_event_center(), {events::EVT_FILE_UPLOAD_PROGRESS}};
};

TEST_F(TransferRowGrab, AnUploadingGroupFileShowsItsIconElidedNameSizesProgressAndChineseTexts) {
    ASSERT_TRUE(scaled);
    const fs::path folder = bridge().bridge.tree() / "grab_files";
    fs::create_directories(folder);
    // Long enough to need cutting in a 400 pixel wide window, with Chinese characters for the
    // glyph checks and an extension that must survive the cut.
    const std::wstring name = L"第三季度项目计划与预算安排最终修订版本说明.pdf";
    // The stream is a temporary and closes at the end of this statement, so the file is complete
    // on disk before it is sent.
    std::ofstream(folder / fs::u8path(qel::kx::utility::wide_to_utf8(name)), std::ios::binary)
        << std::string(2097152, 'x');

    auto frame = window_chat_main::instance().OpenChat(qel::e_tribe_chat, L"30001", 0, L"", L"");
    ASSERT_NE(frame, nullptr);
    auto& window = window_chat_main::instance();
    // The same logical size at both scales (the offscreen screen is 800 device pixels wide).
    UiLib::MoveWindow(window.GetHWND(), 0, 0, 400, 400);
    frame->SendFiles({folder.wstring() + L"/" + name});
    const auto& area = frame->GetExpandPanel();
    ASSERT_NE(area, nullptr);
    const auto list = area->GetTab(panel_expand_main::EXPAND_TAB_FILE_TRANSFER, false);
    ASSERT_NE(list, nullptr);
    // The controls are searched from the list's root. That is unambiguous because a single file is
    // being transferred.
    UiLib::CControlUI* row = list->GetRoot();
    auto* size = dynamic_cast<UiLib::CLabelUI*>(row->FindControl(L"labFileSize"));
    auto* progress = dynamic_cast<UiLib::CProgressUI*>(row->FindControl(L"progressFile"));
    ASSERT_NE(size, nullptr);
    ASSERT_NE(progress, nullptr);
    // The component reports progress at chunk starts, at most every 300 ms; the held chunk's start
    // is its last report before the answer, told here on its behalf as it would tell it.
    ASSERT_TRUE(uitest::pump_until(
        [&] {
            // A request with this offset means that the first chunk has been answered and the
            // second has reached the server, where it is held.
            for (const auto& request : peer_.requests())
                if (request.header("data-offset") == "1048576") return true;
            return false;
        },
        20000));
    ASSERT_TRUE(
        uitest::pump_until([&] { return progress_events_.count(events::EVT_FILE_UPLOAD_PROGRESS) > 0; }));
    // An event the component really sent supplies the parameters that identify the transfer; just
    // the byte count is replaced. This is why at least one progress event is awaited first.
    const auto reported = progress_events_.seen().back();
    get_event_center().SendEvent(events::EVT_FILE_UPLOAD_PROGRESS, reported.wParam, 1048576,
                                 reported.lpParam);
    // Lets the new values be painted; a grab taken earlier could still show the old ones.
    ASSERT_TRUE(uitest::pump_paints());

    const QImage grab = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    const int scale = grab_checks::scale();
    // Optional: the variable names a folder that receives the picture, for instance
    // transfer_row_2x.png at scale 2.
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/transfer_row_%1x.png").arg(scale), "PNG");

    // 1048576 bytes are 1.00 MB of 2.00 MB, and the bar accordingly stands at 50.
    EXPECT_EQ(std::wstring(size->GetText().GetData()), L"(1.00MB/2.00MB)");
    EXPECT_EQ(progress->GetValue(), 50);
    auto* shown_name = row->FindControl(L"labFileName");
    // The cut is made in the label's text itself, not just in its drawing, so it can be compared
    // as a string.
    const std::wstring elided = shown_name->GetText().GetData();
    EXPECT_NE(elided, name);
    EXPECT_NE(elided.find(L"..."), std::wstring::npos) << "the name is cut to its room";
    EXPECT_TRUE(elided.ends_with(L".pdf")) << "the type stays readable";
    EXPECT_TRUE(has_glyphs(QString::fromStdWString(elided)));
    // The threshold grows with the square of the scale, since the same logical area has four times
    // the pixels at scale 2: 60 becomes 240.
    EXPECT_GT(ink(grab, shown_name->GetPos(), scale), 60 * scale * scale) << "the name is written";
    EXPECT_GT(ink(grab, size->GetPos(), scale), 40 * scale * scale) << "the sizes are written";

    auto* icon = row->FindControl(L"labIcon");
    EXPECT_NE(std::wstring(icon->GetBkImage()).find(L"public/file_icon/pdf.png"), std::wstring::npos);
    EXPECT_GT(ink(grab, icon->GetPos(), scale), 300 * scale * scale) << "the file type's picture";
    // A small picture enlarged by plain doubling consists of pairs of equal pixels, so detail
    // within a pair needs a picture with a finer resolution.
    if (scale == 2) {
        EXPECT_GT(odd_steps(grab, icon->GetPos(), scale), 0) << "the icon's own 2x picture";
    }

    // The bar's left half holds the fore colour, its right half the background.
    const UiLib::RECT bar = progress->GetPos();
    // Each colour is sampled in the middle of its half, well away from the edge between them. For
    // a bar from 0 to 100 the middle is 50 and the samples lie at 25 and 75.
    const int middle = (bar.left + bar.right) / 2;
    const QColor done(grab.pixel((bar.left + middle) / 2 * scale, (bar.top + bar.bottom) / 2 * scale));
    const QColor left(grab.pixel((middle + bar.right) / 2 * scale, (bar.top + bar.bottom) / 2 * scale));
    EXPECT_EQ(done.name(), QStringLiteral("#2f80ed"));
    EXPECT_EQ(left.name(), QStringLiteral("#e3e8ef"));

    for (const wchar_t* text_of : {L"labTip", L"btnCancelGroupFile"}) {
        SCOPED_TRACE(text_of);
        UiLib::CControlUI* control = row->FindControl(text_of);
        ASSERT_NE(control, nullptr);
        EXPECT_TRUE(control->IsVisible());
        const QString text = QString::fromStdWString(control->GetText().GetData());
        // An empty text has no character whose glyph could be missing, so emptiness is ruled out
        // separately.
        EXPECT_FALSE(text.isEmpty());
        EXPECT_TRUE(has_glyphs(text));
        EXPECT_GT(ink(grab, control->GetPos(), scale), 20 * scale * scale);
    }
}

}  // namespace
