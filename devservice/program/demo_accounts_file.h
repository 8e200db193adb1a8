#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "peers/loopback/demo_seed.h"

namespace devservice {

// Writes the demo accounts, one a line ("account password user_id name"), readable by the owner
// only (0600, also when the file was there before). False with the reason otherwise.
bool write_demo_accounts(const std::filesystem::path& file,
                         const std::vector<loopback::DemoAccount>& accounts, std::string& error);

}  // namespace devservice
