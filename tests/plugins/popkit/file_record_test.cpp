// The file-record panel: the local and the service's records merged, the filter, a download
// stored under its base name, and the deletion of a row's own file.
#include <QFont>
#include <QFontMetrics>
#include <algorithm>

#include "file_record_fixture.h"
#include "interface/pub/chat_message.h"

namespace file_record_test {

namespace {

TEST_F(FileRecordPanel, LocalRowsAndTheServicesFilesMergeByMessageIdNewestFirst) {
    // The three dates use milliseconds, seconds and microseconds on purpose. Compared raw, 合同.pdf
    // would sort above 本地.txt; as seconds it is 1'600'000'000 against 1'600'000'100 and comes
    // below.
    store_local(L"m-shared", L"合同.pdf", L"/tmp/", 1'600'000'000'000LL);
    store_local(L"m-local", L"本地.txt", L"/tmp/", 1'600'000'100);
    store_offline("m-shared", "合同.pdf", "pdf", 1'600'000'000'000'000ULL);
    store_offline("m-new", "新.zip", std::string(1536, 'z'), 1'700'000'000'000'000ULL);
    // The log is shared with other tests, so the count is taken before the panel opens and only
    // the increase is checked.
    const size_t exists_before = bridge().host().log().count(L"is exsit");
    open(0);
    // Local rows are shown at once, before the service has answered, and the loading state lasts
    // until then.
    EXPECT_EQ(shown_names().size(), 2u);
    EXPECT_TRUE(panel_->loading());
    ASSERT_NE(panel_->request(), 0u);

    // Another request's answer is not this panel's.
    qel::popkit::module_event_center().SendEvent(qel::kx::events::EVT_GET_FILE_RECORD_SUCCESS, panel_->request() + 1, 0);
    EXPECT_TRUE(panel_->loading());
    ASSERT_TRUE(route_answer());
    EXPECT_FALSE(panel_->loading());
    // Four stored records give three rows, because m-shared exists on both sides. The exact list
    // also relies on the service store holding no other file of this conversation; files put there
    // stay, which is why later tests look for their own rows by name or id.
    EXPECT_EQ(shown_names(), (std::vector<std::wstring>{L"新.zip", L"本地.txt", L"合同.pdf"}));
    EXPECT_EQ(bridge().host().log().count(L"msgid=m-shared is exsit"), exists_before + 1);

    listitem_file_record* fresh = row_named(L"新.zip");
    ASSERT_NE(fresh, nullptr);
    EXPECT_TRUE(fresh->record().remote);
    EXPECT_EQ(fresh->record().date, 1'700'000'000);
    // 1536 bytes divided by 1024 is 1.5, shown with two decimals.
    EXPECT_EQ(std::wstring(fresh->FindControl(L"label_file_size")->GetText().GetData()), L"1.50KB");
    EXPECT_EQ(std::wstring(fresh->FindControl(L"label_sender")->GetText().GetData()), kPeerText);
    listitem_file_record* shared = row_named(L"合同.pdf");
    EXPECT_FALSE(shared->record().remote) << "the local record came first";
    EXPECT_EQ(std::wstring(shared->FindControl(L"label_date")->GetText().GetData()),
              qel::popkit::record_date_text(1'600'000'000));
}

// A file offered and then downloaded is stored twice; the panel has one row for it, as downloaded.
TEST_F(FileRecordPanel, AFileStoredAgainIsOneRowShowingItsLatestRecord) {
    const std::wstring folder = folder_.path().wstring() + L"/";
    // The two records share message id and file id but differ in status, 2 and then 4, in download
    // folder and by one second in date.
    store_local(L"m-twice", L"纪要.txt", L"http://127.0.0.1:1/f", 1'600'000'300, 0, {L"F-twice", 2, L""});
    store_local(L"m-twice", L"纪要.txt", L"http://127.0.0.1:1/f", 1'600'000'301, 0, {L"F-twice", 4, folder});
    open(0);
    ASSERT_TRUE(route_answer());
    // Matching rows are collected by message id instead of using row_named, which stops at the
    // first match and would hide a duplicate.
    std::vector<listitem_file_record*> rows;
    for (listitem_file_record* row : panel_->rows())
        if (row->record().msg_id == L"m-twice") rows.push_back(row);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows.front()->record().download_folder, folder);
    EXPECT_EQ(rows.front()->record().date, 1'600'000'301);
}

// A recalled message's row goes: the notice comes as the event's payload object, as the host hands
// it to the module.
TEST_F(FileRecordPanel, ARecalledMessagesRowLeavesTheList) {
    store_local(L"m-gone", L"撤回.txt", L"http://127.0.0.1:1/g", 1'600'000'400);
    store_local(L"m-kept", L"留下.txt", L"http://127.0.0.1:1/k", 1'600'000'401);
    open(0);
    ASSERT_TRUE(route_answer());
    ASSERT_NE(row_named(L"撤回.txt"), nullptr);
    // The reference owns the message object, and the event parameter only carries a raw pointer to
    // it, so recall must live until SendEvent has returned.
    const auto recall = qel::pub::chat_message_ref::adopt(new qel::pub::ChatMessageImpl);
    recall->message = std::make_shared<parlo::types::MessageItem>(
        L"m-gone", 7, parlo::types::SessionType::User, 7, 1, parlo::types::MessageType::MSG_TYPE_RECALL);
    qel::kx::event_param param;
    param.obj1 = recall.get();
    // Both number arguments are 0, so the recalled id can only be read from the payload object.
    // The row is expected to be gone right after the call, without pumping events.
    qel::popkit::module_event_center().SendEvent(qel::kx::events::EVT_MESSAGE_RECALLED, 0, 0, &param);
    EXPECT_EQ(row_named(L"撤回.txt"), nullptr);
    // A second row stays, which shows that the recall removes by message id and does not empty the
    // list.
    EXPECT_NE(row_named(L"留下.txt"), nullptr);
}

// A row's date and time show whole (they were cut at "15:3"), in the fonts of the windows the
// panel lives in: the text's width in the label's font fits the label.
TEST_F(FileRecordPanel, ARowsDateAndTimeShowWhole) {
    store_local(L"m-date", L"日期.txt", L"/tmp/", 1'798'000'000);
    open(0);
    ASSERT_TRUE(route_answer());
    UiLib::CPaintManagerUI& manager = window_.WindowImplBase::GetPaintManager();
    manager.UpdateLayout();
    listitem_file_record* row = row_named(L"日期.txt");
    ASSERT_NE(row, nullptr);
    auto* date = dynamic_cast<UiLib::CLabelUI*>(row->FindControl(L"label_date"));
    ASSERT_NE(date, nullptr);
    const QString text = QString::fromStdWString(date->GetText().str());
    ASSERT_EQ(text, QString::fromStdWString(qel::popkit::record_date_text(1'798'000'000)));
    // The font is looked up through the host's paint manager because the label stores only a font
    // number, whose meaning depends on the window the panel lives in.
    const UiLib::TFontInfo font = manager.GetFontInfo(date->GetFont());
    QFont drawn(QString::fromStdWString(font.sFontName.str()));
    // The size is in pixels, so setPixelSize is needed; a point size would depend on the screen's
    // resolution and give another width.
    drawn.setPixelSize(font.iSize);
    drawn.setBold(font.bBold);
    const UiLib::RECT at = date->GetPos();
    const UiLib::RECT padding = date->GetTextPadding();
    // The room for text is the label's width less its left and right padding. A wider font or a
    // longer date format fails here before it is seen cut off.
    EXPECT_LE(QFontMetrics(drawn).horizontalAdvance(text), at.right - at.left - padding.left - padding.right)
        << text.toStdString() << " in " << font.iSize << " px" << (font.bBold ? " bold" : "");
}

TEST_F(FileRecordPanel, TheLoadingCoverStaysOverThePanelWhenItIsResized) {
    open(0);
    // The answer is held back until the end of the test, so the cover is up during every resize.
    ASSERT_TRUE(panel_->loading());
    UiLib::CPaintManagerUI& manager = window_.WindowImplBase::GetPaintManager();
    UiLib::CControlUI* cover = panel_->GetRoot()->FindControl(L"layout_loading");
    // The sizes are the original, a smaller and a larger one, so a cover that only grows or only
    // shrinks with the panel is noticed.
    for (const UiLib::SIZE size : {UiLib::SIZE{760, 420}, UiLib::SIZE{500, 300}, UiLib::SIZE{900, 600}}) {
        window_.ResizeClient(size.cx, size.cy);
        manager.UpdateLayout();
        const UiLib::RECT root = panel_->GetRoot()->GetPos(), over = cover->GetPos();
        EXPECT_EQ(std::tuple(over.left, over.top, over.right, over.bottom),
                  std::tuple(root.left, root.top, root.right, root.bottom))
            << size.cx << " x " << size.cy;
    }
    ASSERT_TRUE(route_answer());
    EXPECT_FALSE(panel_->loading());
}

TEST_F(FileRecordPanel, AChatWithoutAServiceListAsksNothingAndTheFilterIgnoresCase) {
    // Chat type 1 has no service list, so opening must send no request (number 0), leave the
    // loading state off and log the type once. As the log is shared, the count is compared with
    // the one taken before.
    const size_t unknown_before = bridge().host().log().count(L"chat type is unknown!!! chat type: 1");
    open(1);
    EXPECT_EQ(panel_->request(), 0u);
    EXPECT_FALSE(panel_->loading());
    EXPECT_EQ(bridge().host().log().count(L"chat type is unknown!!! chat type: 1"), unknown_before + 1);

    store_local(L"a", L"xabcx.txt", L"/tmp/", 10);
    store_local(L"b", L"other.doc", L"/tmp/", 20);
    // The two rows were stored after the panel opened, so they appear only because set_session
    // reads the records anew. Type 0 has a service list, which is why an answer must be routed
    // now.
    panel_->set_session(0, kPeerText);
    ASSERT_TRUE(route_answer());
    UiLib::CControlUI* search = panel_->GetRoot()->FindControl(L"edit_search");
    search->SetText(L"ABC");
    // The test raises textchanged itself after setting the text, since the filter acts on that
    // notification. ABC has to find xabcx.txt, in the middle of the name and in the other case.
    window_.WindowImplBase::GetPaintManager().SendNotify(search, L"textchanged");
    EXPECT_EQ(shown_names(), std::vector<std::wstring>{L"xabcx.txt"});
    EXPECT_TRUE(panel_->GetRoot()->FindControl(L"btn_clear_search")->IsVisible());
    // A name no file has: the panel says so in place of an empty list, and the list comes back.
    UiLib::CControlUI* line = panel_->GetRoot()->FindControl(L"label_no_files");
    // An unmatched filter must show the search's own words, which differ from the line for a
    // conversation without any files.
    search->SetText(L"没有的文件");
    window_.WindowImplBase::GetPaintManager().SendNotify(search, L"textchanged");
    EXPECT_TRUE(shown_names().empty());
    EXPECT_TRUE(line->IsVisible());
    EXPECT_EQ(line->GetText().str(), L"没有找到相关文件");
    search->SetText(L"ABC");
    window_.WindowImplBase::GetPaintManager().SendNotify(search, L"textchanged");
    EXPECT_FALSE(line->IsVisible());
    EXPECT_EQ(shown_names(), std::vector<std::wstring>{L"xabcx.txt"});
    // The clear button (×) empties the box as deleting the text does.
    UiLib::CControlUI* clear = panel_->GetRoot()->FindControl(L"btn_clear_search");
    // The button became visible only with the filter, so the layout is updated before its position
    // is used for the click.
    window_.WindowImplBase::GetPaintManager().UpdateLayout();
    const UiLib::RECT at = clear->GetPos();
    ASSERT_TRUE(uitest::click_at(window_, {(at.left + at.right) / 2, (at.top + at.bottom) / 2}));
    EXPECT_TRUE(search->GetText().IsEmpty());
    EXPECT_FALSE(clear->IsVisible());
    // The count is compared with the panel's own records because files other tests left at the
    // service may be listed too; the two rows stored here are the minimum.
    EXPECT_EQ(shown_names().size(), panel_->records().size()) << "every record again";
    EXPECT_GE(shown_names().size(), 2u);
}

TEST_F(FileRecordPanel, ADownloadLandsUnderItsBaseNameAndReplacesItsStoredRecord) {
    const std::string bytes(70000, 'q');
    store_offline("m-escape", "../../x", bytes, 1'700'000'100'000'000ULL);
    open(0);
    ASSERT_TRUE(route_answer());
    listitem_file_record* row = row_named(L"x");
    ASSERT_NE(row, nullptr) << "the peer's name is shown as its base name";
    // The folder is passed without a closing slash; the stored download path checked below ends in
    // one.
    row->start_download(folder_.path().wstring(), false);
    EXPECT_TRUE(row->downloading());
    // The transfer runs on through the event loop, so the test pumps until the row reports the
    // file as downloaded, for at most 15 seconds.
    ASSERT_TRUE(uitest::pump_until([&] { return row->downloaded(); }, 15000));
    // Taken literally, ../../x would land two folders above the download folder, so that place
    // must stay empty.
    EXPECT_FALSE(fs::exists(folder_.path().parent_path().parent_path() / "x"));
    std::ifstream in(folder_.path() / "x", std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), bytes);

    // The stored record is read back from the data store, not from the row, to show that the
    // result of the download was saved.
    qel::kx::ivec_dll* found = nullptr;
    ASSERT_TRUE(stored_rows_op()->get_records_by_user_id(kPeerText, 0, &found));
    std::vector<std::string> rows;
    for (found->move_first(); !found->is_end(); found->move_next()) {
        auto* stored = dynamic_cast<qel::data::irecv_file_info*>(found->get());
        rows.push_back(narrow(qel::kx::istr_text(stored->msgid)) + " " + std::to_string(stored->status) + " " +
                       std::to_string(stored->trans_flag) + " " + std::to_string(stored->file_type) + " " +
                       std::to_string(stored->offline) + " " + narrow(qel::kx::istr_text(stored->download_path)) +
                       " " + narrow(qel::kx::istr_text(stored->file_name)));
    }
    // The values were copied into strings in the loop, so the result set can be released before
    // they are compared.
    found->release();
    // Stored as received, in the state the chat reads for an offline file.
    EXPECT_EQ(rows, std::vector<std::string>{"m-escape 4 1 0 1 " + folder_.path().string() + "/ x"});
}

// A peer's name with folder steps: every action on a downloaded file uses the record's base name
// in the folder it was downloaded to, so "delete with file" never reaches a file of the user's
// outside it.
TEST_F(FileRecordPanel, APeersFolderStepsNeverLetAnActionReachOutsideTheDownloadFolder) {
    // Two levels deep, so that ../../victim.txt from here points exactly at the user's own file in
    // the temporary folder.
    const fs::path into = folder_.path() / "a" / "b";
    fs::create_directories(into);
    std::ofstream(folder_.path() / "victim.txt") << "mine";
    store_offline("m-victim", "../../victim.txt", std::string(5000, 'v'), 1'700'000'200'000'000ULL);
    open(0);
    ASSERT_TRUE(route_answer());
    listitem_file_record* row = nullptr;
    // Looked up by message id, as the file name is the very thing under test.
    for (listitem_file_record* each : panel_->rows())
        if (each->record().msg_id == L"m-victim") row = each;
    ASSERT_NE(row, nullptr);
    row->start_download(into.wstring(), false);
    ASSERT_TRUE(uitest::pump_until([&] { return row->downloaded(); }, 15000));
    ASSERT_TRUE(fs::exists(into / "victim.txt"));

    // The answer must be set before the menu item is chosen, because that is what brings up the
    // question. The first button deletes the file together with the record.
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    // A row's menu works on the list's selection, so the order is select the row, send the menu
    // notification, then choose the item.
    panel_->list()->SelectItem(panel_->list()->GetItemIndex(row));
    window_.WindowImplBase::GetPaintManager().SendNotify(panel_->list(), L"menu");
    panel_->OnMenuItemClick(L"menu_item_del");
    // The deleted row's pointer is not used again; the remaining rows are checked by id instead.
    for (listitem_file_record* each : panel_->rows()) EXPECT_NE(each->record().msg_id, L"m-victim");
    EXPECT_FALSE(fs::exists(into / "victim.txt")) << "the downloaded copy goes with its record";
    // Reading the content, rather than only testing that the file exists, also catches the case
    // where the download had overwritten it.
    std::ifstream victim(folder_.path() / "victim.txt");
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(victim), {}), "mine") << "the user's own file stays";
}

// A download beside a file of the peer's name takes a free name of its own, and the row's actions
// act on that copy only.
TEST_F(FileRecordPanel, ADownloadBesideAFileOfTheSameNameTakesAFreeNameAndActsOnlyOnIt) {
    // The user's file is there before the download starts, so plan.txt is taken and the copy has
    // to go to plan(1).txt.
    std::ofstream(folder_.path() / "plan.txt") << "mine";
    const std::string bytes(5000, 'p');
    store_offline("m-taken", "plan.txt", bytes, 1'700'000'300'000'000ULL);
    open(0);
    ASSERT_TRUE(route_answer());
    listitem_file_record* row = row_named(L"plan.txt");
    ASSERT_NE(row, nullptr);
    row->start_download(folder_.path().wstring(), false);
    ASSERT_TRUE(uitest::pump_until([&] { return row->downloaded(); }, 15000));
    // A file that cannot be opened reads as an empty string, which matches neither expected
    // content, so a missing file fails too.
    const auto read = [](const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    EXPECT_EQ(read(folder_.path() / "plan(1).txt"), bytes);
    EXPECT_EQ(read(folder_.path() / "plan.txt"), "mine");

    // The row's record still comes from a message naming plan.txt, so deleting has to follow the
    // name actually used on disk.
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    panel_->list()->SelectItem(panel_->list()->GetItemIndex(row));
    window_.WindowImplBase::GetPaintManager().SendNotify(panel_->list(), L"menu");
    panel_->OnMenuItemClick(L"menu_item_del");
    EXPECT_FALSE(fs::exists(folder_.path() / "plan(1).txt")) << "the downloaded copy goes with its record";
    EXPECT_EQ(read(folder_.path() / "plan.txt"), "mine") << "the user's own file stays";
}

TEST_F(FileRecordPanel, DeletingARowRemovesOnlyItsOwnFileAndNeverAFolder) {
    const fs::path kept = folder_.path() / "kept";
    // The folder has content, so the last check can tell that nothing inside it was removed
    // either.
    fs::create_directories(kept / "inside");
    std::ofstream(kept / "inside" / "a.txt") << "a";
    std::ofstream(folder_.path() / "one.txt") << "1";
    const std::wstring where = folder_.path().wstring() + L"/";
    store_local(L"file", L"one.txt", where, 30);
    // The final 1 marks the record as a folder, the only thing besides its name and date that sets
    // it apart from the file's.
    store_local(L"folder", L"kept", where, 20, 1);
    // No answer is routed, so only the two local rows are listed and the list can be expected to
    // end up empty.
    open(0);
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    for (const wchar_t* name : {L"one.txt", L"kept"}) {
        // Looked up again on each pass, since the deletion before it has changed the rows. The
        // same answer is given for both, yet only the plain file may leave the disk.
        listitem_file_record* row = row_named(name);
        ASSERT_NE(row, nullptr);
        panel_->list()->SelectItem(panel_->list()->GetItemIndex(row));
        window_.WindowImplBase::GetPaintManager().SendNotify(panel_->list(), L"menu");
        panel_->OnMenuItemClick(L"menu_item_del");
    }
    EXPECT_TRUE(shown_names().empty());
    EXPECT_FALSE(fs::exists(folder_.path() / "one.txt"));
    EXPECT_TRUE(fs::exists(kept / "inside" / "a.txt")) << "a folder is never deleted";
}

// 删除文件 asks, then deletes the file on disk and keeps its record; a file not there is told so.
TEST_F(FileRecordPanel, DeletingTheFileAloneAsksThenRemovesItAndKeepsTheRecord) {
    std::ofstream(folder_.path() / "two.txt") << "2";
    store_local(L"m-two", L"two.txt", folder_.path().wstring() + L"/", 30);
    open(0);
    listitem_file_record* row = row_named(L"two.txt");
    ASSERT_NE(row, nullptr);
    // The row pointer is reused by both calls, which works because this command keeps the record
    // and its row.
    const auto del_file = [&] {
        panel_->list()->SelectItem(panel_->list()->GetItemIndex(row));
        window_.WindowImplBase::GetPaintManager().SendNotify(panel_->list(), L"menu");
        panel_->OnMenuItemClick(L"menu_item_del_file");
    };
    // The second button cancels here, unlike in the question for deleting checked rows, where it
    // removes the rows and leaves the files.
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    del_file();
    EXPECT_TRUE(fs::exists(folder_.path() / "two.txt")) << "cancelled";
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_FIRST);
    del_file();
    EXPECT_FALSE(fs::exists(folder_.path() / "two.txt"));
    EXPECT_EQ(shown_names(), std::vector<std::wstring>{L"two.txt"}) << "the record stays";
    // The row has to notice that its file is gone although its record is unchanged.
    EXPECT_FALSE(row->file_present());
}

// The toolbar's buttons ask once their click has returned: a box's own loop never runs while the
// clicked button is on the stack (the answer removes the rows around it).
TEST_F(FileRecordPanel, TheToolbarsQuestionsComeAfterTheirClickHasReturned) {
    store_local(L"m-one", L"one.txt", L"/tmp/", 30);
    store_local(L"m-two", L"two.txt", L"/tmp/", 20);
    open(0);
    // The loading cover lies over the panel until the service's list came.
    ASSERT_TRUE(route_answer());
    // Each stands over the panel's window, not beneath it.
    const std::wstring over = std::wstring(L" over ") + window_.GetWindowClassName();
    // Counts the logged boxes that show the given text and stand over this window. The text comes
    // from the language file by its key, so a change of wording does not break the test, and the
    // log starts empty for each test.
    const auto boxes = [&](const wchar_t* text_key) {
        const std::wstring text = UiLib::CLanguageUI::GetString(L"panel_file_record", text_key).GetData();
        return std::count_if(ui_log_.begin(), ui_log_.end(), [&](const std::wstring& line) {
            return line.find(L"message box [") != std::wstring::npos && line.find(text) != std::wstring::npos &&
                   line.find(over) != std::wstring::npos;
        });
    };
    UiLib::CPaintManagerUI& manager = window_.WindowImplBase::GetPaintManager();
    ASSERT_TRUE(uitest::click(window_, manager, L"opt_check_all"));

    // Earlier cases' files of the service are listed too: every row is checked.
    const size_t listed = shown_names().size();
    ASSERT_GE(listed, 2u);

    ASSERT_TRUE(uitest::click(window_, manager, L"btn_forward"));
    // The count is read straight after the click, without pumping: a box that is already logged
    // would have been opened from inside the button's handler.
    EXPECT_EQ(boxes(L"forward_tip"), 0) << "asked inside the click";
    // The question was put off to the event loop, so it appears only once events are pumped.
    ASSERT_TRUE(uitest::pump_until([&] { return boxes(L"forward_tip") == 1; }));

    // "The rows alone".
    UiLib::MessageBoxW::SetUnattendedAnswer(UiLib::MessageBoxW::MBR_SECOND);
    ASSERT_TRUE(uitest::click(window_, manager, L"btn_delete"));
    EXPECT_EQ(boxes(L"msgbox_delete_checked"), 0) << "asked inside the click";
    // The rows must still be complete at this point, because the button that was clicked sits in
    // the panel whose rows the answer removes.
    EXPECT_EQ(shown_names().size(), listed);
    // Every row was checked, so answering the question empties the whole list.
    ASSERT_TRUE(uitest::pump_until([&] { return shown_names().empty(); }));
    EXPECT_EQ(boxes(L"msgbox_delete_checked"), 1);
}

TEST_F(FileRecordPanel, APanelThatGoesWhileItsRowMenuIsOpenIsNoLongerTheMenusCallback) {
    store_local(L"m-one", L"one.txt", L"/tmp/", 30);
    open(0);
    listitem_file_record* row = row_named(L"one.txt");
    ASSERT_NE(row, nullptr);
    panel_->list()->SelectItem(panel_->list()->GetItemIndex(row));
    // Opens the row menu, which keeps the panel as its callback for as long as it is open.
    window_.WindowImplBase::GetPaintManager().SendNotify(panel_->list(), L"menu");
    // Exactly one menu window is expected, so one left open by another test would be noticed here
    // instead of being checked by mistake.
    const std::vector<UiLib::HWND> menus = UiLib::FindWindows(L"MenuWnd");
    ASSERT_EQ(menus.size(), 1u);
    auto* menu = dynamic_cast<UiLib::CMenuWnd*>(UiLib::CWindowWnd::FromHandle(menus.front()));
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(menu->GetCallback(), nullptr);
    // The same two steps as in TearDown, done early while the menu is still open. Setting panel_
    // to null afterwards keeps TearDown from repeating them.
    panel_->remove_panel(&window_);
    panel_->release();
    panel_ = nullptr;
    EXPECT_EQ(menu->GetCallback(), nullptr) << "the menu would call the freed panel as it closes";
    // If the check above failed, the callback is cleared by hand so that the closing menu cannot
    // call into the released panel and bring down the rest of the run.
    if (menu->GetCallback()) menu->ClearCallback();
    // The menu has to be gone before the test ends, as later tests count menu windows by the same
    // class name.
    EXPECT_TRUE(uitest::pump_until([] { return UiLib::FindWindows(L"MenuWnd").empty(); }, 2000));
}

}  // namespace

}  // namespace file_record_test
