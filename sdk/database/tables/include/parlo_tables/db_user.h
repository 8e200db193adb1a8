#pragma once

#include "parlo_tables/db_base.h"

namespace parlo::database::user {

// The user's contacts database ("u_..." in the user's database folder). Until its schema joins it
// holds its settings table only.
class DBUser final : public DBBase {
public:
    static DBUser* getInstance();

    std::vector<std::string> getCreateSqls() const override { return {}; }
    int getCurrentVersion() const override { return 10000; }
    bool onDatabaseUpdate(int, int) override { return false; }
    void prepareHookStatements() override {}
    void releaseHookStatements() override {}

private:
    DBUser() : DBBase("u_", "user_") {}
};

}  // namespace parlo::database::user
