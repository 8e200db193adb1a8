// The stand-in web meeting client. Started as the launcher starts the client:
//   webmeet_client 4096 <session type> <layout mode> <dialog handle> [<language>]
// it publishes a window and answers the dialog as WEBMEET_CLIENT_MODE says:
//   hello            the hello record (identifier 5297, 4 bytes holding 32415)
//   hello:<n>        the hello record holding n instead
//   key              its RSA public key (identifier 33001: u32 length, public-key blob)
//   short            a 1-byte key record
//   bad_key          a key record whose blob is no public key
//   other_id         the hello's bytes under identifier 5298
//   silent           nothing
// Before answering it waits until the file WEBMEET_CLIENT_GATE exists (when set). It writes to
// WEBMEET_CLIENT_OUT: "args <arguments>", then "plain <length>" or "session <length> <r> <a>"
// followed by the parameter text it got (decrypted), or "nothing" when no parameters came within
// a second. It ends after that (silent: after WEBMEET_CLIENT_LIFETIME_MS, default 10 s).
#include <QCoreApplication>
#include <QTimer>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <openssl/evp.h>
#include <peers/rsa_key_blob.h>
#include <string>
#include <thread>
#include <uilib/process_windows.h>
#include <uilib/window.h>
#include <vector>

#include "hang_guard.h"

namespace {

using Bytes = std::vector<unsigned char>;

std::string env(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

void append_out(const std::string& text) {
    const std::string path = env("WEBMEET_CLIENT_OUT");
    if (!path.empty()) std::ofstream(path, std::ios::app | std::ios::binary) << text;
}

std::uint32_t u32_at(const unsigned char* at) {
    return at[0] | at[1] << 8 | at[2] << 16 | static_cast<std::uint32_t>(at[3]) << 24;
}

void put_u32(Bytes& out, std::uint32_t value) {
    for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<unsigned char>(value >> shift));
}

bool aes_decrypt(const unsigned char* key, const unsigned char* vector, const unsigned char* cipher,
                 size_t length, std::string& plain) {
    std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)> context(EVP_CIPHER_CTX_new(),
                                                                            EVP_CIPHER_CTX_free);
    Bytes out(length + 16);
    int written = 0;
    int last = 0;
    if (EVP_DecryptInit_ex(context.get(), EVP_aes_128_cbc(), nullptr, key, vector) != 1 ||
        EVP_DecryptUpdate(context.get(), out.data(), &written, cipher, static_cast<int>(length)) != 1 ||
        EVP_DecryptFinal_ex(context.get(), out.data() + written, &last) != 1)
        return false;
    plain.assign(out.begin(), out.begin() + written + last);
    return true;
}

class ClientWindow : public UiLib::CWindowWnd {
public:
    UiLib::LPCTSTR GetWindowClassName() const override { return L"WebMeetClientStandIn"; }
    bool received = false;
    peers::RsaKeyBlob rsa;

protected:
    UiLib::LRESULT HandleMessage(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam) override {
        if (uMsg != UiLib::WM_COPYDATA) return CWindowWnd::HandleMessage(uMsg, wParam, lParam);
        const auto* record = reinterpret_cast<const UiLib::COPYDATASTRUCT*>(lParam);
        const auto* bytes = static_cast<const unsigned char*>(record->lpData);
        if (record->dwData == 32415) {
            append_out("plain " + std::to_string(record->cbData) + "\n" +
                       std::string(reinterpret_cast<const char*>(bytes), record->cbData));
            received = true;
        } else if (record->dwData == 33002) {
            received = true;
            append_out(read_session(bytes, record->cbData));
        }
        return 1;
    }

private:
    std::string read_session(const unsigned char* bytes, size_t length) const {
        if (length < 4) return "session-bad\n";
        const std::uint32_t r = u32_at(bytes);
        if (length < 8 + r) return "session-bad\n";
        const std::uint32_t a = u32_at(bytes + 4 + r);
        if (length != 8 + r + a) return "session-bad\n";
        Bytes block;
        std::string plain;
        if (!rsa.decrypt(bytes + 4, r, r, block) || block.size() != 34 || block[0] != 16 || block[17] != 16 ||
            !aes_decrypt(block.data() + 1, block.data() + 18, bytes + 8 + r, a, plain))
            return "session-undecryptable\n";
        return "session " + std::to_string(length) + " " + std::to_string(r) + " " + std::to_string(a) +
               "\n" + plain;
    }
};

void wait_for_gate() {
    const std::string gate = env("WEBMEET_CLIENT_GATE");
    if (gate.empty()) return;
    const auto limit = std::chrono::steady_clock::now() + hang_guard::limit(std::chrono::seconds(30));
    while (!std::filesystem::exists(gate) && std::chrono::steady_clock::now() < limit)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

}  // namespace

int main(int argc, char** argv) {
    std::string args;
    for (int i = 1; i < argc; ++i) args += std::string(i > 1 ? " " : "") + argv[i];
    append_out("args " + args + "\n");
    if (argc < 5) return 2;
    const auto dialog =
        reinterpret_cast<UiLib::HWND>(static_cast<std::uintptr_t>(std::strtoull(argv[4], nullptr, 10)));

    ClientWindow window;
    if (!window.Create(nullptr, L"client", 0, 0) || !UiLib::PublishWindow(window.GetHWND())) return 1;
    const std::string mode = env("WEBMEET_CLIENT_MODE");
    if (mode == "silent") {
        const std::string lifetime = env("WEBMEET_CLIENT_LIFETIME_MS");
        QTimer::singleShot(lifetime.empty() ? 10000 : std::stoi(lifetime), [] { QCoreApplication::exit(0); });
        return QCoreApplication::exec();
    }
    wait_for_gate();
    Bytes record;
    UiLib::UINT_PTR identifier = 5297;
    if (mode == "key") {
        const Bytes blob = window.rsa.blob();
        put_u32(record, static_cast<std::uint32_t>(blob.size()));
        record.insert(record.end(), blob.begin(), blob.end());
        identifier = 33001;
    } else if (mode == "bad_key") {
        put_u32(record, 8);
        record.insert(record.end(), 8, 0x5A);
        identifier = 33001;
    } else if (mode == "short") {
        record = {1};
        identifier = 33001;
    } else {
        put_u32(record,
                mode.starts_with("hello:") ? static_cast<std::uint32_t>(std::stoul(mode.substr(6))) : 32415);
        if (mode == "other_id") identifier = 5298;
    }
    UiLib::COPYDATASTRUCT data{identifier, static_cast<UiLib::DWORD>(record.size()), record.data()};
    UiLib::SendMessage(dialog, UiLib::WM_COPYDATA, reinterpret_cast<UiLib::WPARAM>(window.GetHWND()),
                       reinterpret_cast<UiLib::LPARAM>(&data));
    // The dialog answers inside the exchange; a second is left for a late answer.
    if (!window.received) {
        QTimer::singleShot(1000, [] { QCoreApplication::exit(0); });
        QCoreApplication::exec();
    }
    if (!window.received) append_out("nothing\n");
    UiLib::FinishIncomingMessages(std::chrono::seconds(5));
    return 0;
}
