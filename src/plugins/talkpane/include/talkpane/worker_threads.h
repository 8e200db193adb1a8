#pragma once

#include "framework/module_threads.h"

namespace qel::talkpane {

// The plug-in's send and download threads, ended at unregistration; their waits serve the UI
// thread's queue. Their HTTP clients (file_upload_utils' `http_client`) are cancelled by that end.
kx::utility::module_threads& worker_threads();

}  // namespace qel::talkpane
