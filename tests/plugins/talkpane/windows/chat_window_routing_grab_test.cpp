// Grabs of the chat window at the scale of this run (grab_checks::scale(), 1 or 2, through
// QT_SCALE_FACTOR before the application object exists), against the local service's routing and
// file server with a second client at the other end: its picture drawn in the conversation, and
// its avatar, drawn by the service, in the conversation's side panel.
#include <QBuffer>
#include <QImage>
#include <cstdlib>
#include <peers/loopback/avatar_painter.h>
#include <uilib/paint_manager.h>
#include <uilib/window_geometry.h>
#include <uitest/ui_driver.h>

#include "chat_routing_fixture.h"
#include "grab_checks.h"
#include "talkpane/plugin_services.h"
#include "talkpane/richtext/inline_objects.h"
#include "talkpane/richtext/text_item.h"

namespace {

using namespace chat_routing;

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();

// A picture of one colour, as PNG.
std::string png_of(int width, int height, QColor colour) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// The chat window's grab (kept under MIRVO_KEEP_GRABS as `name`).
QImage grab_window(UiLib::CWindowWnd& window, const char* name) {
    EXPECT_TRUE(uitest::pump_paints());
    const QImage grab = uitest::grab(window).convertToFormat(QImage::Format_ARGB32);
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) + QStringLiteral("/%1_%2x.png").arg(name).arg(grab_checks::scale()), "PNG");
    return grab;
}

// The device pixels of `image` inside the logical `rc` within a small distance of `colour`.
int pixels_of(const QImage& image, const UiLib::RECT& rc, QColor colour) {
    int count = 0;
    for (int y = rc.top * grab_checks::scale(); y < rc.bottom * grab_checks::scale() && y < image.height(); ++y)
        for (int x = rc.left * grab_checks::scale(); x < rc.right * grab_checks::scale() && x < image.width(); ++x) {
            const QColor seen(image.pixel(x, y));
            count += std::abs(seen.red() - colour.red()) + std::abs(seen.green() - colour.green()) +
                         std::abs(seen.blue() - colour.blue()) <
                     12;
        }
    return count;
}

TEST_F(ChatRouting, TheOtherClientsPictureShowsInTheOpenConversation) {
    ASSERT_TRUE(scaled);
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    UiLib::MoveWindow(window().GetHWND(), 0, 0, 700, 560);
    const QColor colour(30, 120, 200);
    const std::string png = png_of(48, 32, colour);
    const std::string url = files_->server.picture_url(files_->server.store().put("blue.png", png), "png");
    const auto sent =
        peer_runs("picture " + std::to_string(bridge_test::kUserId) + " " + sdk_client_test::hex(url) + " 48 32");
    ASSERT_EQ(sent.size(), 4u);
    ASSERT_EQ(sent[2], "200");
    const std::wstring id = widen(sent[1]);
    deliver_message(id, parlo::types::MessageType::MSG_TYPE_RICH_TEXT);

    auto& peer_view = view(0, kPeer);
    UiLib::RichUI::CImageOLEImpl* shown = nullptr;
    ASSERT_TRUE(uitest::pump_until(
        [&] {
            shown = nullptr;
            if (auto* bubble = dynamic_cast<UiLib::RichUI::CTextItem*>(UiLib::RichUI::FindMsgItem(peer_view, id)))
                for (const auto& [position, piece] : bubble->Pieces())
                    if (auto* picture = dynamic_cast<UiLib::RichUI::CImageOLEImpl*>(piece.get())) shown = picture;
            return shown && shown->load_state() == UiLib::RichUI::picture_loaded &&
                   read_all(std::filesystem::path(shown->text())) == png;
        },
        20000))
        << "the picture was fetched from the service";
    const QImage grab = grab_window(window(), "routed_picture");
    const int painted = pixels_of(grab, {0, 0, grab.width() / grab_checks::scale(), grab.height() / grab_checks::scale()}, colour);
    EXPECT_GE(painted, 48 * 32 * grab_checks::scale() * grab_checks::scale() * 9 / 10) << "the picture is drawn in the conversation";
}

TEST_F(ChatRouting, TheOtherClientsAvatarFromTheServiceShowsInTheChatWindow) {
    const std::string avatar = peers::loopback::avatar_painter().png("张晓明", 7);
    const std::string url = files_->server.picture_url(files_->server.store().put("7.png", avatar), "png");
    auto& data = *qel::talkpane::services().global_data;
    qel::glb::iuser_info* user = nullptr;
    ASSERT_TRUE(data.root->create_user_info(&user) && user);
    user->user_id = 7;
    user->nickname->assign(L"张晓明");
    user->face_url->assign(widen(url).c_str());
    data.user_lst_mgr->update_user(user, true);
    user->release();
    ASSERT_TRUE(chat_->OpenChat(qel::e_single_chat, kPeer, 0, L""));
    UiLib::MoveWindow(window().GetHWND(), 0, 0, 700, 560);
    // The global data asks for the missing face on the bus; the chat plug-in fetches it and
    // announces the file, which the window's panels take.
    deliver(ev::EVT_DOWNLOAD_FACE, [](const bridge_test::HostEvent&) { return true; });
    deliver(ev::EVT_USER_FACE_CHANGED, [](const bridge_test::HostEvent& event) { return event.wparam == 7; });
    UiLib::CControlUI* head = window().WindowImplBase::GetPaintManager().FindControl(L"headBg");
    ASSERT_NE(head, nullptr);
    const QImage grab = grab_window(window(), "routed_avatar");
    const UiLib::RECT& at = head->GetPos();
    const int painted =
        pixels_of(grab, at, QColor(static_cast<QRgb>(peers::loopback::avatar_painter::disc_colour(7))));
    EXPECT_GT(painted, (at.right - at.left) * (at.bottom - at.top) * grab_checks::scale() * grab_checks::scale() / 3)
        << "the avatar's disc in the panel's head";
}

}  // namespace
