// The two databases before the database layer joins them: they take the user and the file they
// are given and keep nothing on disk, so logins, logouts and shutdown run their full sequence.
#include "parlo_storage/db_message.h"
#include "parlo_storage/db_user.h"

namespace parlo::database {

message::DBMessage* message::DBMessage::getInstance() {
    static DBMessage instance;
    return &instance;
}
bool message::DBMessage::openStore(const std::string&, const std::string&) {
    return true;
}
void message::DBMessage::closeStore() {}

user::DBUser* user::DBUser::getInstance() {
    static DBUser instance;
    return &instance;
}
bool user::DBUser::openStore(const std::string&, const std::string&) {
    return true;
}
void user::DBUser::closeStore() {}

}  // namespace parlo::database
