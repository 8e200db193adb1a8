#pragma once

#include "parlo_storage/db_base.h"

namespace parlo::database::message {

// The user's message database ("m_..." in the user's database folder).
class DBMessage final : public DBBase {
public:
    // The process's message database, made on the first call.
    static DBMessage* getInstance();

private:
    DBMessage() : DBBase("m_", "msg_") {}
    bool openStore(const std::string& path, const std::string& passphrase) override;
    void closeStore() override;
};

}  // namespace parlo::database::message
