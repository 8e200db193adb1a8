// Linked in place of the databases the SDK library carries.
#include "fake_databases.h"

#include "parlo_storage/db_message.h"
#include "parlo_storage/db_user.h"

namespace sdk_managers_test {

FakeDatabases& fakeDatabases() {
    static FakeDatabases instance;
    return instance;
}

namespace {

bool open(const std::string& prefix, const std::string& path) {
    fakeDatabases().events.push_back("open " + path);
    return fakeDatabases().failingPrefixes.count(prefix) == 0;
}

void close(const std::string& prefix) {
    fakeDatabases().events.push_back("close " + prefix);
    if (fakeDatabases().onClose) fakeDatabases().onClose(prefix);
}

}  // namespace
}  // namespace sdk_managers_test

namespace parlo::database {

message::DBMessage* message::DBMessage::getInstance() {
    static DBMessage instance;
    return &instance;
}
bool message::DBMessage::openStore(const std::string& path, const std::string&) {
    return sdk_managers_test::open("m_", path);
}
void message::DBMessage::closeStore() {
    sdk_managers_test::close("m_");
}

user::DBUser* user::DBUser::getInstance() {
    static DBUser instance;
    return &instance;
}
bool user::DBUser::openStore(const std::string& path, const std::string&) {
    return sdk_managers_test::open("u_", path);
}
void user::DBUser::closeStore() {
    sdk_managers_test::close("u_");
}

}  // namespace parlo::database
