/*
 * Checks that ConfigHelper keeps its name=value lines in an AES-CBC encrypted file under a key
 * that belongs to the current configuration folder. The fixture points XDG_CONFIG_HOME into a
 * temporary folder, and configFileKey() then works with a key file below it, so changing the
 * variable in mid-test acts as a change of user. Expected file contents are built by storedFile,
 * which encrypts and translates line ends without ConfigHelper, and are compared byte for byte.
 * The remaining tests cover input that can't be read, decrypted or written, and what must stay
 * unchanged then: the file, the output value and the entries in memory.
 */
#include "parlo_core/config_helper.h"

#include <algorithm>
#include <csignal>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>

#include "parlo_core/config_file_key.h"
#include "parlo_core/crypt.h"
#include "parlo_core/log_capture.h"
#include "parlo_core/utils.h"
#include "sdk_core_fixtures.h"

using parlo::common::ConfigHelper;
using parlo::common::Crypt;
using sdk_core_test::TempFolder;
namespace fs = std::filesystem;

namespace {

// Binary mode keeps the bytes as they are. A file that can't be opened gives an empty string.
std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Each user gets a key of their own under a private configuration folder.
class ConfigFile : public ::testing::Test {
protected:
    void SetUp() override {
        // The text is copied because a later setenv may invalidate the pointer from getenv. The
        // flag tells an unset variable from an empty one, so that TearDown can restore either
        // state.
        if (const char* saved = std::getenv("XDG_CONFIG_HOME"))
            savedConfigHome_ = saved, hadConfigHome_ = true;
        useConfigHome("user");
    }
    void TearDown() override {
        if (hadConfigHome_)
            ::setenv("XDG_CONFIG_HOME", savedConfigHome_.c_str(), 1);
        else
            ::unsetenv("XDG_CONFIG_HOME");
    }
    // Takes effect with the next call of configFileKey(). Objects and keys obtained earlier are
    // not touched.
    void useConfigHome(const std::string& name) { ::setenv("XDG_CONFIG_HOME", (folder / name).c_str(), 1); }
    // Gives the user of configuration folder `name` a chosen key in place of a random one.
    void presetKey(const std::string& name, const std::string& keyText) {
        // Call this before the key of that folder is first asked for, so that the preset text is
        // found instead of a new key being made.
        const fs::path secrets = fs::path(folder / name) / "mirvo" / "secrets";
        fs::create_directories(secrets);
        // Both levels get mode 0700 whatever the umask left on them, which keeps the key folder
        // private to its owner.
        for (const fs::path& level : {secrets.parent_path(), secrets})
            fs::permissions(level, fs::perms::owner_all, fs::perm_options::replace);
        std::ofstream(secrets / "parlo-conf-info.key", std::ios::binary) << keyText;
    }
    std::wstring wide(const std::string& path) const { return parlo::common::Utils::toUnicode(path); }

    // The user's key text is 32 hex digits: its 16 bytes are the AES key and IV. Other texts
    // (the 15-character form) give their bytes and a zero.
    static std::vector<unsigned char> cipherOf(const std::string& plain, const std::string& keyText) {
        // The zeros matter for short keys: a 15-character text fills 15 bytes and leaves the last
        // one 0.
        unsigned char key[16] = {};
        if (keyText.size() == 32) {
            // Two digits make one byte: in "001122..." i = 1 takes "11" and gives 0x11.
            for (int i = 0; i < 16; ++i)
                key[i] = static_cast<unsigned char>(std::stoi(keyText.substr(2 * i, 2), nullptr, 16));
        } else {
            std::copy_n(keyText.begin(), std::min<std::size_t>(keyText.size(), 16), key);
        }
        std::vector<unsigned char> cipher;
        // The same 16 bytes are passed as key and as IV.
        Crypt::AES_Encrypt_CBC_128(cipher, plain.data(), static_cast<std::uint32_t>(plain.size()), key, key);
        return cipher;
    }

    // The stored form of `plain` under `keyText`, built here independently of the helper.
    static std::string storedFile(const std::string& plain, const std::string& keyText) {
        std::string stored;
        for (unsigned char byte : cipherOf(plain, keyText)) {
            // Cipher bytes 41 0A 0D become 41 0D 0A 0D: only the line feed gets a byte in front.
            if (byte == 0x0A) stored += '\x0D';
            stored += static_cast<char>(byte);
        }
        return stored;
    }

    // Has to be declared before path, whose initializer uses it; members are initialized in order
    // of declaration.
    TempFolder folder;
    const std::string path = folder / "conf.info";

private:
    std::string savedConfigHome_;
    bool hadConfigHome_ = false;
};

}  // namespace

TEST_F(ConfigFile, KeyIsPerUserPrivateStableAndNeverLogged) {
    // Installed before the first request for the key, so messages written while the key is made
    // are checked as well.
    parlo::log::CapturingAppender capture;
    const std::string key = parlo::common::configFileKey();
    ASSERT_EQ(key.size(), 32u);
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos);
    // A second call has to return the stored key, or files written earlier could no longer be
    // read.
    EXPECT_EQ(parlo::common::configFileKey(), key);
    struct stat info {};
    ASSERT_EQ(::stat((folder / "user/mirvo/secrets/parlo-conf-info.key").c_str(), &info), 0);
    // The mask drops the file type bits. What is left must be read and write for the owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    ConfigHelper(wide(path)).write_string("logined_session", "1");
    for (const auto& record : capture.records()) EXPECT_EQ(record.message.find(key), std::string::npos);

    useConfigHome("other");
    EXPECT_NE(parlo::common::configFileKey(), key);
}

// "logined_session=12345\n" is 22 bytes, padded to one 32-byte ciphertext.
TEST_F(ConfigFile, RoundTripAndExactBytes) {
    ConfigHelper helper(wide(path));
    EXPECT_TRUE(helper.write_string("logined_session", "12345"));
    const std::string key = parlo::common::configFileKey();
    const std::string expected = storedFile("logined_session=12345\n", key);
    EXPECT_EQ(readBytes(path), expected);

    std::string value;
    // The static form is given the key, while the object finds the user's key itself. Both must
    // read the same file.
    EXPECT_TRUE(ConfigHelper::read_string(wide(path), key, "logined_session", value, ""));
    EXPECT_EQ(value, "12345");
    EXPECT_EQ(helper.read_string("logined_session"), "12345");

    EXPECT_TRUE(helper.write_string("b", "2"));
    EXPECT_TRUE(helper.write_string("a", "x=y"));
    EXPECT_TRUE(helper.write_string("e", ""));
    // Entries are written sorted by name, whatever the order of the calls. "a=x=y" is split at the
    // first "=", and an empty value keeps its line "e=".
    EXPECT_EQ(readBytes(path), storedFile("a=x=y\nb=2\ne=\nlogined_session=12345\n", key));
    EXPECT_EQ(ConfigHelper(wide(path)).read_string("a"), "x=y");
    // An entry that exists with an empty value is a hit, so the default is not used.
    EXPECT_TRUE(ConfigHelper::read_string(wide(path), key, "e", value, "default"));
    EXPECT_EQ(value, "");
    // Names are case-sensitive. A readable file without the entry still returns true and hands out
    // the default.
    EXPECT_TRUE(ConfigHelper::read_string(wide(path), key, "Logined_session", value, "default"));
    EXPECT_EQ(value, "default");
}

// Ciphertext bytes 0x0A are stored as 0x0D 0x0A; a lone 0x0D is stored as it is.
TEST_F(ConfigFile, LineEndTranslationAtByteLevel) {
    // The key is made anew for this test's folder, so a fitting value can't be written down in
    // advance and is searched for below.
    const std::string key = parlo::common::configFileKey();
    // Find a value whose ciphertext holds a 0x0A and a 0x0D that is not followed by 0x0A.
    std::string value;
    std::vector<unsigned char> cipher;
    auto hasBoth = [](const std::vector<unsigned char>& c) {
        bool lineFeed = false, loneReturn = false;
        for (std::size_t i = 0; i < c.size(); ++i) {
            lineFeed |= c[i] == 0x0A;
            // A 0x0D counts as lone at the very end too. One followed by 0x0A doesn't count, as it
            // could be confused with a translated line feed.
            loneReturn |= c[i] == 0x0D && (i + 1 == c.size() || c[i + 1] != 0x0A);
        }
        return lineFeed && loneReturn;
    };
    // The empty cipher makes the first round run. The value is assigned inside the expression, so
    // after the loop value and cipher belong together.
    for (int i = 0; i < 100000 && !hasBoth(cipher); ++i)
        cipher = cipherOf("k=" + (value = "v" + std::to_string(i)) + "\n", key);
    ASSERT_TRUE(hasBoth(cipher)) << "no ciphertext with both bytes found";
    const std::string stored = storedFile("k=" + value + "\n", key);
    // The stored form grows by one byte for each 0x0A in the ciphertext.
    EXPECT_EQ(stored.size(), cipher.size() + std::count(cipher.begin(), cipher.end(), 0x0A));

    ASSERT_TRUE(ConfigHelper(wide(path)).write_string("k", value));
    const std::string bytes = readBytes(path);
    EXPECT_EQ(bytes, stored);
    for (std::size_t at = 0; (at = bytes.find('\x0A', at)) != std::string::npos; ++at)
        EXPECT_EQ(bytes[at - 1], '\x0D') << at;
    std::string back;
    // Reading must take out only the 0x0D added before a 0x0A. Dropping the lone one as well would
    // shorten the ciphertext and spoil the decryption.
    EXPECT_TRUE(ConfigHelper::read_string(wide(path), key, "k", back, ""));
    EXPECT_EQ(back, value);
}

TEST_F(ConfigFile, PlainTextParsingRules) {
    const std::string key = parlo::common::configFileKey();
    const struct {
        const char* name;
        std::string plain;
        const char* entry;
        bool found;
        std::string value;
    } cases[] = {
        {"last line without line feed", "a=1\nb=2", "b", true, "2"},
        {"first match wins", "a=1\na=2\n", "a", true, "1"},
        {"line without '=' skipped", "junk\na=1\n", "junk", false, ""},
        {"empty name", "=v\n", "", false, ""},
    };
    for (const auto& c : cases) {
        // The temporary stream is closed at the end of the statement, so the file is complete
        // before it is read.
        std::ofstream(path, std::ios::binary | std::ios::trunc) << storedFile(c.plain, key);
        std::string value = "untouched";
        const bool ok = ConfigHelper::read_string(wide(path), key, c.entry, value, "default");
        // For a name that is not empty the call succeeds even without a match: "junk" has no "=",
        // so it is no entry and the default comes back.
        if (*c.entry) {
            EXPECT_TRUE(ok) << c.name;
            EXPECT_EQ(value, c.found ? c.value : "default") << c.name;
        } else {
            EXPECT_FALSE(ok) << c.name;  // an empty name is refused
        }
    }
    // A rewrite keeps the value of a repeated name that reading gives: the first.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << storedFile("a=1\na=2\n", key);
    ConfigHelper helper(wide(path));
    EXPECT_EQ(helper.read_string("a"), "1");
    // Writing "z" rewrites the whole file from the entries in memory, where "a" exists once. The
    // line "a=2" therefore disappears.
    ASSERT_TRUE(helper.write_string("z", "0"));
    EXPECT_EQ(readBytes(path), storedFile("a=1\nz=0\n", key));
    EXPECT_EQ(helper.read_string("a"), "1");
}

// The three kinds of path differ: a missing file gives false and the default, an empty file gives
// true and the default, and a folder gives false, leaves the value alone and logs nothing.
TEST_F(ConfigFile, MissingEmptyAndFolderPaths) {
    const std::string key = parlo::common::configFileKey();
    parlo::log::CapturingAppender capture;
    std::string value = "untouched";
    EXPECT_FALSE(ConfigHelper::read_string(wide(path), key, "k", value, "default"));
    EXPECT_EQ(value, "default");
    EXPECT_TRUE(capture.contains("ConfigHelper::read_string file Non-existent. file=" + path +
                                 ", conf_key=k, defaultValue=default,"));

    std::ofstream(path).close();
    EXPECT_TRUE(ConfigHelper::read_string(wide(path), key, "k", value, "empty"));
    EXPECT_EQ(value, "empty");
    EXPECT_TRUE(ConfigHelper(wide(path)).write_string("k", "1"));

    fs::create_directory(folder / "dir");
    capture.clear();
    value = "untouched";
    EXPECT_FALSE(ConfigHelper::read_string(wide(folder / "dir"), key, "k", value, "default"));
    EXPECT_EQ(value, "untouched");
    EXPECT_TRUE(capture.records().empty());
    // The constructor loads the file, so the failure is logged here already. The object then
    // refuses to write.
    ConfigHelper overFolder(wide(folder / "dir"));
    EXPECT_TRUE(capture.contains("ConfigHelper::_read_ini open file fail. _file=" + (folder / "dir") + ","));
    EXPECT_FALSE(overFolder.write_string("k", "1"));

    ConfigHelper valid(wide(path));
    // A "=" in the name would move the split between name and value, and a line feed in the value
    // would add an entry "b=2" of its own. Such calls are refused and the stored "k" survives.
    EXPECT_FALSE(valid.write_string("", "1"));
    EXPECT_FALSE(valid.write_string("a=b", "1"));
    EXPECT_FALSE(valid.write_string("a", "1\nb=2"));
    EXPECT_EQ(valid.read_string("k"), "1");
}

// The keys are fixed: CBC carries no check of its own, so a wrong key is only noticed by the
// padding it leaves, and a random pair of keys leaves valid padding now and then.
TEST_F(ConfigFile, WrongKeyReadsNothingAndNeverOverwrites) {
    presetKey("user", "00112233445566778899aabbccddeeff");
    presetKey("another-user", "0f1e2d3c4b5a69788796a5b4c3d2e1f0");
    // Makes sure that the preset key is accepted as it is, since the rest of the test relies on
    // these exact keys.
    ASSERT_EQ(parlo::common::configFileKey(), "00112233445566778899aabbccddeeff");
    ASSERT_TRUE(ConfigHelper(wide(path)).write_string("logined_session", "7"));
    const std::string before = readBytes(path);
    parlo::log::CapturingAppender capture;

    std::string value = "untouched";
    EXPECT_FALSE(ConfigHelper::read_string(wide(path), "0123456789abcde", "logined_session", value, ""));
    // After a failed decryption the output is not even set to the default, unlike with a missing
    // file.
    EXPECT_EQ(value, "untouched");
    EXPECT_TRUE(capture.contains("ConfigHelper::read_string decrypy fail. "));

    useConfigHome("another-user");
    capture.clear();
    ConfigHelper other(wide(path));
    // Loading keeps the line's text but names the operation that writes it.
    const auto records = capture.records();
    EXPECT_TRUE(std::any_of(records.begin(), records.end(), [](const parlo::log::Record& record) {
        return record.function == "parlo::common::ConfigHelper::_read" &&
               record.message == "ConfigHelper::read_string decrypy fail. ";
    }));
    capture.clear();
    // The object could not load the existing entries, so a write would replace them all with this
    // single one. It has to be refused, and the file's bytes stay the same.
    EXPECT_FALSE(other.write_string("logined_session", "8"));
    EXPECT_TRUE(capture.contains("ConfigHelper uninitialized!"));
    EXPECT_EQ(readBytes(path), before);
}

// A rewrite that can't complete (here: the file-size limit stops it) reports false and leaves the
// previous file and the object's entries as they were.
TEST_F(ConfigFile, FailingWriteLeavesPreviousFileReadable) {
    ConfigHelper helper(wide(path));
    ASSERT_TRUE(helper.write_string("logined_session", "1"));
    const std::string before = readBytes(path);

    rlimit saved{};
    ::getrlimit(RLIMIT_FSIZE, &saved);
    // Writing past the limit raises SIGXFSZ, which ends the process by default. When it is
    // ignored, the write call fails with an error instead.
    auto* previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit tiny = saved;
    // Even the smallest ciphertext is 16 bytes, so 8 stops any rewrite. Only the soft limit is
    // lowered, which allows raising it again without privileges.
    tiny.rlim_cur = 8;
    ::setrlimit(RLIMIT_FSIZE, &tiny);
    const bool written = helper.write_string("logined_session", "2");
    ::setrlimit(RLIMIT_FSIZE, &saved);
    // Limit and handler are back before the first check, so the test's own output is not affected
    // by them.
    std::signal(SIGXFSZ, previousHandler);

    EXPECT_FALSE(written);
    EXPECT_EQ(readBytes(path), before);
    std::string value;
    EXPECT_TRUE(
        ConfigHelper::read_string(wide(path), parlo::common::configFileKey(), "logined_session", value, ""));
    EXPECT_EQ(value, "1");
    EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 2)
        << "only conf.info and the key folder; no temporary file left";

    // This write stores all entries of the object. Had the failed call left "2" in memory, it
    // would reach the file now.
    ASSERT_TRUE(helper.write_string("other", "3"));
    EXPECT_EQ(helper.read_string("logined_session"), "1");
}
