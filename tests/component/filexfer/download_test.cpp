// Downloads and the work queue against nginx and the loopback HTTP side on 127.0.0.1.
#include <atomic>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "filexfer_impl.h"
#include "filexfer_test_support.h"
#include "http_client.h"
#include "peers/loopback/http_peer.h"
#include "peers/nginx_peer.h"
#include "temp_folder.h"

namespace {

using namespace filexfer_test;
namespace fs = std::filesystem;
using qel::file_trans::event_finished;
using qel::file_trans::event_progress;
using qel::file_trans::type_download;

class Download : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests may rely on loaded
    // modules and a running nginx.
    void SetUp() override {
        ASSERT_TRUE(modules_.loaded());
        ASSERT_TRUE(nginx_.running()) << nginx_.error();
    }
    // The event record is one object for the whole process, so an action left in it would also run
    // for the sessions of later tests.
    void TearDown() override { event_record::instance().on_finished({}); }

    TempFolder folder_;
    peers::nginx_peer nginx_;
    loaded_modules modules_;
    captured_log log_;
    // Declared last, so it is destroyed first, while modules_, whose host and users it was given,
    // still exists.
    qel::file_trans::filexfer_impl component_{modules_.host(), modules_.users()};
};

// nginx sends /slow/ at 64 KiB per second, so a 160 KiB file takes more than two seconds.
TEST_F(Download, ProgressComesAtMostEvery300MsAndOnlyForNewBytes) {
    const std::string bytes = pattern_bytes(160 * 1024);
    ASSERT_TRUE(nginx_.put_file("paced.bin", bytes));
    const std::string target = folder_ / "paced.bin";
    session_ptr session = new_session(component_, type_download, nginx_.http_url("/slow/paced.bin"), target);
    // The reported speed is capped at this size; without it each speed would be 0 and the upper
    // bound checked below would say nothing.
    session->set_file_size(bytes.size());
    ASSERT_TRUE(component_.transfer_async(session.get()));
    ASSERT_TRUE(event_record::instance().wait_finished(session->get_id()));

    const auto events = event_record::instance().of(session->get_id());
    // Three events mean at least two progress events before the finished one, so the loop compares
    // at least one pair.
    ASSERT_GE(events.size(), 3u);
    EXPECT_EQ(events.back().event, event_finished);
    EXPECT_EQ(events.back().result, 0);
    // Stops before the last event: the finished event may follow the last progress at once and
    // need not bring new bytes.
    for (size_t i = 0; i + 1 < events.size(); ++i) {
        EXPECT_EQ(events[i].event, event_progress);
        EXPECT_GT(events[i].transferred, 0u);
        EXPECT_LE(events[i].speed, static_cast<int32_t>(bytes.size()));
        if (i == 0) continue;
        EXPECT_GE(events[i].at - events[i - 1].at, std::chrono::milliseconds(300)) << i;
        EXPECT_GT(events[i].transferred, events[i - 1].transferred) << i;
    }
    EXPECT_EQ(read_file(target), bytes);
    // The worker can still hold its reference for a moment after the finished event, so the count
    // is waited for and not checked at once.
    EXPECT_TRUE(wait_caller_only(session.get()));
}

TEST_F(Download, ACancelEndsTheTransferWithOneFinishedEvent) {
    // At 64 KiB per second 512 KiB take about eight seconds, which leaves ample time to cancel
    // after the first progress event.
    const std::string bytes = pattern_bytes(512 * 1024);
    ASSERT_TRUE(nginx_.put_file("long.bin", bytes));
    const std::string target = folder_ / "long.bin";
    session_ptr session = new_session(component_, type_download, nginx_.http_url("/slow/long.bin"), target);
    ASSERT_TRUE(component_.transfer_async(session.get()));
    // Waiting for progress makes sure that the cancel meets a transfer with bytes already
    // arriving, not one still starting.
    ASSERT_TRUE(event_record::instance().wait_progress(session->get_id()));
    EXPECT_TRUE(component_.cancel(session.get()));
    ASSERT_TRUE(event_record::instance().wait_finished(session->get_id()));
    EXPECT_TRUE(wait_caller_only(session.get()));
    EXPECT_EQ(event_record::instance().finished(session->get_id()), 1u);
    // A cancelled transfer ends with 1, distinct from 0 for success and -1 for failure.
    EXPECT_EQ(event_record::instance().of(session->get_id()).back().result, 1);
    EXPECT_EQ(session->get_result(), 1);
    // With the transfer over there is nothing left to cancel, and the call says so by returning
    // false.
    EXPECT_FALSE(component_.cancel(session.get()));
    // Part of the file had arrived: none of it is left, neither under its name nor beside it.
    EXPECT_TRUE(fs::is_empty(folder_.path()));
}

TEST_F(Download, AMissingFileFailsWithItsLine) {
    const std::string target = folder_ / "missing.bin";
    const std::string url = nginx_.http_url("/files/missing.bin");
    // The query goes into the session's URL but not into the expected log line: the engine must
    // log the address without it, which the count for its value confirms.
    session_ptr session = new_session(component_, type_download, url + "?token=secret", target);
    EXPECT_EQ(component_.transfer(session.get()), -1);
    EXPECT_EQ(session->get_result(), -1);
    EXPECT_EQ(log_->count(L"271 download_file failed, curl ret[-1], url[" + widen(url) + L"], file[" +
                          widen(target) + L"]"),
              1);
    EXPECT_EQ(log_->count(L"secret"), 0);
    // The synchronous transfer reports this failure through its return value and the session's
    // result alone; the callback is not called.
    EXPECT_TRUE(event_record::instance().of(session->get_id()).empty());
}

TEST_F(Download, AnUnknownTypeDoesNothing) {
    session_ptr session = new_session(component_, 7, nginx_.http_url("/files/x"), folder_ / "x");
    // A mark that none of the usual results 0, 1 and -1 could leave: finding 5 afterwards proves
    // that the result was not written.
    session->set_result(5);
    // The synchronous call returns 0 for a type it does not know, so 0 alone does not prove that a
    // file was fetched.
    EXPECT_EQ(component_.transfer(session.get()), 0);
    EXPECT_FALSE(component_.transfer_async(session.get()));
    EXPECT_EQ(session->get_result(), 5);
    // The refused asynchronous start must not keep a reference, or the session would never be
    // freed.
    EXPECT_EQ(reference_count(session.get()), 1);
    EXPECT_TRUE(event_record::instance().of(session->get_id()).empty());
    EXPECT_FALSE(component_.cancel(session.get()));
}

// Nothing but the MD5 check tells a session its file size: the first time it does, this session
// raises the transfer's cancel flag, a cancel in the middle of the check.
class cancelled_while_hashing : public qel::file_trans::session_impl {
public:
    // Keeps a reference to the caller's flag, so the flag must outlive the session; the test
    // declares it first for that reason.
    explicit cancelled_while_hashing(std::atomic<int32_t>& flag) : flag_(flag) {}
    void set_file_size(uint64_t size) override {
        // The size is stored before the flag goes up, so the session is already consistent when
        // the engine notices the cancel.
        session_impl::set_file_size(size);
        flag_ = 1;
    }

private:
    std::atomic<int32_t>& flag_;
};

TEST_F(Download, ACancelDuringTheMd5CheckFailsWithItsLine) {
    const std::string bytes = pattern_bytes(200 * 1024);
    ASSERT_TRUE(nginx_.put_file("checked.bin", bytes));
    const std::string target = folder_ / "checked.bin";
    std::atomic<int32_t> flag{0};
    qel::file_trans::hash_calculator hashes;
    const qel::file_trans::engine_context context{modules_.host(), modules_.users(), &hashes};
    // The engine is driven directly, without filexfer_impl, because the test needs the very flag
    // that the engine watches.
    qel::file_trans::http_client engine(context, flag);
    session_ptr session(new cancelled_while_hashing(flag));
    session->set_type(qel::file_trans::type_download_checked);
    session->set_url(widen(nginx_.http_url("/files/checked.bin")).c_str());
    session->set_local_path(widen(target).c_str());
    session->set_md5(L"0123456789abcdef0123456789abcdef");
    EXPECT_EQ(engine.download_file(session.get(), true), -1);
    EXPECT_EQ(log_->count(L"get file " + widen(target) + L" hash code failed"), 1);
    // Tells the two failures apart: the hash was broken off, so no comparison took place that
    // could have differed.
    EXPECT_EQ(log_->count(L"check md5 failed"), 0);
    EXPECT_TRUE(fs::is_empty(folder_.path())) << "an unchecked file is not taken, though complete";
}

// A wrong file is not taken either, and a file already under the name stays as it was.
TEST_F(Download, AFileWhoseMd5DiffersReplacesNothing) {
    ASSERT_TRUE(nginx_.put_file("wrong.bin", pattern_bytes(64 * 1024)));
    const std::string target = folder_ / "wrong.bin";
    write_file(target, "the user's");
    session_ptr session =
        new_session(component_, qel::file_trans::type_download_checked, nginx_.http_url("/files/wrong.bin"), target);
    session->set_md5(L"0123456789abcdef0123456789abcdef");
    EXPECT_EQ(component_.transfer(session.get()), -1);
    EXPECT_EQ(log_->count(L"check md5 failed"), 1);
    EXPECT_EQ(read_file(target), "the user's");
    // One entry in the folder is the user's own file, so the rejected download left no partial
    // file beside it.
    EXPECT_EQ(std::distance(fs::directory_iterator(folder_.path()), fs::directory_iterator()), 1);
}

// Downloads of /paced.bin from the loopback HTTP side, which sends it in 1 KiB pieces with a
// pause between them.
class PacedDownload : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(modules.loaded());
        ASSERT_NE(peer.start(), 0);
    }
    // Must be called before the transfer starts. The answer stays in the fixture so that tests can
    // compare the received file with paced.body.
    void serve(size_t size, std::chrono::milliseconds pause) {
        paced.body = pattern_bytes(size);
        paced.piece_size = 1024;
        paced.piece_pause = pause;
        peer.script("/paced.bin", paced);
    }

    loaded_modules modules;
    TempFolder folder;
    peers::loopback::http_peer peer;
    peers::loopback::scripted_answer paced;
};

// The speed is capped at the session's file size: a session that gives none reports 0 in every
// event, also while bytes arrive.
TEST_F(PacedDownload, ASessionWithoutAFileSizeReportsSpeedZeroThroughout) {
    // Eight pieces with 120 ms pauses take more than 800 ms, well over the 300 ms between progress
    // events, so at least one arrives before the end.
    serve(8 * 1024, std::chrono::milliseconds(120));
    qel::file_trans::filexfer_impl component(modules.host(), modules.users());
    session_ptr session = new_session(component, type_download, peer.url("/paced.bin"), folder / "paced.bin");
    ASSERT_TRUE(component.transfer_async(session.get()));
    ASSERT_TRUE(event_record::instance().wait_finished(session->get_id()));
    const auto events = event_record::instance().of(session->get_id());
    ASSERT_GE(events.size(), 2u) << "at least one progress event";
    for (const auto& each : events) EXPECT_EQ(each.speed, 0);
    EXPECT_EQ(events.back().result, 0);
    EXPECT_EQ(read_file(folder / "paced.bin"), paced.body);
}

// The first transfer's finished event starts the session again: the earlier worker's own end
// must leave the newer worker's entry alone.
TEST_F(PacedDownload, ASessionStartedAgainFromItsFinishedEventRunsToTheEnd) {
    serve(4096, std::chrono::milliseconds(40));
    qel::file_trans::filexfer_impl component(modules.host(), modules.users());
    std::atomic<int> restarts{0};
    event_record::instance().on_finished([&](qel::file_trans::isession* session) {
        // The old value is compared, so only the first finished event restarts; the second sees 1
        // and lets the session end. The counter is atomic because the action runs on transfer
        // threads.
        if (restarts++ == 0) {
            EXPECT_TRUE(component.transfer_async(session));
        }
    });
    session_ptr session = new_session(component, type_download, peer.url("/paced.bin"), folder / "paced.bin");
    ASSERT_TRUE(component.transfer_async(session.get()));
    // Kept in a variable and asserted only after the action is cleared: the action refers to
    // component and restarts, and a failing ASSERT would leave the test with it still installed.
    const bool both = event_record::instance().wait_finished(session->get_id(), 2);
    event_record::instance().on_finished({});
    ASSERT_TRUE(both);
    const auto events = event_record::instance().of(session->get_id());
    std::vector<int32_t> results;
    for (const auto& each : events) {
        if (each.event == event_finished) results.push_back(each.result);
    }
    EXPECT_EQ(results, (std::vector<int32_t>{0, 0}));
    // Two requests show that the restarted transfer fetched the file anew.
    EXPECT_EQ(peer.requests().size(), 2u);
    EXPECT_TRUE(wait_caller_only(session.get()));
    EXPECT_EQ(read_file(folder / "paced.bin"), paced.body);
}

}  // namespace
