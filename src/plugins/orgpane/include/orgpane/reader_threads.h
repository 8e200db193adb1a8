#pragma once

#include <functional>

namespace qel::orgpane {

// The short reader threads the enterprise rows start: each is kept until the plug-in unloads,
// which waits for every one of them, so none runs into an unloaded module.
void start_reader(std::function<void()> work);
void join_readers();

}  // namespace qel::orgpane
