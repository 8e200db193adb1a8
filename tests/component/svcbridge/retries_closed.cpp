// The unit tests drive the bridge's process-wide request manager with SDK stand-ins that live for
// one test: a retry issued seconds later would call a stand-in that has gone, or answer into
// another test. So the manager is closed for the whole process: failed requests of the retry
// names are still kept and scheduled, never issued again. The retry thread is tested on managers
// of the tests' own and in the module of svcbridge_retry_tests.
#include "svcbridge/request_mgr.h"

namespace {

const bool kRetriesClosed = (qel::pub::requestMgr().StopRetryThread(), true);

}  // namespace
