/*
 * Declares the row record and the table class through which the user's enterprises are stored,
 * listed and changed one column at a time. An enterprise enters either whole through a save or as
 * a placeholder that waits for its details, and update_time tells the two states apart. The
 * download time and version are tracked separately, so refreshing the details does not count as
 * downloading the organisation. Statements are prepared through the base class, which throws when
 * the contacts database is not open.
 */
#pragma once

#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "parlo/types/enterprise.h"
#include "parlo_tables/contact_rpc.h"
#include "parlo_tables/t_base.h"

namespace parlo::database::user {

// An enterprise as the enterprise-created event and the create-enterprise request deliver it.
struct EnterRecord {
    // The defaults mean a field the sender leaves out is zero or empty text; the record has no
    // mark for "not given".
    std::uint32_t enterId = 0;
    std::string sid;
    std::string enterName;
    std::string shortName;
    std::uint32_t userNumber = 0;
    std::string telephone;
    std::string fax;
    std::string address;
    std::string postcode;
    std::string website;
    std::uint32_t industryId = 0;
    std::string synopsis;
    std::uint32_t openInvitation = 0;
    std::uint32_t openInformation = 0;
    std::uint32_t state = 0;
    // The table class has no accessor for this column alone, so it is written as part of a whole
    // save.
    std::int64_t joinTime = 0;
    std::string extend;
};

// Table `enter_info`: the user's enterprises. update_time 0: the details must be fetched;
// download_time 0: the organisation was never downloaded completely.
class TEnterInfo final : public TBase {
public:
    static TEnterInfo* getInstance();

    // Both keep a stored enterprise's version and download_time (NULL for a new one).
    bool save(const EnterRecord& record, std::uint64_t updateTime);
    bool save(const enterprise_rpc::EnterInfo& info, std::uint64_t updateTime);
    // A placeholder named after its id, to be fetched; a stored enterprise is left alone.
    bool insertEnter(std::uint32_t enterId);
    // 0 deleted, 2 no row, 1 SQL error.
    int remove(std::uint32_t enterId);
    bool clear();
    // A placeholder counts as stored too, so true does not mean that the details have been
    // fetched.
    bool isEnterExsits(std::uint32_t enterId);
    // Placeholders from insertEnter turn up here until a save or setUpdateTime gives them a time
    // other than 0.
    bool getNeedUpdateEnters(std::list<std::uint32_t>& enterIds);
    // The update time comes back separately from the details, so a caller can see from a 0 that
    // they still have to be fetched.
    bool queryInfo(std::uint32_t enterId, types::EnterInfo& info, std::uint64_t& updateTime);
    std::shared_ptr<enterprise_rpc::EnterInfo> queyInfo(std::uint32_t enterId);
    bool queryInfos(std::list<types::EnterInfo>& infos);

    bool setSid(std::uint32_t enterId, const std::string& value);
    std::string getSid(std::uint32_t enterId, const char* defaultValue);
    bool setEnterName(std::uint32_t enterId, const std::string& value);
    std::string getEnterName(std::uint32_t enterId, const char* defaultValue);
    bool setShortName(std::uint32_t enterId, const std::string& value);
    std::string getShortName(std::uint32_t enterId, const char* defaultValue);
    bool setUserId(std::uint32_t enterId, std::uint32_t value);
    std::uint32_t getUserId(std::uint32_t enterId, std::uint32_t defaultValue);
    bool setTelephone(std::uint32_t enterId, const std::string& value);
    std::string getTelephone(std::uint32_t enterId, const char* defaultValue);
    bool setFax(std::uint32_t enterId, const std::string& value);
    std::string getFax(std::uint32_t enterId, const char* defaultValue);
    bool setAddress(std::uint32_t enterId, const std::string& value);
    std::string getAddress(std::uint32_t enterId, const char* defaultValue);
    bool setPostcode(std::uint32_t enterId, const std::string& value);
    std::string getPostcode(std::uint32_t enterId, const char* defaultValue);
    bool setWebsite(std::uint32_t enterId, const std::string& value);
    std::string getWebsite(std::uint32_t enterId, const char* defaultValue);
    bool setIndustryId(std::uint32_t enterId, std::int32_t value);
    std::int32_t getIndustryId(std::uint32_t enterId, std::int32_t defaultValue);
    bool setSynopsis(std::uint32_t enterId, const std::string& value);
    std::string getSynopsis(std::uint32_t enterId, const char* defaultValue);
    // The three getters without a default give -1 for an enterprise that is not stored.
    bool setOpenInvitation(std::uint32_t enterId, std::int32_t value);
    // The -1 marks a missing row only as long as no stored value is -1 itself.
    std::int32_t getOpenInvitation(std::uint32_t enterId);
    bool setOpenInformation(std::uint32_t enterId, std::int32_t value);
    std::int32_t getOpenInformation(std::uint32_t enterId);
    bool setState(std::uint32_t enterId, std::int32_t value);
    std::int32_t getState(std::uint32_t enterId);
    bool setExtend(std::uint32_t enterId, const std::string& value);
    std::string getExtend(std::uint32_t enterId, const char* defaultValue);
    // Both saves keep the stored version, so moving it forward takes this call of its own.
    bool setVersion(std::uint32_t enterId, std::int32_t value);
    std::int32_t getVersion(std::uint32_t enterId, std::int32_t defaultValue);
    bool setUpdateTime(std::uint32_t enterId, std::uint64_t value);
    // With a default of 0, an enterprise that is not stored looks the same as one whose details
    // must be fetched.
    std::uint64_t getUpdateTime(std::uint32_t enterId, std::uint64_t defaultValue);
    bool setDownloadTime(std::uint32_t enterId, std::uint64_t value);
    std::uint64_t getDownloadTime(std::uint32_t enterId, std::uint64_t defaultValue);

private:
    TEnterInfo() : TBase(kUserDatabase) {}
    // The two saves start from different types, so the callback binds the details of its own
    // source, while the id and time are passed the same way for either.
    bool saveRow(const std::function<void(sqlite::Statement&)>& bindDetails, std::uint32_t enterId,
                 std::uint64_t updateTime, const char* failure);
};

}  // namespace parlo::database::user
