// Media downloads of the conversation view through the real httpwrap.dll against the loopback
// service's HTTP side: pictures of a text fetched once per address and the bubble refilled, a
// failed fetch marked, voice and video rows built again with their fetched files.
#include <QBuffer>
#include <QImage>
#include <fstream>
#include <iterator>
#include <gtest/gtest.h>
#include <peers/loopback/http_peer.h>
#include <uitest/ui_driver.h>

#include "plugin_fixture.h"
#include "skin_window.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/inline_objects.h"
#include "talkpane/richtext/media_items.h"
#include "talkpane/richtext/text_item.h"
#include "talkpane/worker_threads.h"
#include "talkpane_test_support.h"

namespace {

using namespace UiLib;
using namespace UiLib::RichUI;

// Encodes a 6 by 4 picture in memory, so no fixture file is needed. The colour only matters where
// two pictures must differ in their bytes: the default blue is what the peer serves, and a caller
// can pass another one for a file already on disk.
std::string download_png_bytes(Qt::GlobalColor color = Qt::blue) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(color);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes.toStdString();
}

// Reads in binary so the bytes compare exactly with what was served or written. A file that can't
// be opened gives an empty string, not an error, so a comparison with non-empty bytes fails in
// that case.
std::string file_bytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}


// The 6 and 4 match the size of the picture made by download_png_bytes. The address is passed
// through untouched, so a test may hand in a query or a local path as well as a peer address.
parlo::types::RichTextElement picture(const std::wstring& url) {
    parlo::types::RichTextElement element;
    element.type = parlo::types::RichTextElementType::Image;
    element.image = std::make_shared<parlo::types::ImageMessage>(parlo::types::ImageMessage{url, 6, 4, {}});
    return element;
}

// Runs one conversation view in an open window, with its fetches going to a local HTTP peer. The
// module and the peer must be up before the view gets a message, because inserting one with a
// remote address starts the fetch.
class ViewDownloads : public PluginTest {
protected:
    void SetUp() override {
        PluginTest::SetUp();
        ASSERT_TRUE(stores_->load("httpwrap.dll", qel::kx::module_ids::httpwrap));
        ASSERT_NE(start_upload_peer(peer_), 0);
        window_ = std::make_unique<SkinWindow>(
            L"<Window size=\"500,400\"><VerticalLayout name=\"Cntcefmsgout\"/></Window>");
        window_->open();
        // The fixture never deletes the view: it goes into the window's tree, and view_ is only a
        // plain pointer to it. It must not be used once the window is gone.
        view_ = new CBubbleChatCtl;
        window_->find<CContainerUI>(L"Cntcefmsgout")->Add(view_);
        view_->SetChatSession(0, L"7");
    }
    void TearDown() override {
        // Workers are joined while the window, the view and the peer all still exist. Closing the
        // window or stopping the peer first would leave a running fetch without the objects it
        // works with.
        qel::talkpane::worker_threads().join_all();
        if (window_) window_->Close();
        window_.reset();
        peer_.stop();
        PluginTest::TearDown();
    }
    std::wstring url(const std::string& path) { return widen(peer_.url(path)); }
    // Compares the whole request target, query included, so "/img/q.png" does not count a request
    // for "/img/q.png?token=SECRET-7". Each match adds 1 because the comparison is a bool.
    size_t gets_of(const std::string& path) {
        size_t count = 0;
        for (const auto& request : peer_.requests()) count += request.target == path;
        return count;
    }
    // Looks the bubble up anew on each call, since a refill may replace its pieces; don't keep the
    // returned pointers across a pump. The result follows the order of Pieces(), which lets tests
    // index it like the packet's elements, and is empty when the row is absent or is not a text
    // bubble.
    std::vector<CImageOLEImpl*> pictures_of(const std::wstring& id) {
        std::vector<CImageOLEImpl*> found;
        if (auto* bubble = dynamic_cast<CTextItem*>(FindMsgItem(*view_, id)))
            for (const auto& [position, piece] : bubble->Pieces())
                if (auto* shown = dynamic_cast<CImageOLEImpl*>(piece.get())) found.push_back(shown);
        return found;
    }

    peers::loopback::http_peer peer_;
    std::unique_ptr<SkinWindow> window_;
    CBubbleChatCtl* view_ = nullptr;
};

TEST_F(ViewDownloads, PicturesAreFetchedOncePerAddressAndTheBubbleIsRefilled) {
    peers::loopback::scripted_answer png;
    png.body = download_png_bytes();
    peer_.script("/img/a.png", png);
    peer_.script("/img/b.png", png);
    auto packet = std::make_shared<qel::talkpane::packet_message>();
    packet->MsgId = L"pics";
    packet->SenderId = L"7";
    packet->SessionId = L"7";
    packet->MsgTime = 1;
    // Three elements but two addresses: the bubble must hold three pictures, while the peer must
    // see one request for a.png and one for b.png.
    packet->Elements = {picture(url("/img/a.png")), picture(url("/img/a.png")), picture(url("/img/b.png"))};
    ASSERT_TRUE(view_->InsertMessage(packet, false, true, false, true, true));
    ASSERT_EQ(pictures_of(L"pics").size(), 3u);
    // Read before any message is pumped, so this sees the state the insertion itself left behind.
    EXPECT_EQ(pictures_of(L"pics")[0]->load_state(), picture_loading);
    // The condition tests the size first because all_of is true for an empty list; without it, a
    // moment with no pictures in the bubble would end the wait.
    ASSERT_TRUE(uitest::pump_until([&] {
        const auto shown = pictures_of(L"pics");
        return shown.size() == 3 && std::all_of(shown.begin(), shown.end(), [](CImageOLEImpl* p) {
                   return p->load_state() == picture_loaded;
               });
    }));
    // Joining before counting lets a second, later fetch of the same address finish and be
    // counted, so the checks for exactly one request can't pass too early.
    qel::talkpane::worker_threads().join_all();
    EXPECT_EQ(gets_of("/img/a.png"), 1u) << "one address, one fetch";
    EXPECT_EQ(gets_of("/img/b.png"), 1u);
    // Once loaded, a picture's text is the path of its copy in the media folder. Index 0 comes
    // from a.png and index 2 from b.png, so the two names also prove that the copies weren't mixed
    // up.
    EXPECT_EQ(pictures_of(L"pics")[0]->text(), folder_.wide(media_copy_name(url("/img/a.png"))));
    EXPECT_EQ(pictures_of(L"pics")[2]->text(), folder_.wide(media_copy_name(url("/img/b.png"))));
}

// A picture's address may carry a token in its query: the log line of its fetch shows the
// address without it.
TEST_F(ViewDownloads, PictureAddressesReachTheLogWithoutTheirQuery) {
    peers::loopback::scripted_answer png;
    png.body = download_png_bytes();
    peer_.script("/img/q.png", png);
    // Kept without the query because it serves twice: as the base of the picture's address and as
    // the exact text expected in the log line.
    const std::wstring address = url("/img/q.png");
    auto packet = std::make_shared<qel::talkpane::packet_message>();
    packet->MsgId = L"queried";
    packet->SenderId = L"7";
    packet->SessionId = L"7";
    packet->MsgTime = 1;
    packet->Elements = {picture(address + L"?token=SECRET-7")};
    ASSERT_TRUE(view_->InsertMessage(packet, false, true, false, true, true));
    // The fetch's worker has written its line once it is joined.
    qel::talkpane::worker_threads().join_all();
    // The query must still go out with the request; it is dropped from the log line only.
    EXPECT_EQ(gets_of("/img/q.png?token=SECRET-7"), 1u);
    EXPECT_EQ(host_.log.count(L"download_message_image download_file url=" + address + L" b=1!"), 1);
    // Searches the whole host log, so the token may not turn up in some other line either.
    EXPECT_EQ(host_.log.count(L"SECRET-7"), 0);
}

// A picture whose address has a query is stored under the name of the whole address: the
// refilled bubble finds that copy and shows it.
TEST_F(ViewDownloads, APictureWhoseAddressHasAQueryShowsItsFetchedCopy) {
    peers::loopback::scripted_answer png;
    png.body = download_png_bytes();
    peer_.script("/img/queried.png", png);
    auto packet = std::make_shared<qel::talkpane::packet_message>();
    packet->MsgId = L"with-query";
    packet->SenderId = L"7";
    packet->SessionId = L"7";
    packet->MsgTime = 1;
    packet->Elements = {picture(url("/img/queried.png") + L"?size=large")};
    ASSERT_TRUE(view_->InsertMessage(packet, false, true, false, true, true));
    ASSERT_TRUE(uitest::pump_until([&] {
        const auto shown = pictures_of(L"with-query");
        // Waits for the end of loading, not for success, so a failed fetch ends the wait at once
        // and is reported by the state check below instead of as a timeout.
        return shown.size() == 1 && shown[0]->load_state() != picture_loading;
    }));
    EXPECT_EQ(pictures_of(L"with-query")[0]->load_state(), picture_loaded);
    EXPECT_EQ(pictures_of(L"with-query")[0]->text(), folder_.wide(media_copy_name(url("/img/queried.png") + L"?size=large")));
}

// A peer's address that ends like a file already in the media folder (a picture, a file that is
// none, a voice) names another file: each is fetched into a copy named from its whole address, and
// the files of those names stay as they were.
TEST_F(ViewDownloads, AddressesEndingLikeFilesOfTheMediaFolderAreFetchedIntoCopiesOfTheirOwn) {
    // Red here against the blue served by the peer: the bytes differ, so an overwritten or wrongly
    // reused file shows up in the comparisons at the end.
    const std::string mine = download_png_bytes(Qt::red);
    // Each stream is a temporary that closes at the end of its statement, so all three files are
    // complete on disk before the view sees the first message.
    std::ofstream(folder_.path() / "a.png", std::ios::binary) << mine;
    std::ofstream(folder_.path() / "bad.png", std::ios::binary) << "not a picture";
    std::ofstream(folder_.path() / "v.amr", std::ios::binary) << "another voice";
    peers::loopback::scripted_answer png;
    png.body = download_png_bytes();
    peer_.script("/peer/a.png", png);
    peer_.script("/peer/bad.png", png);
    peers::loopback::scripted_answer said;
    said.body = "voice";
    peer_.script("/peer/v.amr", said);
    // The expected name is computed from the full address, so "/peer/a.png" leads to a different
    // file from the plain "a.png" written above.
    const auto copy_of = [&](const std::string& path) {
        return folder_.wide(media_copy_name(url(path)));
    };

    auto packet = std::make_shared<qel::talkpane::packet_message>();
    packet->MsgId = L"alike";
    packet->SenderId = L"7";
    packet->SessionId = L"7";
    packet->MsgTime = 1;
    packet->Elements = {picture(url("/peer/a.png")), picture(url("/peer/bad.png"))};
    ASSERT_TRUE(view_->InsertMessage(packet, false, true, false, true, true));
    ASSERT_TRUE(uitest::pump_until([&] {
        const auto shown = pictures_of(L"alike");
        return shown.size() == 2 && shown[0]->load_state() == picture_loaded &&
               shown[1]->load_state() == picture_loaded;
    }));
    auto voice = std::make_shared<qel::talkpane::packet_audio_offline>();
    voice->MsgId = L"alike-voice";
    voice->SessionId = L"7";
    voice->MsgTime = 2;
    voice->AudioUrl = url("/peer/v.amr");
    voice->Duration = 3;
    voice->ReadState = 3;
    ASSERT_TRUE(view_->InsertMessage(voice, false, true, false, true, true));
    // The row is fetched once and read again after the download, so the test relies on the view
    // updating this same row object rather than replacing it.
    auto* row = dynamic_cast<CVoiceItem*>(FindMsgItem(*view_, L"alike-voice"));
    ASSERT_NE(row, nullptr);
    // The row leaves state 3 while its file is loading and returns to the packet's ReadState of 3
    // afterwards, which makes the return to 3 the sign that the fetch is done.
    ASSERT_TRUE(uitest::pump_until([&] { return row->m_nReadState == 3; }));
    qel::talkpane::worker_threads().join_all();

    EXPECT_EQ(gets_of("/peer/a.png"), 1u);
    EXPECT_EQ(gets_of("/peer/bad.png"), 1u);
    EXPECT_EQ(gets_of("/peer/v.amr"), 1u);
    EXPECT_EQ(pictures_of(L"alike")[0]->text(), copy_of("/peer/a.png"));
    EXPECT_EQ(pictures_of(L"alike")[1]->text(), copy_of("/peer/bad.png"));
    EXPECT_EQ(row->m_sData, copy_of("/peer/v.amr"));
    // Checks the content as well as the name: the copy holds the peer's blue picture, while the
    // red one keeps its own bytes in the check after it.
    EXPECT_EQ(file_bytes(qel::kx::utility::wide_to_utf8(copy_of("/peer/a.png"))), png.body);
    EXPECT_EQ(file_bytes(folder_.path() / "a.png"), mine);
    EXPECT_EQ(file_bytes(folder_.path() / "bad.png"), "not a picture");
    EXPECT_EQ(file_bytes(folder_.path() / "v.amr"), "another voice");
}

TEST_F(ViewDownloads, AMissingPictureIsMarkedFailedAndAnotherSendersLocalAddressIsNeverFetched) {
    auto packet = std::make_shared<qel::talkpane::packet_message>();
    packet->MsgId = L"gone";
    packet->SenderId = L"7";
    packet->SessionId = L"7";
    packet->MsgTime = 1;
    // The first address has no script on the peer, so its fetch fails; the second is a path on
    // this computer sent by someone else, which must fail without being opened or requested.
    packet->Elements = {picture(url("/img/missing.png")), picture(L"/etc/hostname")};
    ASSERT_TRUE(view_->InsertMessage(packet, false, true, false, true, true));
    ASSERT_TRUE(uitest::pump_until([&] {
        const auto shown = pictures_of(L"gone");
        return shown.size() == 2 && shown[0]->load_state() == picture_failed;
    }));
    qel::talkpane::worker_threads().join_all();
    EXPECT_EQ(pictures_of(L"gone")[1]->load_state(), picture_failed);
    // The refused path must not remain as the picture's text either, since that text is where a
    // loaded picture keeps its local file.
    EXPECT_NE(pictures_of(L"gone")[1]->text(), L"/etc/hostname");
    // Counts all requests rather than those for one path, so a request made for the local address
    // in any form would raise the number above 1.
    EXPECT_EQ(peer_.requests().size(), 1u) << "only the http address was asked for";
}

TEST_F(ViewDownloads, VoiceAndVideoRowsAreBuiltAgainWithTheirFetchedFiles) {
    peers::loopback::scripted_answer bytes;
    bytes.body = "voice";
    peer_.script("/media/v.amr", bytes);
    peers::loopback::scripted_answer frame;
    frame.body = download_png_bytes();
    peer_.script("/media/f.png", frame);
    peers::loopback::scripted_answer clip;
    clip.body = "video";
    peer_.script("/media/c.mp4", clip);
    auto voice = std::make_shared<qel::talkpane::packet_audio_offline>();
    voice->MsgId = L"voice";
    voice->SessionId = L"7";
    voice->MsgTime = 1;
    voice->AudioUrl = url("/media/v.amr");
    voice->Duration = 7;
    voice->ReadState = 3;
    ASSERT_TRUE(view_->InsertMessage(voice, false, true, false, true, true));
    auto* said = dynamic_cast<CVoiceItem*>(FindMsgItem(*view_, L"voice"));
    ASSERT_NE(said, nullptr);
    // Checked before pumping, while the row still shows the loading state set by the insertion;
    // the wait after it then sees the change from 5 back to 3.
    EXPECT_EQ(said->m_nReadState, 5) << "loading";
    ASSERT_TRUE(uitest::pump_until([&] { return said->m_nReadState == 3; }));
    EXPECT_EQ(said->m_sData, folder_.wide(media_copy_name(url("/media/v.amr"))));

    auto video = std::make_shared<qel::talkpane::packet_video_offline>();
    video->MsgId = L"video";
    video->SessionId = L"7";
    video->MsgTime = 2;
    video->ImageUrl = url("/media/f.png");
    video->VideoUrl = url("/media/c.mp4");
    // The duration is in seconds: 125 is 2 minutes and 5 seconds, shown as "2:05" with the seconds
    // padded to two digits.
    video->VideoValue = 125;
    ASSERT_TRUE(view_->InsertMessage(video, false, true, false, true, true));
    auto* clip_row = dynamic_cast<CVedioItem*>(FindMsgItem(*view_, L"video"));
    ASSERT_NE(clip_row, nullptr);
    // The length text stays empty until the video's files have arrived, so it serves as the signal
    // that the row was filled again.
    ASSERT_TRUE(uitest::pump_until([&] { return !clip_row->m_sLengthText.empty(); }));
    EXPECT_EQ(clip_row->m_sLengthText, L"2:05");
    EXPECT_EQ(clip_row->m_sPicture, folder_.wide(media_copy_name(url("/media/f.png"))));
    qel::talkpane::worker_threads().join_all();
    const auto requests = peer_.requests();
    // Guards the indexing below. Request 0 is the voice file, because its wait ended before the
    // video was inserted, so 1 and 2 belong to the video.
    ASSERT_GE(requests.size(), 3u);
    EXPECT_EQ(requests[1].target, "/media/f.png") << "the first frame is fetched first";
    EXPECT_EQ(requests[2].target, "/media/c.mp4");
}

}  // namespace
