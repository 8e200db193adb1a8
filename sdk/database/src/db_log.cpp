#include "db_log.h"

#include <cstdio>

namespace parlo::sqlite::detail {

// The SDK log is not part of this library yet; records go to standard error until it is.
ErrorRecord::~ErrorRecord() {
    std::fprintf(stderr, "ERROR [%s] %s\n", function_, stream_.str().c_str());
}

}  // namespace parlo::sqlite::detail
