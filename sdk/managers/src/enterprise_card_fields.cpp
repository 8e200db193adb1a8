/*
 * Supplies one shared table that pairs each optional field of a member card with a presence test,
 * a TEnterUserInfo setter and a loggable value. saveEnterUserInfo walks the rows in table order,
 * while a change record reaches them by index through recordCardFields and applies them in another
 * order. Row positions are therefore part of the contract: a row inserted or moved here shifts the
 * indexes used there. The rows hold no card data; the ids and the card come in with each call.
 */
#include "enterprise_card_fields.h"

#include "parlo_tables/t_enter_user_info.h"

namespace parlo::manager::enterprise_detail {

using database::user::TEnterUserInfo;

const std::vector<CardField>& cardFields() {
    using Card = enterprise_rpc::EnterUserInfo;
    // Built once on the first call, even with concurrent callers, and constant afterwards, so
    // callers may keep pointers to its rows.
    static const std::vector<CardField> fields = {
        {"set email fail.", " info.email=", false, [](const Card& c) { return c.__isset.email; },
         [](std::uint32_t e, std::uint32_t u, const Card& c) {
             return TEnterUserInfo::getInstance()->setEmail(e, u, c.email);
         },
         [](const Card& c) { return std::to_string(c.email.size()); }},
        {nullptr, " info.extend=", false, [](const Card& c) { return c.__isset.extend; },
         [](std::uint32_t e, std::uint32_t u, const Card& c) {
             // The null failure text in this row makes saveEnterUserInfo print an empty prefix;
             // streaming the null pointer itself would be undefined behaviour.
             return TEnterUserInfo::getInstance()->setExtend(e, u, c.extend);
         },
         [](const Card& c) { return c.extend; }},
        {"set fax fail.", " info.fax=", false, [](const Card& c) { return c.__isset.fax; },
         [](std::uint32_t e, std::uint32_t u, const Card& c) {
             return TEnterUserInfo::getInstance()->setFax(e, u, c.fax);
         },
         [](const Card& c) { return std::to_string(c.fax.size()); }},
        {"set identity fail.", " (int)info.identity=", true, [](const Card& c) { return c.__isset.identity; },
         [](std::uint32_t e, std::uint32_t u, const Card& c) {
             // Marked minusOneAbsent: a change record carrying identity -1 yields the value "-1"
             // below and is skipped, while saveEnterUserInfo does not look at the flag and writes
             // -1 as given.
             return TEnterUserInfo::getInstance()->setIdentity(e, u, static_cast<std::int32_t>(c.identity));
         },
         [](const Card& c) { return std::to_string(static_cast<int>(c.identity)); }},
        {"set mobile fail.", " info.mobile=", false, [](const Card& c) { return c.__isset.mobile; },
         [](std::uint32_t e, std::uint32_t u, const Card& c) {
             return TEnterUserInfo::getInstance()->setMobile(e, u, c.mobile);
         },
         [](const Card& c) { return std::to_string(c.mobile.size()); }},
        {"set officePhone fail.", " info.officePhone=", false,
         [](const Card& c) { return c.__isset.officePhone; },
         [](std::uint32_t e, std::uint32_t u, const Card& c) {
             return TEnterUserInfo::getInstance()->setOfficePhone(e, u, c.officePhone);
         },
         [](const Card& c) { return std::to_string(c.officePhone.size()); }},
        {"set officePhoneExt fail.", " info.officePhoneExt=", false,
         [](const Card& c) { return c.__isset.officePhoneExt; },
         [](std::uint32_t e, std::uint32_t u, const Card& c) {
             return TEnterUserInfo::getInstance()->setOfficePhoneExt(e, u, c.officePhoneExt);
         },
         [](const Card& c) { return std::to_string(c.officePhoneExt.size()); }},
        {"set realName fail.", " info.realName=", false, [](const Card& c) { return c.__isset.realName; },
         [](std::uint32_t e, std::uint32_t u, const Card& c) {
             return TEnterUserInfo::getInstance()->setRealName(e, u, c.realName);
         },
         [](const Card& c) { return c.realName; }},
        {"set staffid fail.", " info.staffid=", false, [](const Card& c) { return c.__isset.staffid; },
         [](std::uint32_t e, std::uint32_t u, const Card& c) {
             return TEnterUserInfo::getInstance()->setStaffid(e, u, c.staffid);
         },
         [](const Card& c) { return c.staffid; }},
        {"set state fail.", " info.state=", true, [](const Card& c) { return c.__isset.state; },
         [](std::uint32_t e, std::uint32_t u, const Card& c) {
             // state follows the same -1 rule as identity, so its value must stay a plain decimal
             // number for the comparison with "-1" to match.
             return TEnterUserInfo::getInstance()->setState(e, u, static_cast<std::int32_t>(c.state));
         },
         [](const Card& c) { return std::to_string(static_cast<int>(c.state)); }},
    };
    return fields;
}

}  // namespace parlo::manager::enterprise_detail
