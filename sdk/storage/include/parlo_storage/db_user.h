#pragma once

#include "parlo_storage/db_base.h"

namespace parlo::database::user {

// The user's contacts database ("u_..." in the user's database folder).
class DBUser final : public DBBase {
public:
    // The process's contacts database, made on the first call.
    static DBUser* getInstance();

private:
    DBUser() : DBBase("u_", "user_") {}
    bool openStore(const std::string& path, const std::string& passphrase) override;
    void closeStore() override;
};

}  // namespace parlo::database::user
