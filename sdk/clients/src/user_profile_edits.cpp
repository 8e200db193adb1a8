#include "parlo_clients/user_profile_edits.h"

#include <cstdint>
#include <functional>
#include <vector>

#include "parlo_base/account_mgr.h"
#include "parlo_tables/auto_transaction.h"
#include "parlo_tables/db_user.h"
#include "parlo_tables/t_user_info.h"

namespace parlo::service {

using common::Utils;
using database::AutoTransaction;
using database::user::DBUser;
using database::user::TUserInfo;
using manager::accountMgr;

namespace user {

void EditAvatar::handleDB() {
    const auto uid = static_cast<std::uint32_t>(accountMgr.getUserId());
    if (uid == 0) {
        PARLO_LOG_AS(log::error, functionName("handleDB")) << "Login id is 0.";
        return;
    }
    const std::string& avatar = stored<0>();
    AutoTransaction transaction(DBUser::getInstance());
    auto* users = TUserInfo::getInstance();
    if (!users->setAvatar(uid, avatar)) {
        PARLO_LOG_AS(log::error, functionName("handleDB"))
            << "setAvatar fail. uid=" << uid << ", this->avatar=" << avatar << ",";
        return;
    }
    const auto now = Utils::getNowMilliseconds();
    if (!users->setUpdateTime(uid, now))
        PARLO_LOG_AS(log::error, functionName("handleDB"))
            << "setUpdateTime fail. uid=" << uid << ", update_time=" << now << ",";
}

void EditUserInfo::handleDB() {
    const rpc::UserEditInfo& info = stored<0>();
    const auto number = static_cast<std::uint32_t>(info.userNumber);
    AutoTransaction transaction(DBUser::getInstance());
    auto* users = TUserInfo::getInstance();
    if (!users->isUserExsits(number)) {
        PARLO_LOG_AS(log::error, functionName("handleDB")) << number << "user non-exsitt";
        return;
    }
    struct Step {
        bool present;
        const char* setter;
        const char* field;
        std::string value;  // as the failure line shows it
        std::function<bool()> write;
    };
    const std::vector<Step> steps = {
        {true, "setNickName", "nickName", info.nickName,
         [&] { return users->setNickName(number, info.nickName); }},
        {info.__isset.personalSignature, "setPersonalSignature", "personalSignature", info.personalSignature,
         [&] { return users->setPersonalSignature(number, info.personalSignature); }},
        {info.__isset.sex, "setSex", "sex", std::to_string(static_cast<int>(info.sex)),
         [&] { return users->setSex(number, static_cast<std::int32_t>(info.sex)); }},
        {info.__isset.homeTelephone, "setHomeTelephone", "homeTelephone", info.homeTelephone,
         [&] { return users->setHomeTelephone(number, info.homeTelephone); }},
        {info.__isset.birthday, "setBirthday", "birthday", info.birthday,
         [&] { return users->setBirthday(number, info.birthday); }},
        {info.__isset.personalIntro, "setPersonalIntro", "personalIntro", info.personalIntro,
         [&] { return users->setPersonalIntro(number, info.personalIntro); }},
    };
    for (const auto& step : steps) {
        if (!step.present || step.write()) continue;
        PARLO_LOG_AS(log::error, functionName("handleDB"))
            << step.setter << " fail. userNumber=" << number << ", this->userEditInfo." << step.field << "="
            << step.value << ",";
        transaction.rollback();
        return;
    }
}

}  // namespace user

template class ServiceRequest<user::rows::EditAvatar>;
template class ServiceRequest<user::rows::EditUserInfo>;

}  // namespace parlo::service
