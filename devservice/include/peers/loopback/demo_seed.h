#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "peers/loopback/service_store.h"

// The demo enterprise the program fills an empty store with, so that a newcomer's client has
// something to sign in to: "示例科技有限公司" with three departments, twelve members (login names
// are their mobile numbers of the reserved 100-0000-xxxx form), two groups, friendships among four
// members, a few past messages in two conversations and one business-notice type with two
// notices for the first member.
namespace loopback {

struct DemoAccount {
    std::string account;  // the login name
    std::string password;
    std::uint32_t user_id = 0;
    std::string name;
};

struct SeedResult {
    enum class Status { seeded, already_seeded, failed } status = Status::failed;
    std::vector<DemoAccount> accounts;  // with their passwords; only when seeded
};

// A fresh random text of `length` letters and digits (from the system's random source).
std::string random_secret(std::size_t length);

// The avatar address of a seeded member (user number, name); empty for none.
using AvatarOf = std::function<std::string(std::uint32_t, const std::string&)>;

// Seeds a store that holds no sign-in account, in one transaction; a store that holds one is left
// as it is. `new_secret(length)` makes the passwords, tokens and keys; `avatar_of`, asked once
// per member while seeding, the avatar every record of that member names.
SeedResult seed_demo(ServiceStore& store, const std::function<std::string(std::size_t)>& new_secret,
                     const AvatarOf& avatar_of = {});

// The avatar address the first seeded member's directory entry names; empty when none.
std::string seeded_avatar(const ServiceStore& store);

}  // namespace loopback
