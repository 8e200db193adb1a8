#pragma once

#include "framework/module_threads.h"

namespace qel::talkpane {

using tracked_threads = kx::utility::module_threads;

// The plug-in's send and download threads, ended at unregistration; their waits serve the UI
// thread's queue. Their HTTP clients (file_upload_utils' `http_client`) are cancelled by that end.
tracked_threads& worker_threads();

}  // namespace qel::talkpane
