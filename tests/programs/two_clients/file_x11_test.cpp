// Two installed clients on one X server, driven through their windows: a 20 MiB file pasted
// into A's input box and sent offline reaches B, who takes it from its file list into its
// reception folder with the same MD5.
#include <fstream>
#include <peers/loopback/file_store.h>

#include "two_clients.h"

namespace {

using namespace two_clients;
using namespace std::chrono_literals;
namespace fs = std::filesystem;

std::string read_all(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

class FileX11 : public TwoClients {};

TEST_F(FileX11, ATwentyMebibyteFileSentOfflineByAIsReceivedWholeByB) {
    std::unique_ptr<client> a = sign_in(accounts[0]);
    std::unique_ptr<client> b = sign_in(accounts[1]);
    ASSERT_TRUE(b->open_chat(accounts[0].user));
    ASSERT_TRUE(b->place_of(kChatWindow, "richEditInput")) << b->copy().output();

    const fs::path outbox = folder_.path() / "outbox";
    fs::create_directories(outbox);
    std::string bytes(20u << 20, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>((i * 7 + i / 251) & 0xff);
    std::ofstream(outbox / "report.bin", std::ios::binary) << bytes;
    const std::string md5 = peers::loopback::md5_hex(bytes);
    const pid_t holder = hold_file_on_clipboard(outbox / "report.bin", folder_.path());
    ASSERT_GT(holder, 0) << "xclip is installed by scripts/install-deps.sh";

    ASSERT_TRUE(a->paste_in_chat(accounts[1].user)) << a->copy().output();
    // Without a direct transfer between the two, A's window asks whether to send it offline (the
    // box is answered yes unattended) and lists the upload.
    ASSERT_TRUE(a->place_of(kChatWindow, "labFileName")) << a->copy().output();
    end_holder(holder);

    b->raise();
    ASSERT_TRUE(b->click(kChatWindow, "btnOfflineReciv")) << b->copy().output();
    std::optional<fs::path> received;
    b->copy().wait_until([&] { return (received = find_file(folder_.path() / ("home-" + std::to_string(accounts[1].user)),
                                                            "report.bin", bytes.size()))
                                   .has_value(); },
                         60s);
    ASSERT_TRUE(received) << b->copy().output();
    // The download may still be writing: the MD5 is read once the file list let it go.
    EXPECT_TRUE(b->copy().wait_until([&] { return peers::loopback::md5_hex(read_all(*received)) == md5; }, 30s))
        << received->string();
}

}  // namespace
