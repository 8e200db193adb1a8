#include "parlo_core/config_file_key.h"

#include "winport/user_secret.h"

namespace parlo::common {

std::string configFileKey() {
    return winport::user_secret("parlo-conf-info.key", 32).value_or(std::string());
}

}  // namespace parlo::common
