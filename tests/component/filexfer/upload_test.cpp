// Uploads against the loopback service's file server on 127.0.0.1.
#include <gtest/gtest.h>

#include "filexfer_impl.h"
#include "filexfer_test_support.h"
#include "hang_guard.h"
#include "peers/loopback/file_server.h"
#include "peers/loopback/http_peer.h"
#include "temp_folder.h"

namespace {

using namespace filexfer_test;
using peers::loopback::file_server;
using peers::loopback::file_server_faults;
using peers::loopback::md5_hex;
using peers::loopback::recorded_request;
using qel::file_trans::type_upload;
using qel::file_trans::type_upload_checked;

// Runs uploads through filexfer_impl against a file server in the same process, then compares the
// session's results, the log and the requests the peer recorded. A type_upload session posts its
// chunks straight away. A type_upload_checked one first posts a bodiless question naming the
// file's MD5, and sends chunks to the answered URL if the server lacks the file. The peer's record
// grows through the whole test, so tests with several uploads note the count beforehand and look
// past it. Tests that cancel use transfer_async and wait for the finished event before reading the
// result.
class Upload : public ::testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so the tests can take a listening
    // peer for granted. A port of 0 means the peer did not start.
    void SetUp() override {
        ASSERT_TRUE(modules_.loaded());
        ASSERT_NE(peer_.start(), 0);
    }

    // The POSTs the file server received, in order.
    std::vector<recorded_request> posts() const {
        std::vector<recorded_request> found;
        for (const auto& request : peer_.requests()) {
            if (request.method == "POST") found.push_back(request);
        }
        return found;
    }
    // The data-offset header tells a chunk from the question a checked upload asks first, which
    // has none. A checked upload of 70000 bytes thus gives three posts() but two chunks().
    std::vector<recorded_request> chunks() const {
        std::vector<recorded_request> found;
        for (const auto& request : posts()) {
            if (!request.header("data-offset").empty()) found.push_back(request);
        }
        return found;
    }

    // Waits until the server received `count` chunks in all.
    bool wait_chunks(size_t count) const {
        // The count covers the whole test, so a caller adds the chunks it expects to those already
        // there. Running out of time gives false instead of a failure, which leaves the caller to
        // assert.
        const auto until = std::chrono::steady_clock::now() + hang_guard::limit(wait_limit);
        while (chunks().size() < count) {
            if (std::chrono::steady_clock::now() > until) return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        return true;
    }

    // The session belongs to the fixture's component_. A test that needs a component it can
    // destroy calls new_session itself.
    session_ptr upload_session(int32_t type, const std::string& path) {
        return new_session(component_, type, server_.upload_url(), path);
    }

    // Members are built from top to bottom and destroyed in reverse. server_ takes peer_, and
    // component_ takes the host and users of modules_, so each has to stay below what it is built
    // from.
    TempFolder folder_;
    peers::loopback::http_peer peer_;
    file_server server_{peer_};
    loaded_modules modules_;
    captured_log log_;
    qel::file_trans::filexfer_impl component_{modules_.host(), modules_.users()};
};

TEST_F(Upload, TypeZeroSendsTheFileInChunksOf64KiB) {
    struct shape {
        size_t size;
        std::vector<std::string> offsets;
        std::vector<std::string> lengths;
    };
    // The sizes sit on the edges of a chunk: nothing to send, exactly one full chunk, and one byte
    // more, which makes a second chunk at offset 65536 with length 1.
    const shape shapes[] = {
        {0, {}, {}},
        {65536, {"0"}, {"65536"}},
        {65537, {"0", "65536"}, {"65536", "1"}},
    };
    for (const shape& each : shapes) {
        SCOPED_TRACE(each.size);
        // Earlier rows stay in the record. When the 65537-byte row starts, one POST is already
        // there from the row before, so its own chunks are at indexes 1 and 2.
        const size_t before = posts().size();
        const std::string name = "sized_" + std::to_string(each.size) + ".bin";
        const std::string bytes = pattern_bytes(each.size);
        write_file(folder_ / name, bytes);
        session_ptr session = upload_session(type_upload, folder_ / name);
        EXPECT_EQ(component_.transfer(session.get()), 0);
        EXPECT_EQ(session->get_result(), 0);
        EXPECT_EQ(narrow(session->get_md5()), md5_hex(bytes));
        EXPECT_EQ(session->get_file_size(), each.size);

        const auto sent = posts();
        std::vector<std::string> offsets, lengths;
        for (size_t i = before; i < sent.size(); ++i) {
            const recorded_request& chunk = sent[i];
            offsets.push_back(chunk.header("data-offset"));
            lengths.push_back(chunk.header("data-len"));
            EXPECT_EQ(chunk.header("Content-Length"), chunk.header("data-len"));
            EXPECT_EQ(chunk.body.size(), std::stoul(chunk.header("data-len")));
            // The header list is searched by name because header() gives an empty string for a
            // missing header, which would look the same as a request-id sent without a value.
            EXPECT_FALSE([&] {
                for (const auto& [key, value] : chunk.headers) {
                    if (key == "request-id") return true;
                }
                return false;
            }()) << "type 0 sends no request-id";
            EXPECT_EQ(chunk.header("acc-nbr"), std::to_string(account_number));
            EXPECT_EQ(chunk.header("file-name"), name);
            EXPECT_EQ(chunk.header("file-len"), std::to_string(each.size));
            EXPECT_EQ(chunk.header("file-md5"), md5_hex(bytes));
            EXPECT_EQ(chunk.header("request-type"), "file-op");
            EXPECT_EQ(chunk.header("op-type"), "upload");
            EXPECT_EQ(chunk.header("data-flag"), "0");
        }
        EXPECT_EQ(offsets, each.offsets);
        EXPECT_EQ(lengths, each.lengths);

        // An empty file succeeds without a request, so no answer ever supplied a server file and
        // there is nothing in the store to compare.
        if (each.size == 0) {
            EXPECT_EQ(narrow(session->get_server_file()), "");
            continue;
        }
        const auto stored = server_.store().find(md5_hex(bytes));
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(stored->bytes, bytes);
        // No request id: the last answer's ret-msg as it is, not the "receiving" of earlier ones.
        EXPECT_EQ(narrow(session->get_server_file()), stored->reference);
        EXPECT_EQ(narrow(session->get_expire_time()), file_server::expire_time);
    }
}

TEST_F(Upload, AStoredFileIsOnlyAskedFor) {
    const std::string bytes = pattern_bytes(1000);
    // The stored name differs from the local one, so the server can recognise the file by its MD5
    // alone.
    const std::string md5 = server_.store().put("kept.txt", bytes);
    write_file(folder_ / "note.txt", bytes);
    session_ptr session = upload_session(type_upload_checked, folder_ / "note.txt");
    EXPECT_EQ(component_.transfer(session.get()), 0);

    const auto sent = posts();
    ASSERT_EQ(sent.size(), 1u);
    // The question names the file by its MD5 plus the local extension, so note.txt is asked for as
    // the digest followed by .txt.
    EXPECT_EQ(sent[0].header("file-name"), md5 + ".txt");
    EXPECT_EQ(sent[0].header("file-md5"), md5);
    EXPECT_EQ(sent[0].header("sender_nbr"), std::to_string(account_number));
    EXPECT_EQ(sent[0].header("Content-Length"), "0");
    EXPECT_TRUE(sent[0].body.empty());
    // The first checked upload against a fresh server gets id 1. Another checked upload placed
    // earlier in this test would shift the expected strings.
    const std::string request_id = "1";
    // A checked upload's server file joins three parts: the request id, a bar and the stored
    // reference, then the MD5 behind the @##md5: mark.
    EXPECT_EQ(narrow(session->get_server_file()),
              request_id + "|" + server_.store().find(md5)->reference + "@##md5:" + md5);
    EXPECT_EQ(narrow(session->get_expire_time()), file_server::expire_time);
    EXPECT_EQ(narrow(session->get_url()), server_.upload_url());
    EXPECT_EQ(log_->count(L"is exist"), 1);
}

TEST_F(Upload, ANewFileGoesToTheAnsweredUrlAndDownloadsVerified) {
    // 70000 bytes make a chunk of 65536 and one of 4464. With the question before them that is
    // three POSTs.
    const std::string bytes = pattern_bytes(70000);
    const std::string md5 = md5_hex(bytes);
    write_file(folder_ / "offline.doc", bytes);
    session_ptr session = upload_session(type_upload_checked, folder_ / "offline.doc");
    ASSERT_EQ(component_.transfer(session.get()), 0);

    const auto sent = posts();
    ASSERT_EQ(sent.size(), 3u);
    EXPECT_EQ(sent[0].target, "/fileop/upload");
    const std::string request_id = "1";
    for (size_t i = 1; i < sent.size(); ++i) {
        EXPECT_EQ(sent[i].target, "/fileop/chunks?upload=" + request_id);
        EXPECT_EQ(sent[i].header("request-id"), request_id);
        // Unlike the question, the chunks carry the file's real name.
        EXPECT_EQ(sent[i].header("file-name"), "offline.doc");
    }
    const auto stored = server_.store().find(md5);
    ASSERT_TRUE(stored.has_value());
    EXPECT_EQ(stored->bytes, bytes);
    EXPECT_EQ(narrow(session->get_server_file()), request_id + "|" + stored->reference + "@##md5:" + md5);
    // The session's URL is now the answered one, query included. In the test above, where the file
    // was already stored, it stayed the URL the session was given.
    EXPECT_EQ(narrow(session->get_url()), peer_.url("/fileop/chunks?upload=" + request_id));
    // The answered URL is logged without its query.
    EXPECT_EQ(log_->count(L"ret-code=0, ret-msg=" + widen(peer_.url("/fileop/chunks")) + L", request-id=1"),
              1);
    EXPECT_EQ(log_->count(L"?upload="), 0);

    // The receiver downloads it as an offline file: verified against the MD5 it was sent with.
    struct check {
        std::string md5;
        int result;
    };
    // The digest is compared with regard to case, so the same digits in capitals must fail. This
    // needs content whose digest has at least one letter, or both spellings would be equal.
    std::string upper = md5;
    for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    // An empty MD5 turns the check off, so that download succeeds like the one with the right
    // digest.
    for (const check& each : {check{md5, 0}, check{upper, -1}, check{"", 0}}) {
        SCOPED_TRACE(each.md5);
        const std::string target = folder_ / "received.doc";
        session_ptr download =
            new_session(component_, qel::file_trans::type_download_checked, server_.stored_url(md5), target);
        download->set_md5(widen(each.md5).c_str());
        EXPECT_EQ(component_.transfer(download.get()), each.result);
        // The target holds the full content after each round, including the one whose check
        // failed: a mismatch changes the result and does not remove the file.
        EXPECT_EQ(read_file(target), bytes);
    }
    EXPECT_EQ(log_->count(L"file " + folder_.wide("received.doc") + L" check md5 failed, ori_md5=" +
                          widen(upper) + L", cal_md5=" + widen(md5)),
              1);
}

TEST_F(Upload, TheExtensionComesFromTheFileNameNotItsFolders) {
    struct place {
        std::string folder;
        std::string file;
        std::string extension;
    };
    for (const place& each :
         {place{"a.b", "file", ""}, place{"dir.v2", "x.tar.gz", "gz"}, place{"c", ".hidden", ""}}) {
        SCOPED_TRACE(each.folder + "/" + each.file);
        std::filesystem::create_directories(folder_.path() / each.folder);
        const std::string path = folder_ / (each.folder + "/" + each.file);
        // The file name is added to make each row's content, and so its MD5, different. With equal
        // content the later rows would find the file stored and send no chunk with the real name.
        const std::string bytes = pattern_bytes(10) + each.file;
        write_file(path, bytes);
        const size_t before = posts().size();
        session_ptr session = upload_session(type_upload_checked, path);
        EXPECT_EQ(component_.transfer(session.get()), 0);
        const auto sent = posts();
        ASSERT_GT(sent.size(), before);
        // The dot is there even without an extension: a.b/file is asked for as the digest and a
        // bare dot, and so is .hidden, whose leading dot starts no extension.
        EXPECT_EQ(sent[before].header("file-name"), md5_hex(bytes) + "." + each.extension);
        EXPECT_EQ(sent.back().header("file-name"), each.file);
    }
}

TEST_F(Upload, ExtraHeadersGoWithEveryRequestButCannotReplaceTheProtocolsOwn) {
    write_file(folder_ / "extra.bin", pattern_bytes(65537));
    session_ptr session = upload_session(type_upload_checked, folder_ / "extra.bin");
    // The component sets data-flag itself, so the caller's 9 must lose to its 0, while the unknown
    // x-trace passes through on the question and both chunks.
    session->add_header(L"data-flag", L"9");
    session->add_header(L"x-trace", L"t1");
    EXPECT_EQ(component_.transfer(session.get()), 0);
    const auto sent = posts();
    ASSERT_EQ(sent.size(), 3u);
    for (const auto& request : sent) EXPECT_EQ(request.header("x-trace"), "t1");
    for (const auto& chunk : chunks()) EXPECT_EQ(chunk.header("data-flag"), "0");
}

TEST_F(Upload, FailuresEndTheUploadWithTheirLine) {
    struct failure {
        const char* name;
        file_server_faults faults;
        int32_t type;
        bool file_exists;
        std::wstring line;
    };
    file_server_faults refused;
    refused.chunk_ret_code = "1";
    // The component looks for the exact spelling of the header, so an answer with Ret-Code counts
    // as one without a code and ends with the same line as a refusal.
    file_server_faults other_spelling;
    other_spelling.ret_code_header = "Ret-Code";
    file_server_faults unknown_answer;
    unknown_answer.existence_ret_code = "5";
    const failure failures[] = {
        {"chunk refused", refused, type_upload, true,
         L"524 upload_file_split failed, ret_code is null or ret_code not equal to 0"},
        {"Ret-Code", other_spelling, type_upload, true,
         L"524 upload_file_split failed, ret_code is null or ret_code not equal to 0"},
        {"unknown existence answer", unknown_answer, type_upload_checked, true, L"ret_code is unknown."},
        {"no such file", {}, type_upload, false, L"258 upload_file_split failed, MD5_File failed"},
    };
    for (const failure& each : failures) {
        SCOPED_TRACE(each.name);
        server_.set_faults(each.faults);
        const std::string path = folder_ / (std::string(each.name) + ".bin");
        if (each.file_exists) write_file(path, pattern_bytes(70000));
        session_ptr session = upload_session(each.type, path);
        // The first two rows log the same line, so each row checks for one more than before
        // instead of a total.
        const int lines_before = log_->count(each.line);
        EXPECT_EQ(component_.transfer(session.get()), -1);
        EXPECT_EQ(session->get_result(), -1);
        EXPECT_EQ(log_->count(each.line), lines_before + 1);
        EXPECT_EQ(narrow(session->get_server_file()), "");
    }
    // The refused uploads sent one chunk each: there are no retries.
    EXPECT_EQ(chunks().size(), 2u);
}

TEST_F(Upload, ACancelWhileHashingEndsBeforeAnyRequest) {
    const std::string path = folder_ / "large.bin";
    {
        std::ofstream file(path, std::ios::binary);
        // Seeking to 256 MiB and writing one byte makes a large file without writing its content,
        // which keeps the hashing busy long enough for the cancel to arrive during it.
        file.seekp(256 << 20);
        file.put('x');
    }
    session_ptr session = upload_session(type_upload_checked, path);
    ASSERT_TRUE(component_.transfer_async(session.get()));
    EXPECT_TRUE(component_.cancel(session.get()));
    ASSERT_TRUE(event_record::instance().wait_finished(session->get_id()));
    EXPECT_EQ(session->get_result(), 1);
    EXPECT_EQ(log_->count(L"1040 upload_file_split cancel"), 1);
    EXPECT_TRUE(posts().empty());
    EXPECT_TRUE(wait_caller_only(session.get()));
    EXPECT_EQ(event_record::instance().finished(session->get_id()), 1u);
    // The session has ended, so there is nothing left to cancel.
    EXPECT_FALSE(component_.cancel(session.get()));
}

// A chunk whose answer never ends: only the request's progress function can end it.
TEST_F(Upload, AHeldChunkEndsByCancelOrWhenTheComponentGoes) {
    for (const bool by_cancel : {true, false}) {
        SCOPED_TRACE(by_cancel ? "cancel" : "component destroyed");
        auto component = std::make_unique<qel::file_trans::filexfer_impl>(modules_.host(), modules_.users());
        file_server_faults held;
        // 200000 bytes need four chunks, and the one at offset 65536 is the second. The first is
        // answered, the second stays open.
        held.hold_chunk_at = 65536;
        server_.set_faults(held);
        const std::string name = by_cancel ? "held_a.bin" : "held_b.bin";
        write_file(folder_ / name, pattern_bytes(200000));
        session_ptr session = new_session(*component, type_upload, server_.upload_url(), folder_ / name);
        const size_t before = chunks().size();
        ASSERT_TRUE(component->transfer_async(session.get()));
        // The transfer must be inside the held request before it is ended; otherwise the test
        // would exercise a cancel between requests.
        ASSERT_TRUE(wait_chunks(before + 2));
        if (by_cancel) {
            EXPECT_TRUE(component->cancel(session.get()));
            const bool finished = event_record::instance().wait_finished(session->get_id());
            // If the cancel had no effect, the held answer is let go first, because the failing
            // assertion leaves the test and destroys the component while its transfer still runs.
            if (!finished) peer_.release_held();
            ASSERT_TRUE(finished);
        }
        // In the second round this is what ends the transfer. The checks below do not wait, so the
        // destructor has to return only after the session has finished and its reference is given
        // back.
        component.reset();
        EXPECT_EQ(event_record::instance().finished(session->get_id()), 1u);
        EXPECT_EQ(session->get_result(), 1);
        EXPECT_EQ(reference_count(session.get()), 1);
        EXPECT_EQ(chunks().size(), before + 2);
    }
}

}  // namespace
