#pragma once

// A process's resident pages as the memory benchmark compares them with another's: its anonymous
// pages (the heap, stacks, written copies of its libraries' data) and the file pages it has in
// memory, each named by its file and page, so that the pages two processes both map are known.
#include <cstdint>
#include <set>
#include <sys/types.h>
#include <tuple>

namespace client_memory {

struct resident_pages {
    long anonymous_kib = 0;
    // (device, inode, page of the file) of every resident page of a mapped file.
    std::set<std::tuple<uint64_t, uint64_t, uint64_t>> file_pages;
};
resident_pages read_resident_pages(pid_t pid);

// The proportional set of `own` were `other` the only other process of the machine: its anonymous
// pages and the file pages only it maps whole, those both map half. The machine's Pss divides a
// shared page among every process mapping it then, so a bare Qt program's (nearly all Qt's shared
// pages) moves with whatever else runs; this does not.
long paired_pss_kib(const resident_pages& own, const resident_pages& other);

}  // namespace client_memory
