/*
 * Drives the picture viewer through a conversation's history and through fixed lists, checking
 * what it shows and what it asks the bridge. In history mode an open adds a request to
 * im_.requests, and the list is filled when the test plays the bridge with answer() and that
 * request's id. With a caller's list no request may follow. chat_ serves the files registered by
 * picture(n), so a picture has to be written before the viewer downloads it, unless a failure is
 * wanted. Decodes and downloads finish later than the call that starts them, so results are
 * awaited with shows() or pump_until.
 */
#include <QFile>
#include <gtest/gtest.h>
#include <memory>
#include <uilib/dispatcher.h>
#include <uitest/ui_driver.h>

#include "interface/event_ids.h"
#include "interface/url_file_event.h"
#include "navigation_fixture.h"
#include "picture_files.h"
#include "picview/image_container.h"
#include "picview/plugin_context.h"

using stand_ins::image_request;

// Time 60000 is picture 60's, so the first request starts at the opened picture. The answer, 60 to
// 62, leaves that picture at the front of the list, which is why a second, smaller request for 5
// follows without a key press.
TEST_F(NavigationTest, HistoryModeAsksForFiftyFromTheOpenedPictureAndTheAnswerFillsTheList) {
    ASSERT_TRUE(open_history(60));
    ASSERT_EQ(im_.requests.size(), 1u);
    EXPECT_EQ(im_.requests[0], (image_request{session, 1, 60000, 50, false, true, false}));
    answer(im_.last_id, images(60, 62), true, false);
    ASSERT_EQ(image_ctrl()->records()->size(), 3u);
    EXPECT_EQ(current_msg_id(), L"m60");
    EXPECT_EQ(qel::picview::text_of(image_ctrl()->records()->back()->session_id), L"77");
    ASSERT_EQ(im_.requests.size(), 2u) << "the opened picture is the oldest known: older ones are asked";
    EXPECT_EQ(im_.requests[1], (image_request{session, 1, 60000, 5, true, false, true}));
    EXPECT_TRUE(shows(60)) << "its full-size file is downloaded and shown";
}

// The first Right finds 60 at the end of the list and can only ask for more; the second finds 61
// behind it and moves.
TEST_F(NavigationTest, SteppingPastTheNewestSendsOneRequestAndTheAnswerLetsTheNextStepMoveOn) {
    ASSERT_TRUE(open_history(60));
    answer(im_.last_id, images(57, 60), true, false);
    ASSERT_EQ(current_msg_id(), L"m60");
    ASSERT_EQ(im_.requests.size(), 1u);
    uitest::press_key(*window(), Qt::Key_Right);
    ASSERT_EQ(im_.requests.size(), 2u);
    EXPECT_EQ(im_.requests[1], (image_request{session, 1, 60000, 5, false, false, false}));
    EXPECT_EQ(current_msg_id(), L"m60") << "the picture stays until the answer";
    // Picture 61 gets its file before the answer, so its download can succeed as soon as the
    // viewer asks for it.
    picture(61);
    answer(im_.last_id, images(61, 65), true, false);
    // Four held records, 57 to 60, and five new ones, 61 to 65.
    EXPECT_EQ(image_ctrl()->records()->size(), 9u);
    uitest::press_key(*window(), Qt::Key_Right);
    EXPECT_EQ(current_msg_id(), L"m61");
    EXPECT_TRUE(shows(61));
}

TEST_F(NavigationTest, WithoutOlderPicturesTheFirstShowsTheStartAndLeftAsksNothing) {
    ASSERT_TRUE(open_history(3));
    // The opened picture is the oldest: the viewer asks for older ones at once.
    answer(im_.last_id, images(3, 6), false, false);
    ASSERT_EQ(im_.requests.size(), 2u);
    EXPECT_EQ(im_.requests[1], (image_request{session, 1, 3000, 5, true, false, true}));
    // An empty answer for the older end with has_more false is what makes picture 3 the start of
    // the conversation.
    answer(im_.last_id, {}, false, true);
    EXPECT_TRUE(image_ctrl()->is_first());
    const UiLib::RECT view = image_ctrl()->GetPos();
    // A pointer near the left edge, at half height, brings up the previous button, whose tooltip
    // then tells that the start is reached.
    uitest::mouse_at(*window(), QEvent::MouseMove, {view.left + 20, (view.top + view.bottom) / 2});
    auto* previous = find(L"btnPrevious");
    EXPECT_TRUE(previous->IsVisible());
    EXPECT_EQ(previous->GetToolTip(), L"已经是第一张");
    uitest::press_key(*window(), Qt::Key_Left);
    // Still the open's request and the one for older pictures: Left added none.
    EXPECT_EQ(im_.requests.size(), 2u);
    EXPECT_EQ(current_msg_id(), L"m3");
}

TEST_F(NavigationTest, AnOlderAnswerWithoutMoreSetsTheOldestTimeAndHeldRecordsAreNotAddedTwice) {
    ASSERT_TRUE(open_history(20));
    answer(im_.last_id, images(20, 22), true, false);
    ASSERT_EQ(im_.requests.size(), 2u) << "the oldest known asks for older ones";
    // The batch comes as 19, 18 and has to go in front of 20 in rising order, so the list becomes
    // 18 to 22.
    answer(im_.last_id, images(19, 18), false, true);  // newest first, and no more
    EXPECT_EQ(image_ctrl()->records()->size(), 5u);
    EXPECT_EQ(qel::picview::text_of(image_ctrl()->records()->front()->msg_id), L"m18") << "oldest first";
    while (current_msg_id() != L"m22") image_ctrl()->show_next();
    // One step beyond m22, the newest held, sends the third request.
    image_ctrl()->show_next();
    ASSERT_EQ(im_.requests.size(), 3u);
    // Of 21, 22 and 23 only 23 is new, so five records become six. This answer's has_more is true,
    // which must not undo the end already found at picture 18.
    answer(im_.last_id, images(21, 23), true, false);  // two of them held already
    EXPECT_EQ(image_ctrl()->records()->size(), 6u);
    // A newer answer lets older requests go again, but none at or before the oldest time.
    while (current_msg_id() != L"m18") image_ctrl()->show_previous();
    // m18 lies at the oldest time, 18000, so this step neither asks nor moves.
    image_ctrl()->show_previous();
    EXPECT_EQ(im_.requests.size(), 3u);
    EXPECT_EQ(current_msg_id(), L"m18");
}

TEST_F(NavigationTest, AnotherConversationsPictureShowsOnlyItsRecords) {
    ASSERT_TRUE(open_history(30));
    answer(im_.last_id, images(30, 33), true, false);
    ASSERT_EQ(image_ctrl()->records()->size(), 4u);
    const QString other = picture(90);
    ASSERT_TRUE(
        viewer()->open_chat_image(other.toStdWString().c_str(), {}, L"78", L"m90", 1, 0, 0, 90000, 0));
    ASSERT_TRUE(shows(90));
    // Session 78 is not the fixture's 77, so the four records of the first conversation have to go
    // with the open itself, before the history has answered for the new one.
    EXPECT_TRUE(image_ctrl()->records()->empty());
    // last_id now belongs to the request made for session 78, and its two records make up the
    // whole list.
    answer(im_.last_id, {image(90, 0, 78), image(91, 0, 78)}, false, false);
    EXPECT_EQ(image_ctrl()->records()->size(), 2u);
}

TEST_F(NavigationTest, TheCallersListAndPageListsNeverAskForHistory) {
    const QString path = picture(10);
    picture(11);
    qel::picview::chat_image_list list{{L"m10", {url(10)}}, {L"m11", {url(11)}}};
    ASSERT_TRUE(
        viewer()->open_chat_image(path.toStdWString().c_str(), list, L"77", L"m10", 1, 4, 0, 10000, 0));
    ASSERT_TRUE(shows(10));
    // A caller's list is complete in itself: both records are there without an answer from the
    // bridge.
    EXPECT_EQ(image_ctrl()->records()->size(), 2u);
    EXPECT_EQ(current_msg_id(), L"m10");
    uitest::press_key(*window(), Qt::Key_Right);
    EXPECT_TRUE(shows(11));
    // Right at the last record has nowhere to go, and with a caller's list it must not turn into a
    // request for newer pictures.
    uitest::press_key(*window(), Qt::Key_Right);
    EXPECT_EQ(current_msg_id(), L"m11");

    picture(12);
    // The page opens the second of its two pictures, so Right meets the end, the first Left goes
    // to 11 and the second meets the start.
    ASSERT_TRUE(
        viewer()->open_image(url(12).c_str(), {{url(11), L"m11"}, {url(12), L"m12"}}, L"", L"m12", 0));
    EXPECT_TRUE(shows(12)) << "the page's picture is downloaded and shown";
    uitest::press_key(*window(), Qt::Key_Right);
    uitest::press_key(*window(), Qt::Key_Left);
    EXPECT_TRUE(shows(11));
    uitest::press_key(*window(), Qt::Key_Left);
    // The requests are recorded over both opens, so one check covers the chat list and the page
    // list.
    EXPECT_TRUE(im_.requests.empty());
}

// Two pictures of one message are two places in the list: each has its thumbnail, and both
// directions step through both of them.
TEST_F(NavigationTest, TwoPicturesOfOneMessageAreBothShownInBothDirections) {
    const QString path = picture(10);
    picture(11);
    picture(12);
    qel::picview::chat_image_list list{{L"m10", {url(10), url(11)}}, {L"m12", {url(12)}}};
    ASSERT_TRUE(
        viewer()->open_chat_image(path.toStdWString().c_str(), list, L"77", L"m10", 1, 4, 0, 10000, 0));
    ASSERT_TRUE(shows(10));
    // A thumbnail is named by the message id and the picture's index in that message: url(11), the
    // second picture of m10, is m10_1.
    for (const wchar_t* name : {L"m10_0", L"m10_1", L"m12_0"})
        EXPECT_NE(image_ctrl()->strip()->find_thumbnail(name), nullptr) << name;
    // The path crosses from one message to the other and back. Stepping by message instead of by
    // picture would miss 11 on the way.
    const struct {
        Qt::Key key;
        int shown;
    } steps[] = {{Qt::Key_Right, 11}, {Qt::Key_Right, 12}, {Qt::Key_Left, 11}, {Qt::Key_Left, 10}};
    for (const auto& step : steps) {
        uitest::press_key(*window(), step.key);
        EXPECT_TRUE(shows(step.shown)) << step.shown;
    }
    EXPECT_TRUE(im_.requests.empty());
}

// A strip of many thumbnails queues their downloads on a few threads, not one thread each.
TEST_F(NavigationTest, AStripOfManyThumbnailsDownloadsOnAFewThreads) {
    const QString path = picture(1);
    qel::picview::chat_image_list list;
    for (int n = 1; n <= 30; ++n) list.push_back({L"m" + std::to_wstring(n), {url(n)}});
    // With the gate closed, started downloads stay unfinished and hold their threads. Otherwise
    // one quick thread might serve the whole strip, and the bound on threads would prove nothing.
    chat_.close_gate();
    // The pointer owns nothing: its deleter serves as a scope guard that calls open_gate instead
    // of deleting chat_.
    const std::unique_ptr<stand_ins::serving_chat, void (*)(stand_ins::serving_chat*)> reopen(
        &chat_, [](stand_ins::serving_chat* chat) { chat->open_gate(); });  // also when a check fails
    ASSERT_TRUE(viewer()->open_chat_image(path.toStdWString().c_str(), list, L"77", L"m1", 1, 4, 0, 1000, 0));
    const int thumbnails = image_ctrl()->strip()->GetCount();
    // With ten or more thumbnails, one thread each would clearly exceed the 3 allowed below.
    ASSERT_GE(thumbnails, 10);
    // Every thread the pool may use is busy: anything it runs more now shows as another thread.
    ASSERT_TRUE(uitest::pump_until([&] { return chat_.downloads_started() >= 3; }));
    chat_.open_gate();
    // The threads are counted only after a download has started for each thumbnail; an earlier
    // count could miss threads taken for the rest of the queue.
    ASSERT_TRUE(uitest::pump_until([&] { return chat_.downloads_started() >= thumbnails; }));
    EXPECT_LE(chat_.download_threads(), 3u);
}

TEST_F(NavigationTest, FailedDownloadsOfferAReloadOnceAndUndecodableFilesAreDeleted) {
    ASSERT_TRUE(open_history(40));
    answer(im_.last_id, {image(40), image(41)}, false, false);
    ASSERT_TRUE(shows(40));
    image_ctrl()->show_next();  // 41 has no file: its download fails
    ASSERT_TRUE(uitest::pump_until(
        [&] { return std::holds_alternative<qel::picview::shown::failed>(image_ctrl()->shown()); }));
    // The first failure shows btnReLoad and the second shows btnLoadFalse in its place, so each
    // stage checks both buttons.
    EXPECT_TRUE(find(L"layout_load_false")->IsVisible());
    EXPECT_TRUE(find(L"btnReLoad")->IsVisible());
    EXPECT_FALSE(find(L"btnLoadFalse")->IsVisible());
    ASSERT_TRUE(uitest::click(*window(), window()->GetPaintManager(), L"btnReLoad"));
    ASSERT_TRUE(uitest::pump_until(
        [&] { return std::holds_alternative<qel::picview::shown::failed>(image_ctrl()->shown()); }));
    EXPECT_TRUE(find(L"btnLoadFalse")->IsVisible()) << "a failed reload offers no further one";
    EXPECT_FALSE(find(L"btnReLoad")->IsVisible());

    // A body that is no picture: the file the download left goes.
    ASSERT_TRUE(picture_files::write_png_header(file("broken.png"), 50, 50));
    chat_.files[url(41)] = file("broken.png").toStdWString();
    image_ctrl()->reload();
    ASSERT_TRUE(uitest::pump_until(
        [&] { return std::holds_alternative<qel::picview::shown::failed>(image_ctrl()->shown()); }));
    // The viewer deletes the downloaded copy at image_path(), while the file it was served from
    // stays.
    EXPECT_FALSE(QFile::exists(QString::fromStdWString(image_ctrl()->image_path())));
    EXPECT_TRUE(QFile::exists(file("broken.png")));
}

TEST_F(NavigationTest, OnlyTheCompletionOfTheCurrentPictureChangesTheView) {
    ASSERT_TRUE(open_history(50));
    picture(51);
    picture(52);
    answer(im_.last_id, images(50, 52), false, false);
    ASSERT_TRUE(shows(50));
    image_ctrl()->show_next();
    ASSERT_TRUE(shows(51));
    // A late completion of another picture arrives after the current one's.
    auto late = std::make_shared<qel::talkpane::url_file_downloaded>(
        qel::talkpane::url_file_downloaded{L"m52_0", picture(52).toStdWString()});
    UiLib::EventCenter::GetInstance().SendEvent(qel::kx::ui_events::EVT_URL_FILE_DOWNLOADED,
                                                qel::talkpane::url_file_downloaded_tag, (1 << 16) | 1, late);
    // Sent on the UI thread, it was handled before SendEvent returned: a decode of it would have
    // brought up the loading mark by now.
    EXPECT_FALSE(find(L"layout_loading")->IsVisible()) << "the late picture is being decoded";
    EXPECT_TRUE(shows(51)) << "the current picture stays shown";
    EXPECT_EQ(current_msg_id(), L"m51");
}

// A step on while the opened picture still decodes: that picture, arriving late, is not shown as
// the next one's.
TEST_F(NavigationTest, APictureDecodedAfterTheStepOnIsNotShownAsTheNextOne) {
    const QString path = picture(20);
    const QString next = picture(21);
    // The download of 21 is held back, so the view stays at downloading until the test sends the
    // completion itself. If 21 could arrive on its own, it might cover up a wrongly shown 20.
    chat_.held.insert(url(21));
    qel::picview::chat_image_list list{{L"m20", {url(20)}}, {L"m21", {url(21)}}};
    ASSERT_TRUE(
        viewer()->open_chat_image(path.toStdWString().c_str(), list, L"77", L"m20", 1, 4, 0, 20000, 0));
    image_ctrl()->show_next();  // before the UI thread took the decoded picture
    ASSERT_EQ(current_msg_id(), L"m21");

    // A finished decode still has to pass through the UI thread's queue. The callback posted next
    // runs behind it, so once served is true the late picture has been handled, and the checks
    // below can't pass merely by being too early.
    ASSERT_TRUE(uitest::pump_until([&] { return image_ctrl()->decodes_done() >= 1; }));
    bool served = false;
    UiLib::Dispatcher::Post([&] { served = true; });  // behind the decoded picture in the queue
    ASSERT_TRUE(uitest::pump_until([&] { return served; }));
    EXPECT_FALSE(image_ctrl()->is_loaded()) << "picture 20 shown as m21's";
    EXPECT_TRUE(std::holds_alternative<qel::picview::shown::downloading>(image_ctrl()->shown()));

    // Completing 21 by hand shows that dropping the late picture did not stop the viewer from
    // taking the right one.
    auto done = std::make_shared<qel::talkpane::url_file_downloaded>(
        qel::talkpane::url_file_downloaded{L"m21_0", next.toStdWString()});
    UiLib::EventCenter::GetInstance().SendEvent(qel::kx::ui_events::EVT_URL_FILE_DOWNLOADED,
                                                qel::talkpane::url_file_downloaded_tag, (1 << 16) | 1, done);
    EXPECT_TRUE(shows(21));
}

// A page opens its picture by URL while the conversation's opened picture still decodes: the
// late decode is not shown in place of the page's picture, which is still downloading.
TEST_F(NavigationTest, APictureDecodedAfterAnOpenByUrlIsNotShownAsThePagesOne) {
    const QString path = picture(30);
    picture(31);
    // Held so that the page's own picture can't arrive and replace a wrongly shown 30 before the
    // checks.
    chat_.held.insert(url(31));
    ASSERT_TRUE(viewer()->open_chat_image(path.toStdWString().c_str(), {{L"m30", {url(30)}}}, L"77", L"m30",
                                          1, 4, 0, 30000, 0));
    ASSERT_TRUE(viewer()->open_image(url(31).c_str(), {{url(31), L"m31"}}, L"", L"m31", 0));

    ASSERT_TRUE(uitest::pump_until([&] { return image_ctrl()->decodes_done() >= 1; }));
    bool served = false;
    UiLib::Dispatcher::Post([&] { served = true; });  // behind the decoded picture in the queue
    ASSERT_TRUE(uitest::pump_until([&] { return served; }));
    EXPECT_FALSE(image_ctrl()->is_loaded()) << "picture 30 shown as the page's m31";
    EXPECT_TRUE(find(L"layout_loading")->IsVisible());
}

// Two opens before either decode landed: the one opened last is what stays shown.
TEST_F(NavigationTest, OfTwoOpensStillDecodingTheLastOneIsShown) {
    const QString first = picture(32);
    const QString last = picture(33);
    ASSERT_TRUE(viewer()->open_chat_image(first.toStdWString().c_str(), {}, L"77", L"m32", 1, 4, 0, 32000, 0));
    ASSERT_TRUE(viewer()->open_chat_image(last.toStdWString().c_str(), {}, L"77", L"m33", 1, 4, 0, 33000, 0));

    // Both decodes have to be finished, in whichever order. With only one awaited, 32 could still
    // land after 33 and go unnoticed.
    ASSERT_TRUE(uitest::pump_until([&] { return image_ctrl()->decodes_done() >= 2; }));
    bool served = false;
    UiLib::Dispatcher::Post([&] { served = true; });  // behind both decoded pictures in the queue
    ASSERT_TRUE(uitest::pump_until([&] { return served; }));
    EXPECT_TRUE(shows(33));
    // The path must follow the last open as well, not just the pixels.
    EXPECT_EQ(image_ctrl()->image_path(), last.toStdWString());
}

// The history's answer to an earlier open arrives after the user opened another list: it
// changes neither the list nor the picture shown.
TEST_F(NavigationTest, AnAnswerToAnEarlierOpenChangesNothing) {
    ASSERT_TRUE(open_history(40));
    // Kept while the history request is unanswered: the answer sent below carries this id after
    // the viewer has gone over to a list.
    const uint32_t earlier = im_.last_id;
    const QString path = picture(60);
    picture(61);
    qel::picview::chat_image_list list{{L"m60", {url(60)}}, {L"m61", {url(61)}}};
    ASSERT_TRUE(
        viewer()->open_chat_image(path.toStdWString().c_str(), list, L"77", L"m60", 1, 4, 0, 60000, 0));
    ASSERT_TRUE(shows(60));
    // Picture 41 can be served too, so a missing file is not what keeps the old answer from having
    // an effect.
    picture(41);
    answer(earlier, {image(40), image(41)}, false, false);
    EXPECT_EQ(image_ctrl()->records()->size(), 2u);
    EXPECT_EQ(current_msg_id(), L"m60");
    EXPECT_TRUE(image_ctrl()->is_loaded()) << "no download was started for another picture";
}

TEST_F(NavigationTest, RecallingAMessageTakesAllItsPicturesAndShowsANeighbour) {
    ASSERT_TRUE(open_history(70));
    picture(71);
    picture(72);
    // Message m71 holds two pictures.
    answer(im_.last_id, {image(70), image(71, 0), image(71, 1), image(72)}, false, false);
    ASSERT_TRUE(shows(70));
    image_ctrl()->show_next();
    ASSERT_TRUE(shows(71));
    ASSERT_EQ(current_msg_id(), L"m71");
    // Both records of m71 go in one call, which leaves 70 and 72 of the four.
    EXPECT_TRUE(viewer()->update_image(L"m71"));
    EXPECT_EQ(image_ctrl()->records()->size(), 2u);
    EXPECT_EQ(current_msg_id(), L"m72") << "the next neighbour";
    EXPECT_TRUE(shows(72));
    EXPECT_FALSE(viewer()->update_image(L"m99")) << "no picture of that message";
    // 72 is last in the list now, so there is no next neighbour to take and the view falls back to
    // 70.
    EXPECT_TRUE(viewer()->update_image(L"m72"));
    EXPECT_EQ(current_msg_id(), L"m70") << "the newest went: the previous one";
    EXPECT_TRUE(shows(70));
    auto* open = window();
    EXPECT_TRUE(viewer()->update_image(L"m70"));
    EXPECT_TRUE(uitest::pump_until([&] { return !UiLib::IsWindow(open->GetHWND()); }))
        << "nothing left: closed";
}

TEST_F(NavigationTest, WithoutTheDataStoreTheCallersPictureShowsWithoutAList) {
    // The context outlives this test, so the pointer is kept and put back in the last line.
    auto* store = qel::picview::context().img_log_op;
    qel::picview::context().img_log_op = nullptr;
    const QString path = picture(10);
    qel::picview::chat_image_list list{{L"m10", {url(10)}}};
    // EXPECT and not ASSERT from here on: a failed ASSERT would return before the store is
    // restored.
    EXPECT_TRUE(
        viewer()->open_chat_image(path.toStdWString().c_str(), list, L"77", L"m10", 1, 4, 0, 10000, 0));
    EXPECT_TRUE(shows(10));
    // Without the store the caller's list is not taken over; the picture comes from the path
    // alone.
    EXPECT_TRUE(image_ctrl()->records()->empty());
    qel::picview::context().img_log_op = store;
}
