// Keys derived before a database's open: the open takes one made for its passphrase and the salt
// its file still holds, and derives its own otherwise; files without a salt yet get none.

#include <filesystem>
#include <fstream>

#include "cipherdb/cipherdb.h"
#include "cipherdb_test_support.h"
#include "key_derivations.h"

namespace cipherdb_test {
namespace {

const std::string kOtherKey = "FEDCBA9876543210FEDCBA9876543210";

class DerivedKeyTest : public CipherdbTest {
protected:
    // A database at `name` under `key` holding one row.
    std::string makeDatabase(const std::string& name, const std::string& key) {
        // The row holds the database's own name, so a test can tell which file it read. The
        // connection closes on return, leaving a finished file for derive to read.
        const std::string file = path(name);
        Db db(file, key);
        EXPECT_EQ(db.exec("CREATE TABLE t(a); INSERT INTO t VALUES('" + name + "')"), SQLITE_OK);
        return file;
    }
};

cipherdb::DerivedKeyPtr derive(const std::string& file, const std::string& key) {
    return cipherdb::derive_key(file.c_str(), key.data(), static_cast<int>(key.size()));
}

// The row read through an open keyed with `key` and `derived`, and the derivations the open made.
struct Opened {
    // Stays empty when the read fails, as it does under a wrong key.
    std::string row;
    int derivations;
};

// Takes over the derived key. The count runs from before the open until after the close, so a
// derivation put off until the first page is read is included.
Opened openWith(const std::string& file, const std::string& key, cipherdb::DerivedKeyPtr derived) {
    const int before = key_derivations::count();
    sqlite3* db = nullptr;
    EXPECT_EQ(cipherdb::open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(cipherdb::key(db, key.data(), static_cast<int>(key.size()), std::move(derived)), SQLITE_OK);
    sqlite3_stmt* statement = nullptr;
    std::string row;
    // Preparing already has to read the schema, so an unreadable file fails here and the step is
    // not tried.
    if (sqlite3_prepare_v2(db, "SELECT a FROM t", -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW)
        row = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    // Has to precede the close, which would otherwise fail with SQLITE_BUSY.
    sqlite3_finalize(statement);
    EXPECT_EQ(sqlite3_close(db), SQLITE_OK);
    return {row, key_derivations::count() - before};
}

TEST_F(DerivedKeyTest, AnOpenTakesTheKeyDerivedForItsPassphraseAndSalt) {
    const std::string file = makeDatabase("a.db", kKey);
    const int before = key_derivations::count();
    auto derived = derive(file, kKey);
    ASSERT_TRUE(derived);
    // The one derivation happens here, ahead of the open; the zero checked below shows that the
    // open reused its result.
    EXPECT_EQ(key_derivations::count() - before, 1);
    const Opened opened = openWith(file, kKey, std::move(derived));
    EXPECT_EQ(opened.row, "a.db");
    EXPECT_EQ(opened.derivations, 0) << "the open derived the key again";
}

TEST_F(DerivedKeyTest, AnOpenDerivesItsOwnKeyWhenTheOneHandedOverDoesNotFit) {
    struct Case {
        const char* name;
        std::string derivedFor;  // the passphrase the key was derived from
        bool replaced;           // the file was made again, with a new salt, after the derivation
    };
    // Each case breaks one half of the match: the first has the right salt and the wrong
    // passphrase, the second the right passphrase and an outdated salt.
    const Case cases[] = {
        {"another passphrase", kOtherKey, false},
        {"the file made again since", kKey, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Separate names keep the two cases apart, since both run in the same test folder.
        const std::string name = std::string(c.replaced ? "replaced" : "other") + ".db";
        std::string file = makeDatabase(name, kKey);
        auto derived = derive(file, c.derivedFor);
        ASSERT_TRUE(derived);
        if (c.replaced) {
            // The file is removed first because makeDatabase would otherwise open the old one,
            // keep its salt and fail on CREATE TABLE.
            std::filesystem::remove(file);
            file = makeDatabase(name, kKey);
        }
        const Opened opened = openWith(file, kKey, std::move(derived));
        EXPECT_EQ(opened.row, name);
        // Exactly one: the key that does not fit is passed over and the open derives its own,
        // while the row still reads correctly.
        EXPECT_EQ(opened.derivations, 1);
    }
}

TEST_F(DerivedKeyTest, FilesWithoutASaltYetGetNoDerivedKey) {
    // An unencrypted database begins with SQLite's fixed header text, so it has a full first page
    // but no salt.
    const std::string plainFile = path("plain.db");
    sqlite3* plain = nullptr;
    ASSERT_EQ(sqlite3_open(plainFile.c_str(), &plain), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(plain, "CREATE TABLE t(a)", nullptr, nullptr, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_close(plain), SQLITE_OK);
    // Twenty bytes: not empty, yet far below SQLite's smallest page size of 512.
    std::ofstream(path("short.db")) << "0123456789abcdef0123";
    std::ofstream(path("empty.db")).close();
    // A proper encrypted file, so that the empty passphrase is the sole reason for the refusal
    // below.
    const std::string encrypted = makeDatabase("encrypted.db", kKey);

    // Counted from after makeDatabase, so derivations made while creating the file do not show up
    // in the comparison.
    const int before = key_derivations::count();
    EXPECT_FALSE(derive(path("missing.db"), kKey));
    EXPECT_FALSE(derive(plainFile, kKey));
    EXPECT_FALSE(derive(path("short.db"), kKey));
    EXPECT_FALSE(derive(path("empty.db"), kKey));
    EXPECT_FALSE(derive(encrypted, ""));
    EXPECT_FALSE(cipherdb::derive_key(nullptr, kKey.data(), static_cast<int>(kKey.size())));
    // Refusals must come before the costly derivation, not after it.
    EXPECT_EQ(key_derivations::count(), before);
}

TEST_F(DerivedKeyTest, AKeyDerivedForAWrongPassphraseStillReadsNothing) {
    const std::string file = makeDatabase("w.db", kKey);
    // The argument is evaluated before openWith takes its starting count, so this derivation is
    // not part of opened.derivations. The key fits the passphrase and salt given, so the open
    // takes it without deriving again, and the pages still cannot be read with it.
    const Opened opened = openWith(file, kOtherKey, derive(file, kOtherKey));
    EXPECT_EQ(opened.row, "");
    EXPECT_EQ(opened.derivations, 0);
}

}  // namespace
}  // namespace cipherdb_test
