#pragma once

#include <string>

namespace gstaudio {

// A local file opened for a pipeline's `fdsrc` (set as its "fd"), so no name reaches the
// pipeline's text and none is taken for a URI. An fdsrc waits for data in a poll that the
// pipeline's teardown interrupts: letting go of a file whose data never comes (a pipe nobody
// writes) does not wait for a read that never returns. Opening does not wait for a pipe's
// writer. Closed with the object, after the pipeline is down; -1 when the file does not open.
class source_file {
public:
    explicit source_file(const std::string& path);
    ~source_file();
    source_file(const source_file&) = delete;
    source_file& operator=(const source_file&) = delete;

    int descriptor() const { return descriptor_; }

private:
    int descriptor_ = -1;
};

}  // namespace gstaudio
