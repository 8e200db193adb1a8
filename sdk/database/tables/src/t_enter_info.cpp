#include "parlo_tables/t_enter_info.h"

#include "enter_record.h"
#include "field_value.h"
#include "parlo_core/function_tracer.h"
#include "parlo_core/log.h"
#include "parlo_database/sql_result.h"
#include "parlo_database/statement.h"
#include "parlo_tables/uint64.h"
#include "row_writes.h"
#include "sql_error_text.h"

namespace parlo::database::user {
namespace {

FieldRow enterRow(TBase& table, std::uint32_t enterId) {
    return FieldRow{table, "enter_info", {{"enter_id", " enterId="}}, {enterId}};
}

}  // namespace

types::EnterInfo toEnterInfo(const sqlite::SqlResult& row) {
    types::EnterInfo info;
    info.enterId = row.getUInt(0);
    info.sid = row.getWString(1);
    info.enterName = row.getWString(2);
    info.shortName = row.getWString(3);
    info.userNumber = row.getUInt(4);
    info.telephone = row.getWString(5);
    info.fax = row.getWString(6);
    info.address = row.getWString(7);
    info.postcode = row.getWString(8);
    info.website = row.getWString(9);
    info.industryId = row.getUInt(10);
    info.synopsis = row.getWString(11);
    info.openInvitation = static_cast<types::EnterOpenInvitation>(row.getInt(12));
    info.openInformation = static_cast<types::EnterOpenInformation>(row.getInt(13));
    info.state = static_cast<types::EnterState>(row.getInt(14));
    info.joinTime = row.getUInt(15);
    info.extend = row.getWString(16);
    return info;
}

namespace {

std::int32_t getInt32(TBase& table, std::uint32_t enterId, const char* column, std::int32_t defaultValue) {
    return static_cast<std::int32_t>(
        queryFieldValue(enterRow(table, enterId), column, std::int64_t{defaultValue}));
}

}  // namespace

TEnterInfo* TEnterInfo::getInstance() {
    static TEnterInfo instance;
    return &instance;
}

bool TEnterInfo::saveRow(const std::function<void(sqlite::Statement&)>& bindDetails, std::uint32_t enterId,
                         std::uint64_t updateTime, const char* failure) {
    try {
        auto statement = compileSQL(
            "insert or replace into enter_info(enter_id, sid, enter_name, short_name, user_id, telephone, fax, "
            "address, postcode, website, industryId, synopsis, open_invitation, open_information, state, join_time, "
            "extend, update_time, version, download_time)values(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, "
            "?13, ?14, ?15, ?16, ?17, ?18,(select version from enter_info where enter_id=?1),(select download_time "
            "from enter_info where enter_id=?1))");
        bindDetails(*statement);
        statement->bind(18, common::Uint64(updateTime).bound());
        if (statement->execDML() > 0) return true;
        PARLO_LOGE << failure << " info.enterId=" << enterId << ",";
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ",";
    }
    return false;
}

bool TEnterInfo::save(const EnterRecord& record, std::uint64_t updateTime) {
    return saveRow(
        [&record](sqlite::Statement& statement) {
            statement.bind(1, static_cast<unsigned int>(record.enterId));
            statement.bind(2, record.sid);
            statement.bind(3, record.enterName);
            statement.bind(4, record.shortName);
            statement.bind(5, static_cast<unsigned int>(record.userNumber));
            statement.bind(6, record.telephone);
            statement.bind(7, record.fax);
            statement.bind(8, record.address);
            statement.bind(9, record.postcode);
            statement.bind(10, record.website);
            statement.bind(11, static_cast<unsigned int>(record.industryId));
            statement.bind(12, record.synopsis);
            statement.bind(13, static_cast<unsigned int>(record.openInvitation));
            statement.bind(14, static_cast<unsigned int>(record.openInformation));
            statement.bind(15, static_cast<unsigned int>(record.state));
            statement.bind(16, record.joinTime);
            statement.bind(17, record.extend);
        },
        record.enterId, updateTime, "exec row number is 0.");
}

bool TEnterInfo::save(const enterprise_rpc::EnterInfo& info, std::uint64_t updateTime) {
    return saveRow(
        [&info](sqlite::Statement& statement) {
            statement.bind(1, info.enterId);
            statement.bind(2, info.sid);
            statement.bind(3, info.enterName);
            statement.bind(4, info.shortName);
            statement.bind(5, info.userNumber);
            statement.bind(6, info.telephone);
            statement.bind(7, info.fax);
            statement.bind(8, info.address);
            statement.bind(9, info.postcode);
            statement.bind(10, info.website);
            statement.bind(11, info.industryId);
            statement.bind(12, info.synopsis);
            statement.bind(13, static_cast<int>(info.openInvitation));
            statement.bind(14, static_cast<int>(info.openInformation));
            statement.bind(15, static_cast<int>(info.state));
            statement.bind(16, info.joinTime);
            statement.bind(17, info.extend);
        },
        static_cast<std::uint32_t>(info.enterId), updateTime, "exec row number is 0");
}

bool TEnterInfo::insertEnter(std::uint32_t enterId) {
    try {
        auto statement = compileCachedSQL("insert or ignore into enter_info(enter_id, enter_name) values(?1, ?2)");
        statement->bind(1, static_cast<unsigned int>(enterId));
        statement->bind(2, std::to_string(enterId));
        statement->execDML();
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ",";
        return false;
    }
}

int TEnterInfo::remove(std::uint32_t enterId) {
    const std::string keys = " enterId=" + std::to_string(enterId) + ",";
    PARLO_LOGI << keys;
    const RowLine none{log::error, "delete enter_info failed. ", ""};
    return removeRows(
        *this, "delete from enter_info where enter_id=?;",
        [&](sqlite::Statement& statement) { statement.bind(1, static_cast<unsigned int>(enterId)); },
        {PARLO_FUNCTION_NAME(), keys}, &none);
}

bool TEnterInfo::clear() {
    PARLO_FUNCTION_TRACER();
    try {
        const int deleted = compileSQL("delete from enter_info")->execDML();
        PARLO_LOGI << " deleteRows=" << deleted;
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TEnterInfo::isEnterExsits(std::uint32_t enterId) {
    try {
        auto statement = compileSQL("select enter_id from enter_info where enter_id=?");
        statement->bind(1, static_cast<unsigned int>(enterId));
        return !statement->query()->eof();
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ",";
        return false;
    }
}

bool TEnterInfo::getNeedUpdateEnters(std::list<std::uint32_t>& enterIds) {
    try {
        auto statement = compileSQL("select enter_id from enter_info where update_time=0");
        for (auto row = statement->query(); !row->eof(); row->nextRow()) enterIds.push_back(row->getUInt(0));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TEnterInfo::queryInfo(std::uint32_t enterId, types::EnterInfo& info, std::uint64_t& updateTime) {
    try {
        auto statement = compileSQL("select * from enter_info where enter_id=?");
        statement->bind(1, static_cast<unsigned int>(enterId));
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGE << " enterId=" << enterId << ","
                       << " not exists";
            return false;
        }
        info = toEnterInfo(*row);
        updateTime = static_cast<std::uint64_t>(row->getInt64(18));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ",";
        return false;
    }
}

std::shared_ptr<enterprise_rpc::EnterInfo> TEnterInfo::queyInfo(std::uint32_t enterId) {
    try {
        auto statement = compileSQL("select * from enter_info where enter_id=?;");
        statement->bind(1, static_cast<unsigned int>(enterId));
        auto row = statement->query();
        if (row->eof()) {
            PARLO_LOGW << " enterId=" << enterId << ","
                       << " not exists!!";
            return nullptr;
        }
        auto info = std::make_shared<enterprise_rpc::EnterInfo>();
        info->enterId = static_cast<std::int32_t>(enterId);
        info->__set_sid(row->getString(1));
        info->__set_enterName(row->getString(2));
        info->__set_shortName(row->getString(3));
        info->__set_userNumber(row->getInt(4));
        info->__set_telephone(row->getString(5));
        info->__set_fax(row->getString(6));
        info->__set_address(row->getString(7));
        info->__set_postcode(row->getString(8));
        info->__set_website(row->getString(9));
        info->__set_industryId(row->getInt(10));
        info->__set_synopsis(row->getString(11));
        info->__set_openInvitation(static_cast<decltype(info->openInvitation)>(row->getInt(12)));
        info->__set_openInformation(static_cast<decltype(info->openInformation)>(row->getInt(13)));
        info->__set_state(static_cast<decltype(info->state)>(row->getInt(14)));
        info->__set_joinTime(row->getInt(15));
        info->__set_extend(row->getString(16));
        return info;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e << " enterId=" << enterId << ",";
        return nullptr;
    }
}

bool TEnterInfo::queryInfos(std::list<types::EnterInfo>& infos) {
    try {
        auto row = compileSQL("select * from enter_info;")->query();
        if (row->eof()) PARLO_LOGW << " no record!!";
        for (; !row->eof(); row->nextRow()) infos.push_back(toEnterInfo(*row));
        return true;
    } catch (const sqlite::SqlException& e) {
        PARLO_LOGE << e;
        return false;
    }
}

bool TEnterInfo::setSid(std::uint32_t enterId, const std::string& value) {
    return updateFieldValue(enterRow(*this, enterId), "sid", value);
}
std::string TEnterInfo::getSid(std::uint32_t enterId, const char* defaultValue) {
    return queryFieldValue(enterRow(*this, enterId), "sid", defaultValue);
}
bool TEnterInfo::setEnterName(std::uint32_t enterId, const std::string& value) {
    return updateFieldValue(enterRow(*this, enterId), "enter_name", value);
}
std::string TEnterInfo::getEnterName(std::uint32_t enterId, const char* defaultValue) {
    return queryFieldValue(enterRow(*this, enterId), "enter_name", defaultValue);
}
bool TEnterInfo::setShortName(std::uint32_t enterId, const std::string& value) {
    return updateFieldValue(enterRow(*this, enterId), "short_name", value);
}
std::string TEnterInfo::getShortName(std::uint32_t enterId, const char* defaultValue) {
    return queryFieldValue(enterRow(*this, enterId), "short_name", defaultValue);
}
bool TEnterInfo::setUserId(std::uint32_t enterId, std::uint32_t value) {
    return updateFieldValue(enterRow(*this, enterId), "user_id", value);
}
std::uint32_t TEnterInfo::getUserId(std::uint32_t enterId, std::uint32_t defaultValue) {
    return static_cast<std::uint32_t>(
        queryFieldValue(enterRow(*this, enterId), "user_id", std::int64_t{defaultValue}));
}
bool TEnterInfo::setTelephone(std::uint32_t enterId, const std::string& value) {
    return updateFieldValue(enterRow(*this, enterId), "telephone", value);
}
std::string TEnterInfo::getTelephone(std::uint32_t enterId, const char* defaultValue) {
    return queryFieldValue(enterRow(*this, enterId), "telephone", defaultValue);
}
bool TEnterInfo::setFax(std::uint32_t enterId, const std::string& value) {
    return updateFieldValue(enterRow(*this, enterId), "fax", value);
}
std::string TEnterInfo::getFax(std::uint32_t enterId, const char* defaultValue) {
    return queryFieldValue(enterRow(*this, enterId), "fax", defaultValue);
}
bool TEnterInfo::setAddress(std::uint32_t enterId, const std::string& value) {
    return updateFieldValue(enterRow(*this, enterId), "address", value);
}
std::string TEnterInfo::getAddress(std::uint32_t enterId, const char* defaultValue) {
    return queryFieldValue(enterRow(*this, enterId), "address", defaultValue);
}
bool TEnterInfo::setPostcode(std::uint32_t enterId, const std::string& value) {
    return updateFieldValue(enterRow(*this, enterId), "postcode", value);
}
std::string TEnterInfo::getPostcode(std::uint32_t enterId, const char* defaultValue) {
    return queryFieldValue(enterRow(*this, enterId), "postcode", defaultValue);
}
bool TEnterInfo::setWebsite(std::uint32_t enterId, const std::string& value) {
    return updateFieldValue(enterRow(*this, enterId), "website", value);
}
std::string TEnterInfo::getWebsite(std::uint32_t enterId, const char* defaultValue) {
    return queryFieldValue(enterRow(*this, enterId), "website", defaultValue);
}
bool TEnterInfo::setIndustryId(std::uint32_t enterId, std::int32_t value) {
    return updateFieldValue(enterRow(*this, enterId), "industryId", value);
}
std::int32_t TEnterInfo::getIndustryId(std::uint32_t enterId, std::int32_t defaultValue) {
    return getInt32(*this, enterId, "industryId", defaultValue);
}
bool TEnterInfo::setSynopsis(std::uint32_t enterId, const std::string& value) {
    return updateFieldValue(enterRow(*this, enterId), "synopsis", value);
}
std::string TEnterInfo::getSynopsis(std::uint32_t enterId, const char* defaultValue) {
    return queryFieldValue(enterRow(*this, enterId), "synopsis", defaultValue);
}
bool TEnterInfo::setOpenInvitation(std::uint32_t enterId, std::int32_t value) {
    return updateFieldValue(enterRow(*this, enterId), "open_invitation", value);
}
std::int32_t TEnterInfo::getOpenInvitation(std::uint32_t enterId) {
    return getInt32(*this, enterId, "open_invitation", -1);
}
bool TEnterInfo::setOpenInformation(std::uint32_t enterId, std::int32_t value) {
    return updateFieldValue(enterRow(*this, enterId), "open_information", value);
}
std::int32_t TEnterInfo::getOpenInformation(std::uint32_t enterId) {
    return getInt32(*this, enterId, "open_information", -1);
}
bool TEnterInfo::setState(std::uint32_t enterId, std::int32_t value) {
    return updateFieldValue(enterRow(*this, enterId), "state", value);
}
std::int32_t TEnterInfo::getState(std::uint32_t enterId) {
    return getInt32(*this, enterId, "state", -1);
}
bool TEnterInfo::setExtend(std::uint32_t enterId, const std::string& value) {
    return updateFieldValue(enterRow(*this, enterId), "extend", value);
}
std::string TEnterInfo::getExtend(std::uint32_t enterId, const char* defaultValue) {
    return queryFieldValue(enterRow(*this, enterId), "extend", defaultValue);
}
bool TEnterInfo::setVersion(std::uint32_t enterId, std::int32_t value) {
    return updateFieldValue(enterRow(*this, enterId), "version", value);
}
std::int32_t TEnterInfo::getVersion(std::uint32_t enterId, std::int32_t defaultValue) {
    return getInt32(*this, enterId, "version", defaultValue);
}
bool TEnterInfo::setUpdateTime(std::uint32_t enterId, std::uint64_t value) {
    return updateFieldValue(enterRow(*this, enterId), "update_time", value);
}
std::uint64_t TEnterInfo::getUpdateTime(std::uint32_t enterId, std::uint64_t defaultValue) {
    return static_cast<std::uint64_t>(
        queryFieldValue(enterRow(*this, enterId), "update_time", common::Uint64(defaultValue).bound()));
}
bool TEnterInfo::setDownloadTime(std::uint32_t enterId, std::uint64_t value) {
    return updateFieldValue(enterRow(*this, enterId), "download_time", value);
}
std::uint64_t TEnterInfo::getDownloadTime(std::uint32_t enterId, std::uint64_t defaultValue) {
    return static_cast<std::uint64_t>(
        queryFieldValue(enterRow(*this, enterId), "download_time", common::Uint64(defaultValue).bound()));
}

}  // namespace parlo::database::user
