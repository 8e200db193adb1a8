// A sign-in of a user whose files are there from an earlier one, with 2,000 messages waiting in one
// conversation: timed from the sign-in call to the session list shown to the application. The
// floor: the key derivations the sign-in must do, done alone the way the SDK does them (side by
// side, one thread per file, each by the store's own derivation, `cipherdb::derive_file_keys`):
// PBKDF2-HMAC-SHA1 of 64,000 rounds, and the HMAC key's 2 rounds, with each encrypted file's own
// salt. Both sides: one derivation for each encrypted file of the
// user, and the SDK's session list names the conversation. Each round is a process of its own,
// on the files the first, untimed, sign-in made, the rounds taking turns at which side goes
// first; the last line is the ratio of the medians.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <cipherdb/cipherdb.h>
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <string>
#include <thread>
#include <vector>

#include "bench_rounds.h"
#include "bench_session.h"
#include "offline_history.h"

namespace {

// Timed rounds, half of them in each turn.
constexpr int kRounds = 10;
constexpr std::size_t kSaltSize = cipherdb::kSaltSize;
// A passphrase of the length the SDK hands the cipher: its cost does not depend on the text.
constexpr char kPassphrase[] = "0123456789ABCDEF0123456789ABCDEF";
// The SDK's encrypted files of a user: the message and the user database.
constexpr std::size_t kEncryptedFiles = 2;

// The salts of the user's encrypted files: database files (not journals) whose first bytes are no
// SQLite header.
std::vector<std::array<unsigned char, kSaltSize>> encryptedSalts(const std::string& folder) {
    std::vector<std::array<unsigned char, kSaltSize>> salts;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (!entry.is_regular_file() || entry.path().string().ends_with("-journal")) continue;
        std::array<unsigned char, kSaltSize> salt{};
        std::ifstream file(entry.path(), std::ios::binary);
        if (!file.read(reinterpret_cast<char*>(salt.data()), salt.size())) continue;
        if (std::memcmp(salt.data(), "SQLite format 3", 16) == 0 || entry.file_size() % 4096 != 0) continue;
        salts.push_back(salt);
    }
    return salts;
}

bool derive(const std::array<unsigned char, kSaltSize>& salt) {
    unsigned char key[cipherdb::kKeySize];
    unsigned char macKey[cipherdb::kKeySize];
    return cipherdb::derive_file_keys(kPassphrase, sizeof kPassphrase - 1, salt.data(), key, macKey);
}

double derivationSeconds(const std::vector<std::array<unsigned char, kSaltSize>>& salts) {
    std::vector<char> derived(salts.size(), 0);
    std::vector<std::thread> threads;
    const auto begun = bench::Clock::now();
    for (std::size_t i = 0; i < salts.size(); ++i)
        threads.emplace_back([&, i] { derived[i] = derive(salts[i]) ? 1 : 0; });
    for (auto& thread : threads) thread.join();
    const double seconds = std::chrono::duration<double>(bench::Clock::now() - begun).count();
    for (const char ok : derived) bench::expectSameWork(ok != 0, "a key derivation failed");
    return seconds;
}

// The folder given after "--folder".
std::string folderArgument(int argc, char** argv) {
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--folder") == 0) return argv[i + 1];
    return {};
}

// OpenSSL's one-time set-up (its configuration, cipher tables and random generator), which the
// client's password sign-in over RPC has done before the long connection's login, and which the
// floor's derivations find done: the login's session key would otherwise pay it inside the timing.
void prepareOpenSsl() {
    unsigned char byte = 0;
    bench::expectSameWork(OPENSSL_init_crypto(OPENSSL_INIT_LOAD_CONFIG | OPENSSL_INIT_ADD_ALL_CIPHERS |
                                                  OPENSSL_INIT_ADD_ALL_DIGESTS,
                                              nullptr) == 1 &&
                              RAND_bytes(&byte, 1) == 1,
                          "OpenSSL did not initialise");
}

// The sign-in's seconds from the call to the session list shown.
double signInSeconds(const std::string& folder) {
    bench::SignedInSession session(bench::serveOfflineHistory, folder);
    bench::expectSameWork(session.sessionsShown() == 1, "the session list did not name the conversation");
    bench::expectSameWork(bench::SignedInSession::waitQuiet(), "the sign-in's sync did not end");
    return std::chrono::duration<double>(session.sessionListShown() - session.signInBegun()).count();
}

// The floor's seconds for the derivations of the user's files as an earlier sign-in left them.
double keyDerivationSeconds(const std::string& folder) {
    const auto salts = encryptedSalts(folder + "/data");
    bench::expectSameWork(salts.size() == kEncryptedFiles, "not one encrypted file per database");
    return derivationSeconds(salts);
}

// Round 0 makes the user's files, with the sign-in first, and is not timed.
int round(const std::string& folder, int number) {
    double signIn = 0;
    double derivations = 0;
    prepareOpenSsl();
    bench::inTurn(number, [&] { signIn = signInSeconds(folder); },
                  [&] { derivations = keyDerivationSeconds(folder); });
    if (number == 0) return 0;
    bench::printSide("sign_in", signIn);
    bench::printSide("key_derivations", derivations);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto number = bench::roundArgument(argc, argv)) return round(folderArgument(argc, argv), *number);
    std::string folder = std::filesystem::temp_directory_path() / "sign-in-bench-XXXXXX";
    if (mkdtemp(folder.data()) == nullptr) return 1;
    // Round 0 makes the user's files; the timed rounds sign in on them.
    const auto rounds = bench::runRounds(argv[0], kRounds + 1, {"--folder", folder});
    std::filesystem::remove_all(folder);
    return rounds ? bench::reportMedians("sign_in/key_derivations", *rounds, "sign_in", "key_derivations") : 1;
}
