#pragma once

#include "parlo_tables/t_base.h"

namespace parlo::database::user {

// The key of a contact module in `user_version` ("Version_ModuleType_Group" ...); the empty text
// (logged) for a type outside 1..4.
const char* moduleStr(int moduleType);

// Table `user_version`: the last version of each contact module applied locally.
class TUserVersion final : public TBase {
public:
    static TUserVersion* getInstance();

    // -1 when the module has no row, 0 on an SQL error.
    int getModuleVersion(int moduleType);
    bool saveModuleVersion(int moduleType, int version);
    // Raises a stored version by one; false (and no row made) when there is none.
    bool addModuleVersion(int moduleType);

private:
    TUserVersion() : TBase(kUserDatabase) {}
};

}  // namespace parlo::database::user
