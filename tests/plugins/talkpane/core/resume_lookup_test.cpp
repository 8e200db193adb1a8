// Continuing an interrupted peer-to-peer reception: the trailer of a partial file and its
// look-up through the received-file records of the real record store.
#include "talkpane/resume_lookup.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

#include "interface/data_interface.h"
#include "interface/module_ids.h"
#include "plugin_fixture.h"
#include "talkpane/plugin_services.h"

namespace {

using namespace qel::talkpane;
namespace fs = std::filesystem;

constexpr int64_t kSize = 5000;
constexpr int64_t kTime = 1700000000;

class ResumeLookup : public PluginTest {
protected:
    // A resendable record of sender 7 for a file or folder `name` received into `folder`.
    int32_t add_record(const std::wstring& folder, const std::wstring& name, bool is_folder) {
        void* made = nullptr;
        EXPECT_TRUE(host_.query_interface_ex(&made, qel::kx::module_ids::recstore,
                                             qel::kx::recstore_names::irecv_file_info));
        qel::kx::iface_holder<qel::data::irecv_file_info> file(
            static_cast<qel::data::irecv_file_info*>(made));
        file->sender_id->assign(L"7");
        file->file_name->assign(name.c_str());
        file->file_path->assign(folder.c_str());
        file->is_folder = is_folder ? 1 : 0;
        file->retrans = 1;
        file->msgid->assign((L"m-" + name + std::to_wstring(++records_)).c_str());
        file->date_time = records_;
        EXPECT_TRUE(services().recv_file_records->replace(file.get()));
        return latest_id();
    }
    // Gives -1 when there is no table or no row. The id is taken out before the table is released,
    // as the field's text may belong to the table.
    int32_t latest_id() {
        isqlite3_table* table = nullptr;
        if (!services().recv_file_records->get_resendable_by_sender(L"7", 0, 1, &table) || !table) return -1;
        const int32_t id = table->row_count() > 0 ? std::atoi(table->field_value("id", "-1")) : -1;
        table->release();
        return id;
    }
    // Partial content followed by the trailer of the given offer.
    void write_partial(const fs::path& path, const std::wstring& name, int64_t size, int64_t received,
                       std::size_t body = 100) {
        // Opening truncates, so a second write to the same path leaves nothing of the first. The
        // body stays 100 bytes whatever `received` says, so the offset found can only come from
        // the trailer, not from the file's length. The key carries the folder flag false, which
        // fits file offers only.
        std::ofstream file(path, std::ios::binary);
        file << std::string(body, 'p')
             << make_resume_trailer(resume_trailer_key(name, false, size, kTime), received);
    }
    // The defaults ask for the offer that write_partial marks with kSize. The sender is fixed, so
    // a check of another sender calls the function itself.
    resumable_file lookup(const std::wstring& name, bool is_folder = false, int64_t size = kSize) {
        return find_resumable_online_file(services().recv_file_records, L"7", name, is_folder, size, kTime);
    }

    int records_ = 0;
};

TEST_F(ResumeLookup, TheTrailerOfTheSameOfferGivesThePathOffsetAndRecord) {
    EXPECT_EQ(lookup(L"a.bin").path, L"") << "no records of the sender";

    fs::create_directories(folder_.path() / "recv");
    write_partial(folder_.path() / "recv" / "a.bin", L"a.bin", kSize, 3100);
    const int32_t id = add_record(folder_.wide("recv"), L"a.bin", false);
    const auto found = lookup(L"a.bin");
    EXPECT_EQ(found.path, folder_.wide("recv/a.bin"));
    EXPECT_EQ(found.offset, 3100);
    EXPECT_EQ(found.record_id, id);

    // Record and file are still there, but 5001 gives another key than the 5000 in the trailer. An
    // empty path is the sign of no match.
    EXPECT_EQ(lookup(L"a.bin", false, kSize + 1).path, L"") << "another size is another file";
    EXPECT_EQ(
        find_resumable_online_file(services().recv_file_records, L"8", L"a.bin", false, kSize, kTime).path,
        L"")
        << "another sender";
    EXPECT_EQ(find_resumable_online_file(nullptr, L"7", L"a.bin", false, kSize, kTime).path, L"");
}

// One record serves all cases, and each case overwrites b.bin. Once a full trailer is there, its
// key decides about the match and the count only sets the offset.
TEST_F(ResumeLookup, TrailersThatDoNotMatchAreSkipped) {
    const fs::path recv = folder_.path() / "recv";
    fs::create_directories(recv);
    const struct {
        const char* label;
        std::function<void(const fs::path&)> write;
        int64_t offset;  // -1: no match
    } cases[] = {
        {"another size in the trailer",
         [this](const fs::path& p) { write_partial(p, L"b.bin", kSize + 7, 10); }, -1},
        {"shorter than 360 bytes",
         [](const fs::path& p) {
             // One byte less than a trailer: key and count are intact at the front, yet the file
             // is refused for its length.
             std::ofstream(p, std::ios::binary)
                 << make_resume_trailer(resume_trailer_key(L"b.bin", false, kSize, kTime), 10).substr(0, 359);
         },
         -1},
        {"no trailer", [](const fs::path& p) { std::ofstream(p) << std::string(1000, 'x'); }, -1},
        {"count no number",
         [](const fs::path& p) {
             // The key matches but "zz" stands where the count belongs, so the file is still
             // found, with offset 0.
             std::string trailer = resume_trailer_key(L"b.bin", false, kSize, kTime) + "zz";
             trailer.resize(kResumeTrailerSize, ' ');
             std::ofstream(p, std::ios::binary) << trailer;
         },
         0},
        {"exactly the trailer", [this](const fs::path& p) { write_partial(p, L"b.bin", kSize, 42, 0); }, 42},
        {"beyond 4 GiB", [this](const fs::path& p) { write_partial(p, L"b.bin", kSize, 6000000000ll); },
         6000000000ll},
    };
    add_record(folder_.wide("recv"), L"b.bin", false);
    for (const auto& c : cases) {
        c.write(recv / "b.bin");
        const auto found = lookup(L"b.bin");
        EXPECT_EQ(found.path.empty(), c.offset < 0) << c.label;
        if (c.offset >= 0) {
            // 6000000000 has to come through in 64 bits; cut to 32 it would be 1705032704. It also
            // exceeds the offered 5000, so the look-up does not hold the count against the size.
            EXPECT_EQ(found.offset, c.offset) << c.label;
        }
    }
}

TEST_F(ResumeLookup, FolderOffersTryTheNumberedPartialFiles) {
    // A folder's partial files lie inside it as name.tmp, name(1).tmp ...
    const fs::path inside = folder_.path() / "recv" / "docs";
    fs::create_directories(inside);
    const std::string key = resume_trailer_key(L"docs", true, kSize, kTime);
    // Size 1 in the key instead of 5000 makes this another offer's file. It is passed over, as is
    // docs(1).tmp with its ten bytes, and the search goes on to docs(2).tmp.
    std::ofstream(inside / "docs.tmp", std::ios::binary)
        << make_resume_trailer(resume_trailer_key(L"docs", true, 1, kTime), 5);
    std::ofstream(inside / "docs(1).tmp", std::ios::binary) << std::string(10, 'x');
    std::ofstream(inside / "docs(2).tmp", std::ios::binary) << make_resume_trailer(key, 77);
    add_record(folder_.wide("recv/"), L"docs", true);
    const auto found = lookup(L"docs", true);
    EXPECT_EQ(found.path, folder_.wide("recv/docs/docs(2).tmp"));
    EXPECT_EQ(found.offset, 77);

    // The gap at (1) stops the search, so docs(2).tmp is not reached although its trailer still
    // matches.
    fs::remove(inside / "docs(1).tmp");
    EXPECT_EQ(lookup(L"docs", true).path, L"") << "a missing candidate ends the row";
}

TEST(ResumeTrailer, TheKeyNamesTheOfferInUtf8) {
    // The fields are the name in UTF-8, the folder flag (0 for false), the size and the time.
    EXPECT_EQ(resume_trailer_key(L"报告.doc", false, 2097152, 1700000000),
              "QEL_P2P_FT_RD[\xe6\x8a\xa5\xe5\x91\x8a.doc|0|2097152|1700000000]");
    const std::string trailer = make_resume_trailer("KEY[", 12);
    EXPECT_EQ(trailer.size(), kResumeTrailerSize);
    EXPECT_EQ(trailer.substr(0, 6), "KEY[12");
    // 359 characters and 2 digits make 361, one more than a trailer holds; the result is empty
    // rather than a cut count.
    EXPECT_EQ(make_resume_trailer(std::string(359, 'k'), 12), "") << "a key and count that do not fit";
}

}  // namespace
