// The file server over a store in a data folder, spoken to with raw requests (targets exactly as
// written) on 127.0.0.1.
#include "peers/loopback/file_server.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <sstream>

#include "http_exchange.h"
#include "peers/loopback/http_peer.h"
#include "peers/loopback/picture_thumbnail.h"
#include "temp_folder.h"

namespace loopback_test {
namespace {

namespace fs = std::filesystem;
using peers::loopback::file_limits;
using peers::loopback::file_server;
using peers::loopback::file_store;
using peers::loopback::md5_hex;

// Small enough that a test can go over it by declaring 4097 bytes without sending them.
constexpr uint64_t kLimit = 4096;

std::string read_served_file(const fs::path& file) {
    std::stringstream bytes;
    // The temporary stream lives until the end of the statement, long enough for its buffer to be
    // copied. A file that is missing gives an empty string and no error, so callers compare with
    // bytes that are not empty.
    bytes << std::ifstream(file, std::ios::binary).rdbuf();
    return bytes.str();
}

// Every file below the folder with the MD5 of its bytes, and every folder.
std::map<std::string, std::string> snapshot(const fs::path& folder) {
    // Two equal snapshots mean that no file or folder was added, removed or renamed and that no
    // file's content changed. A file rewritten with the same bytes goes unseen.
    std::map<std::string, std::string> seen;
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        // Names are relative to the folder, so "data/files/partial" reads the same in each
        // snapshot.
        const std::string name = fs::relative(entry.path(), folder).string();
        seen[name] = entry.is_regular_file() ? md5_hex(read_served_file(entry.path())) : "folder";
    }
    return seen;
}

// The left half is yellow and the right half blue, so a test can tell from one pixel that a scaled
// copy shows this picture and not just an area of the right size.
std::string picture_of(int width, int height, const char* format = "PNG") {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(QColor(20, 120, 200));
    // The painter is a temporary and ends with this statement; it has to let go of the image
    // before the image is saved.
    QPainter(&image).fillRect(0, 0, width / 2, height, QColor(240, 200, 20));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes.toStdString();
}

// Bytes that cannot be decoded give a null image of size 0 x 0, so the size checks of the callers
// fail on them without a check of their own.
QImage served_image_of(const std::string& bytes) {
    return QImage::fromData(QByteArray(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

// One chunk as the client's upload engine sends it.
struct Chunk {
    // An aggregate, written in the tests as name, MD5, length of the whole file, offset of this
    // chunk and its bytes. The MD5 and the length are what the sender claims, and neither has to
    // fit the bytes.
    std::string name;
    std::string md5;
    uint64_t file_length = 0;
    uint64_t offset = 0;
    std::string bytes;
};

class FileServerTest : public ::testing::Test {
protected:
    // A fatal failure here keeps the test body from running, so the tests can use server_ and the
    // port without checking them.
    void SetUp() override {
        std::string error;
        auto store = file_store::open(root(), error);
        ASSERT_TRUE(store) << error;
        file_limits limits;
        limits.largest_file = kLimit;
        // The store moves into the server; tests that need it afterwards reach it through
        // server_->store().
        server_ = std::make_unique<file_server>(peer_, std::move(store), limits);
        ASSERT_NE(peer_.start(), 0);
    }

    // Two levels below the temporary folder, which leaves room beside and above the store.
    // Snapshots start at the temporary folder, so a file written outside the root shows up too.
    fs::path root() const { return folder_.path() / "data" / "files"; }
    std::uint16_t port() const { return peer_.port(); }
    std::string path_of(const std::string& url) const { return url.substr(peer_.url("").size()); }

    HttpAnswer send(const std::string& target, const Chunk& chunk, const std::string& request_id = {}) const {
        // "file-len" is what the chunk declares for the whole file, while "data-len" is counted
        // from the bytes really sent. A test can therefore lie about the first but not about the
        // second.
        HttpHeaders headers{{"request-type", "file-op"},
                            {"op-type", "upload"},
                            {"file-type", "file"},
                            {"file-name", chunk.name},
                            {"file-md5", chunk.md5},
                            {"file-len", std::to_string(chunk.file_length)},
                            {"data-len", std::to_string(chunk.bytes.size())},
                            {"data-flag", "0"},
                            {"acc-nbr", "73001"},
                            {"data-offset", std::to_string(chunk.offset)}};
        if (!request_id.empty()) headers.emplace_back("request-id", request_id);
        return http_exchange(port(), "POST", target, headers, chunk.bytes);
    }
    // Asks for a file by name and MD5 with no body and with no length or offset headers, unlike
    // the upload of a chunk.
    HttpAnswer check(const std::string& target, const std::string& md5, const std::string& name) const {
        return http_exchange(port(), "POST", target,
                             {{"request-type", "file-op"},
                              {"op-type", "upload"},
                              {"file-type", "file"},
                              {"file-name", name},
                              {"file-md5", md5},
                              {"sender_nbr", "73001"}});
    }

    // Members are destroyed in reverse order: the server goes first, then the peer it was built
    // on, and the folder last.
    TempFolder folder_;
    peers::loopback::http_peer peer_;
    std::unique_ptr<file_server> server_;
};

// Each refusal answers the protocol's error ("ret-code" 1, the reason in "ret-msg") and changes
// nothing in the data folder: no stored file, no partial bytes left, nothing written beside it.
TEST_F(FileServerTest, RefusedUploadsAnswerTheProtocolsErrorAndLeaveTheFolderAsItWas) {
    const std::string ten = "0123456789";
    const std::string md5 = md5_hex(ten);
    struct Case {
        const char* what;
        // Chunks the server must take before the refused one. They bring the upload into a
        // half-finished state, so the refusal also has partial bytes to clear away.
        std::vector<Chunk> accepted;
        Chunk refused;
        const char* reason;
    };
    // In the first case 6 bytes at offset 0 fit the declared 10, but 6 more at offset 6 would end
    // at 12. In the second the 5 + 5 bytes fill the file exactly, and only then can its MD5 be
    // judged. The others fail on their first chunk, by name, MD5 or declared length.
    const Case cases[] = {
        {"a chunk past the declared size",
         {{"a.bin", md5, 10, 0, "012345"}},
         {"a.bin", md5, 10, 6, "6789AB"},
         "beyond file-len"},
        {"a wrong MD5",
         {{"a.bin", md5_hex("other"), 10, 0, "01234"}},
         {"a.bin", md5_hex("other"), 10, 5, "56789"},
         "file-md5 is not the file's"},
        {"a name that climbs", {}, {"../escape.bin", md5, 10, 0, ten}, "file-name is not a plain name"},
        {"a name with a folder", {}, {"sub/escape.bin", md5, 10, 0, ten}, "file-name is not a plain name"},
        {"a backslash path", {}, {"..\\escape.bin", md5, 10, 0, ten}, "file-name is not a plain name"},
        {"an absolute name", {}, {"/tmp/escape.bin", md5, 10, 0, ten}, "file-name is not a plain name"},
        {"a file-md5 that is a path", {}, {"a.bin", "../../escape", 10, 0, ten}, "file-md5 is no MD5"},
        {"a file over the limit", {}, {"a.bin", md5, kLimit + 1, 0, ten}, "file-len over the limit"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        // Taken before the accepted chunks, not after them, so the comparison below also demands
        // that their partial bytes are gone.
        const auto before = snapshot(folder_.path());
        for (const Chunk& chunk : each.accepted)
            EXPECT_EQ(send("/fileop/upload", chunk).header("ret-code"), "0");
        const HttpAnswer refused = send("/fileop/upload", each.refused);
        // The HTTP exchange itself succeeds; the refusal is told in the headers alone.
        EXPECT_EQ(refused.status, 200);
        EXPECT_EQ(refused.header("ret-code"), "1");
        EXPECT_EQ(refused.header("ret-msg"), each.reason);
        EXPECT_EQ(snapshot(folder_.path()), before);
    }
    const auto before = snapshot(folder_.path());
    // The MD5 is a proper one that is not stored yet, so the name alone is the ground for this
    // refusal.
    const HttpAnswer checked = check("/fileop/upload", md5, "../escape.bin");
    EXPECT_EQ(checked.header("ret-code"), "1") << "the existence check refuses a path too";
    EXPECT_EQ(snapshot(folder_.path()), before);

    // The same bytes under a plain name are taken: the refusals were about what they named.
    const HttpAnswer taken = send("/fileop/upload", {"a.bin", md5, 10, 0, ten});
    EXPECT_EQ(taken.header("ret-code"), "0");
    EXPECT_EQ(taken.header("ret-msg"), server_->stored_url(md5) + "|a.bin");
    // The object is filed under its MD5; the name the client gave appears only in the answer.
    EXPECT_EQ(read_served_file(root() / "objects" / md5), ten);
    // This throws if the folder is missing, so "partial" has to exist and hold nothing.
    EXPECT_TRUE(fs::is_empty(root() / "partial"));
}

// Only "/stored/<md5>[.ext]" and "/thumbnails/<md5>.png" name files; no form of "..", encoded or
// not, and no absolute form reaches the store's database or a file beside the store. A stored file
// whose bytes no longer give its MD5 is not handed out.
TEST_F(FileServerTest, DownloadsNameStoredFilesOnlyAndNeverLeaveTheFileRoot) {
    const std::string secret = "secret beside the file root";
    // The temporary stream closes at the end of the statement, so the text is on disk before the
    // first request.
    std::ofstream(folder_.path() / "data" / "secret.txt") << secret;
    const std::string md5 = server_->store().put("kept.bin", "kept bytes");
    // An absolute path: the targets below use it whole, or without its leading slash where they
    // write that slash themselves, plain or as %2F.
    const std::string secret_path = (folder_.path() / "data" / "secret.txt").string();

    // The extension is optional and a query is ignored: all three targets lead to the same object.
    for (const std::string& target :
         {"/stored/" + md5, "/stored/" + md5 + ".bin", "/stored/" + md5 + "?x=1"}) {
        const HttpAnswer answer = http_exchange(port(), "GET", target);
        EXPECT_EQ(answer.status, 200) << target;
        EXPECT_EQ(answer.body, "kept bytes") << target;
    }
    // The forms are climbing out plainly, climbing with the dots or the slashes encoded, climbing
    // from behind a valid MD5, absolute paths, and full URLs as the target. The last three are
    // near misses of a good name: an MD5 one digit short, an empty extension and an extension with
    // a slash in it.
    const std::string refused[] = {
        "/stored/../files.db",
        "/stored/../../secret.txt",
        "/stored/%2e%2e/files.db",
        "/stored/%2E%2E%2F%2E%2E%2Fsecret.txt",
        "/stored/..%2f..%2fsecret.txt",
        "/stored/" + md5 + "/../../secret.txt",
        "/stored/" + md5 + "/..%2f..%2fsecret.txt",
        "/stored//" + secret_path.substr(1),
        "/stored/" + secret_path,
        "/stored/%2F" + secret_path.substr(1),
        "/thumbnails/../files.db",
        "/thumbnails/%2e%2e/%2e%2e/secret.txt",
        "http://127.0.0.1:" + std::to_string(port()) + "/stored/../../secret.txt",
        "http://127.0.0.1:" + std::to_string(port()) + "/stored/%2e%2e/files.db",
        secret_path,
        "/stored/" + md5.substr(0, 31),
        "/stored/" + md5 + ".",
        "/stored/" + md5 + ".b/n",
    };
    for (const std::string& target : refused) {
        const HttpAnswer answer = http_exchange(port(), "GET", target);
        // The exact status is left open, and the body is searched as well, because an error answer
        // could still carry the file. "SQLite format" is how an SQLite database file begins, so it
        // would betray files.db.
        EXPECT_NE(answer.status, 200) << target;
        EXPECT_EQ(answer.body.find(secret), std::string::npos) << target;
        EXPECT_EQ(answer.body.find("SQLite format"), std::string::npos) << target;
    }

    // "kept bytez" is as long as "kept bytes", so a check of the size would not notice the change;
    // the content has to be hashed again.
    std::ofstream(root() / "objects" / md5, std::ios::binary | std::ios::trunc) << "kept bytez";
    EXPECT_EQ(http_exchange(port(), "GET", "/stored/" + md5).status, 404) << "damaged bytes are not served";
}

// Pictures of rich-text messages: the picture address answers the picture's own URL (no "|", so
// the client keeps it as it is), the original comes back byte for byte and a thumbnail of at most
// 200 pixels beside it; the existence check then finds it. A file that is no picture is refused.
TEST_F(FileServerTest, PicturesAreStoredWithAThumbnailAndAnsweredByTheirURL) {
    // Limits at their defaults, in place of the fixture's 4096 bytes.
    file_limits roomy;
    // The fixture's server was handed the store on this root, so it is given up before the root is
    // opened again below.
    server_.reset();
    std::string error;
    peers::loopback::http_peer peer;
    ASSERT_NE(peer.start(), 0);
    file_server server(peer, file_store::open(root(), error), roomy);
    // The MD5 is computed from the bytes that are sent, so a refusal in this test cannot come from
    // a wrong one.
    const auto upload_to = [&](const std::string& start, const std::string& name, const std::string& bytes) {
        return http_upload(peer.port(), start, name, md5_hex(bytes), bytes, bytes.size());
    };
    const std::string picture = picture_of(640, 320);
    const std::string md5 = md5_hex(picture);
    const HttpAnswer stored = upload_to("/fileop/picture", "photo.png", picture);
    ASSERT_EQ(stored.header("ret-code"), "0") << stored.header("ret-msg");
    EXPECT_EQ(stored.header("ret-msg"), server.picture_url(md5, "png"));
    EXPECT_EQ(http_exchange(peer.port(), "GET", "/stored/" + md5 + ".png").body, picture);
    const QImage thumbnail =
        served_image_of(http_exchange(peer.port(), "GET", "/thumbnails/" + md5 + ".png").body);
    // 640 x 320 shrinks by 200/640, which makes the longer side 200 and the other 100.
    EXPECT_EQ(thumbnail.size(), QSize(200, 100));
    // Column 10 of 200 lies in the yellow left half, well away from the border at 100. PNG loses
    // nothing, so the colour can be compared exactly.
    EXPECT_EQ(thumbnail.pixelColor(10, 50), QColor(240, 200, 20));

    // The existence check: the same address without a body. For a picture already stored
    // "ret-code" is -1, not 0, and "ret-msg" is the URL that the upload answered.
    const HttpAnswer again = http_exchange(peer.port(), "POST", "/fileop/picture",
                                           {{"file-name", md5 + ".png"}, {"file-md5", md5}});
    EXPECT_EQ(again.header("ret-code"), "-1");
    EXPECT_EQ(again.header("ret-msg"), server.picture_url(md5, "png"));

    const auto before = snapshot(folder_.path());
    // The name ends in .png and the MD5 is right; the content decides.
    const HttpAnswer refused = upload_to("/fileop/picture", "fake.png", "no picture at all");
    EXPECT_EQ(refused.header("ret-code"), "1");
    EXPECT_EQ(refused.header("ret-msg"), "not a picture");
    EXPECT_EQ(snapshot(folder_.path()), before);

    // The plain upload address answers the URL with "|" and the name, and makes no thumbnail.
    const HttpAnswer file = upload_to("/fileop/upload", "notes.txt", "plain notes");
    EXPECT_EQ(file.header("ret-msg"), server.stored_url(md5_hex("plain notes")) + "|notes.txt");
    EXPECT_EQ(http_exchange(peer.port(), "GET", "/thumbnails/" + md5_hex("plain notes") + ".png").status,
              404);
}

// The program's peer keeps no record of the requests (an upload's bodies would stay in memory for
// the life of the service) and still answers them.
TEST_F(FileServerTest, APeerThatKeepsNoRecordsStillServesUploads) {
    // Switched off after the peer has started and before the first request, so the list must stay
    // empty.
    peer_.keep_records(false);
    const std::string bytes = "kept without records";
    const HttpAnswer taken = send("/fileop/upload", {"a.bin", md5_hex(bytes), bytes.size(), 0, bytes});
    EXPECT_EQ(taken.header("ret-code"), "0");
    EXPECT_EQ(read_served_file(root() / "objects" / md5_hex(bytes)), bytes);
    EXPECT_TRUE(peer_.requests().empty());
}

// The listening socket is bound to 127.0.0.1 alone, as the kernel's table shows it.
TEST_F(FileServerTest, TheHTTPSideListensOn127001Only) {
    char port_hex[8];
    // Four upper-case hex digits, as the kernel's table writes ports: 8080 would be 1F90.
    std::snprintf(port_hex, sizeof port_hex, "%04X", port());
    std::ifstream table("/proc/net/tcp");
    std::vector<std::string> listeners;
    for (std::string line; std::getline(table, line);) {
        std::istringstream fields(line);
        std::string slot, local, remote, state;
        fields >> slot >> local >> remote >> state;
        // State 0A is LISTEN, so connections that are open or closing on the same port are passed
        // over. The heading line drops out too, as its fourth word is no such state.
        if (state == "0A" && local.ends_with(std::string(":") + port_hex)) listeners.push_back(local);
    }
    // Without IPv6 this table does not exist and the loop has nothing to read. A listener's row
    // has the port, then an all-zero remote end, then 0A.
    std::ifstream table6("/proc/net/tcp6");
    for (std::string line; std::getline(table6, line);)
        EXPECT_EQ(line.find(std::string(":") + port_hex + " 00000000000000000000000000000000:0000 0A"),
                  std::string::npos)
            << "no IPv6 listener";
    EXPECT_EQ(listeners, std::vector<std::string>{std::string("0100007F:") + port_hex});
}

// A picture with both sides within 200 is not enlarged. Beyond that the longer side becomes 200
// and the shape stays: 300 x 1200 is divided by 6 to 50 x 200, and 800 x 600 by 4 to 200 x 150.
TEST(PictureThumbnail, SmallPicturesKeepTheirSizeAndBytesThatAreNoPictureGiveNothing) {
    const auto small = peers::loopback::read_picture(picture_of(40, 90));
    ASSERT_TRUE(small);
    EXPECT_EQ(small->format, "png");
    EXPECT_EQ(served_image_of(small->thumbnail_png).size(), QSize(40, 90));
    const auto tall = peers::loopback::read_picture(picture_of(300, 1200));
    ASSERT_TRUE(tall);
    EXPECT_EQ(served_image_of(tall->thumbnail_png).size(), QSize(50, 200));
    // The format names what the original was; the thumbnail is a PNG here too.
    const auto photo = peers::loopback::read_picture(picture_of(800, 600, "JPEG"));
    ASSERT_TRUE(photo) << "pictures from cameras are JPEG";
    EXPECT_EQ(photo->format, "jpeg");
    EXPECT_EQ(served_image_of(photo->thumbnail_png).size(), QSize(200, 150));
    // The first bytes are a GIF's signature, so recognising the signature is not enough: the
    // picture has to decode.
    EXPECT_FALSE(peers::loopback::read_picture("GIF89a but nothing else"));
    EXPECT_FALSE(peers::loopback::read_picture(""));
}

}  // namespace
}  // namespace loopback_test
