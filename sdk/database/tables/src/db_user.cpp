#include "parlo_tables/db_user.h"

namespace parlo::database::user {

DBUser* DBUser::getInstance() {
    static DBUser instance;
    return &instance;
}

}  // namespace parlo::database::user
