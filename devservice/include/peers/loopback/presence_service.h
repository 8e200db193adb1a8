#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "peers/loopback/group_store.h"
#include "peers/loopback/lc_service.h"
#include "peers/loopback/service_store.h"

// Presence over the long connection, from the logged-in links: each has a device kind and a
// status (its login's, then the own-status request's, 18). A user's presence word packs the
// status of device kinds 1, 2 and 4 into bits 0-3, 4-7 and 8-11 (0: not signed in).
// - A login, a status change and the end of a link push the user's word (82, the pair user and
//   word) to the user's other links and to the links of the user's friends and group co-members;
// - the presence query (49) answers the pairs of the asked users, the device status (24) the
//   user's own devices;
// - a login of a device kind that is signed in already on another link kicks that link out: it
//   gets the kick-out notice (83, `kSignedInElsewhere`) and is closed. A client's own kick-out
//   request (83) does the same to its user's links of the named kinds.
namespace loopback {

inline constexpr std::uint32_t kSignedInElsewhere = 1;
inline constexpr std::uint32_t kKickedByOwnDevice = 3;

// The presence word of the given logins of one user.
std::uint32_t presence_word(const std::vector<LcLogin>& logins, std::uint32_t user);

void install_presence_service(LongConnectionService& service, std::shared_ptr<ServiceStore> store,
                              std::shared_ptr<GroupStore> groups);

}  // namespace loopback
