#include "contact_event_support.h"
#include "parlo_tables/contact_rpc.h"
#include "parlo_tables/t_group_info.h"

namespace parlo::manager::sync {

using database::user::TGroupInfo;

bool saveGroupPlaceholder(std::uint32_t groupNumber) {
    database::user::group_rpc::GroupInfo card;
    card.groupNumber = static_cast<std::int32_t>(groupNumber);
    return TGroupInfo::getInstance()->save(card, 0);
}

bool isGroupPlaceholder(std::uint32_t groupNumber) {
    return TGroupInfo::getInstance()->getUpdateTime(groupNumber, -1) == 0;
}

}  // namespace parlo::manager::sync
