#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace parlo::testing {

struct PlogFrame {
    bool compressed = false;
    std::size_t lineLength = 0;     // from the header
    std::size_t payloadLength = 0;  // from the header
    std::string line;               // the payload, inflated when compressed
};

struct PlogFile {
    bool readable = false;  // the file opened and every frame decoded
    std::string error;      // why not, when not
    bool byteOrderMark = false;
    std::vector<PlogFrame> frames;
    std::vector<std::string> lines;  // the frames' text joined and cut after each "\n", without it
};

// Decodes a .plog file: optional EF BB BF, then frames of 0x01 0x04, compressed flag, 0,
// big-endian 16-bit line and payload lengths, payload (a zlib stream or the plain line).
PlogFile readPlog(const std::string& path);

// Every line of the .plog files under `folder` and its folders, which another thread may still be
// writing: a frame the writer has not finished leaves a file unreadable for a moment, so each is
// read again until it decodes whole, for up to two seconds (then it gives no lines).
std::vector<std::string> readSettledPlogLinesUnder(const std::filesystem::path& folder);

}  // namespace parlo::testing
