#pragma once

// The two sides of the conversation part of the memory benchmark, each run in a process of its
// own (the benchmark program started again with "--view" or "--layouts"), printing one line:
// - "view: <messages> <before> <loaded> <closed>": the conversation view over the stored
//   conversation of 10,000 messages, all paged in and scrolled through from the first to the last
//   (each step painted); the process's resident set (KiB) before the view opened, once all was
//   loaded and 5 s after its window closed (the UI loop served meanwhile). A small conversation
//   is opened and closed first, so what any first conversation loads once (skins, fonts,
//   emoticons, pictures) is there before.
// - "layouts: <messages> <before> <loaded>": one QTextLayout per message text of the same
//   conversation, laid out as a bubble wraps it and drawn once, all kept.
namespace client_memory {

int run_view_side();
int run_layout_side();

}  // namespace client_memory
