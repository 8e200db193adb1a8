#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace parlo::database::user {

// "<column>=<id> or <column>=<id> ... " for the ids in order (ending in one blank), empty for
// none. The ids are numbers written by us, so the text carries no outside input.
inline std::string idCondition(const char* column, const std::vector<std::uint32_t>& ids) {
    std::string condition;
    for (std::uint32_t id : ids) condition += std::string(column) + "=" + std::to_string(id) + " or ";
    if (!condition.empty()) condition.resize(condition.size() - 3);
    return condition;
}

}  // namespace parlo::database::user
