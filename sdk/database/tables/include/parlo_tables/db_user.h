#pragma once

#include <array>
#include <cstddef>

#include "parlo_tables/db_base.h"

namespace parlo::database::user {

struct FullTextSource;

// The user's contacts database ("u_..." in the user's database folder): users, friends and friend
// groups, groups and their members, enterprises, departments, department members, member cards and
// the version bookkeeping of the contact sync. Its pre-update hook keeps seven contentless
// full-text tables in step with their source tables, adding the pinyin spelling and initials of
// names.
class DBUser final : public DBBase {
public:
    static constexpr int kVersion = 10000;
    static constexpr std::size_t kSpellingSize = 512;
    static constexpr std::size_t kInitialsSize = 128;

    static DBUser* getInstance();

    void onPreUpdate(sqlite::IHookApi& api, int op, const char* table, std::int64_t oldRowid,
                     std::int64_t newRowid) override;
    std::vector<std::string> getCreateSqls() const override;
    int getCurrentVersion() const override { return kVersion; }
    bool onDatabaseUpdate(int oldVersion, int newVersion) override;
    void prepareHookStatements() override;
    void releaseHookStatements() override;

private:
    struct HookStatements {
        std::shared_ptr<sqlite::Statement> insert;
        std::shared_ptr<sqlite::Statement> remove;
    };

    DBUser();
    void feedFullText(const FullTextSource& source, HookStatements& statements, sqlite::IHookApi& api, int op,
                      std::int64_t oldRowid, std::int64_t newRowid);
    void bindRow(sqlite::Statement& statement, const FullTextSource& source, std::int64_t rowid,
                 const std::vector<std::string>& values);
    void spell(const std::string& name);

    std::vector<HookStatements> hookStatements_;
    std::array<char, kSpellingSize> spelling_{};
    std::array<char, kInitialsSize> initials_{};
};

}  // namespace parlo::database::user
