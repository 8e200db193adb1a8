#include "parlo_tables/t_user_version.h"

#include "parlo_core/log.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "sql_error_text.h"

namespace parlo::database::user {

const char* moduleStr(int moduleType) {
    switch (moduleType) {
        case 1:
            return "Version_ModuleType_Enterprise";
        case 2:
            return "Version_ModuleType_Group";
        case 3:
            return "Version_ModuleType_Friend";
        case 4:
            return "Version_ModuleType_User";
        default:
            PARLO_LOGF << "value " << moduleType << " unknown!!!!";
            return "";
    }
}

TUserVersion* TUserVersion::getInstance() {
    static TUserVersion instance;
    return &instance;
}

int TUserVersion::getModuleVersion(int moduleType) {
    const char* name = moduleStr(moduleType);
    try {
        auto statement = compileSQL("select module_version from user_version where module_name=?");
        statement->bind(1, name);
        auto row = statement->query();
        if (!row->eof()) return row->getInt(0);
        PARLO_LOGW << " moduleName=" << name << ","
                   << " not exisits!!";
        return -1;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " moduleName=" << name << ",";
        return 0;
    }
}

bool TUserVersion::saveModuleVersion(int moduleType, int version) {
    const char* name = moduleStr(moduleType);
    PARLO_LOGI << " moduleName=" << name << ","
               << " version=" << version << ",";
    try {
        auto statement = compileCachedSQL("replace into user_version values(?, ?)");
        statement->bind(1, name);
        statement->bind(2, version);
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << "save module version failed. "
                   << " moduleName=" << name << ","
                   << " version=" << version << ",";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " moduleName=" << name << ","
                   << " version=" << version << ",";
    }
    return false;
}

bool TUserVersion::addModuleVersion(int moduleType) {
    const char* name = moduleStr(moduleType);
    try {
        auto statement =
            compileSQL("update user_version set module_version=module_version+1 where module_name=?");
        statement->bind(1, name);
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << " moduleName=" << name << ","
                   << " not exisits!!";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " moduleName=" << name << ",";
    }
    return false;
}

}  // namespace parlo::database::user
