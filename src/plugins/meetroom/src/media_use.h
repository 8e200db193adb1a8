#pragma once

#include "meeting_engine/qelconf.h"

namespace qel::meetroom {

// The engine's process-wide media factory as the plug-in takes it: made on first use (which
// starts the audio manager's and the video source's threads), and remembered as taken.
qelconf::if_media_factory* media_factory();
// Closes the factory when the plug-in took it (a session takes it too): its threads end before
// the module's code goes.
void close_media_factory();

}  // namespace qel::meetroom
