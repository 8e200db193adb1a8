/*
 * Reads a whole log file into memory, checks and unpacks it frame by frame, then joins the frame
 * texts and cuts them into lines. The first bad frame ends decoding with an error, and lines stays
 * empty then. The folder reader builds on this by reading each file again until it decodes, so it
 * can run beside a writer.
 */
#include "plog_reader.h"

#include <chrono>
#include <fstream>
#include <iterator>
#include <zlib.h>

#include "hang_guard.h"

namespace parlo::testing {
namespace {

// Bytes 0x01 0x2C give 1 * 256 + 44 = 300. The casts keep bytes from 0x80 up from turning
// negative. The caller makes sure that both bytes exist.
std::size_t bigEndian16(const std::string& data, std::size_t at) {
    return (static_cast<unsigned char>(data[at]) << 8) | static_cast<unsigned char>(data[at + 1]);
}

bool decodeFrames(const std::string& data, std::size_t at, PlogFile& file) {
    while (at < data.size()) {
        // The length test comes first, so the indexing after it stays within the data.
        if (data.size() - at < 8 || data[at] != '\x01' || data[at + 1] != '\x04' || data[at + 3] != '\0' ||
            (data[at + 2] != '\0' && data[at + 2] != '\x01')) {
            file.error = "bad frame header at " + std::to_string(at);
            return false;
        }
        PlogFrame frame;
        frame.compressed = data[at + 2] == '\x01';
        frame.lineLength = bigEndian16(data, at + 4);
        frame.payloadLength = bigEndian16(data, at + 6);
        at += 8;
        // Subtracting from the size cannot wrap, because the 8 header bytes were checked to be
        // there.
        if (data.size() - at < frame.payloadLength) {
            file.error = "cut payload";
            return false;
        }
        const std::string payload = data.substr(at, frame.payloadLength);
        at += frame.payloadLength;
        if (frame.compressed) {
            frame.line.resize(frame.lineLength);
            // Goes in as the room available and comes out as the bytes produced. A header that
            // says 300 with a stream of 280 bytes inflates without error but fails the size
            // comparison.
            uLongf size = frame.lineLength;
            if (uncompress(reinterpret_cast<Bytef*>(frame.line.data()), &size,
                           reinterpret_cast<const Bytef*>(payload.data()), payload.size()) != Z_OK ||
                size != frame.lineLength) {
                file.error = "payload does not inflate to the line length";
                return false;
            }
        } else {
            frame.line = payload;
            if (frame.lineLength != frame.payloadLength) {
                file.error = "plain frame with differing lengths";
                return false;
            }
        }
        // Frames decoded before a later error stay in the result.
        file.frames.push_back(std::move(frame));
    }
    return true;
}

}  // namespace

PlogFile readPlog(const std::string& path) {
    PlogFile file;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        file.error = "cannot open " + path;
        return file;
    }
    const std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    file.byteOrderMark = data.compare(0, 3, "\xEF\xBB\xBF") == 0;
    // Decoding starts behind the byte order mark if there is one. An empty file has no frames and
    // counts as readable.
    if (!decodeFrames(data, file.byteOrderMark ? 3 : 0, file)) return file;

    std::string text;
    for (const PlogFrame& frame : file.frames) text += frame.line;
    // Lines may span frames: "ab" followed by "c\nd" gives the line "abc". The "d" is not added,
    // since no line break ends it.
    for (std::size_t start = 0, end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        file.lines.push_back(text.substr(start, end - start));
    file.readable = true;
    return file;
}

namespace {

// The lines of a file once it decodes whole, read again while it does not; of a file that never
// does, what decoded once the hang guard's floor passed.
std::vector<std::string> readSettledPlogLines(const std::string& path) {
    PlogFile file;
    // Each try replaces file as a whole, so nothing from an earlier partial read remains.
    hang_guard::poll_until([&] { return (file = readPlog(path)).readable; }, std::chrono::seconds(2));
    return file.lines;
}

}  // namespace

std::vector<std::string> readSettledPlogLinesUnder(const std::filesystem::path& folder) {
    std::vector<std::string> lines;
    // Lines keep their order within a file, but the order of the files is unspecified. A folder
    // that does not exist makes the iterator throw.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (entry.path().extension() != ".plog") continue;
        const std::vector<std::string> file = readSettledPlogLines(entry.path().string());
        lines.insert(lines.end(), file.begin(), file.end());
    }
    return lines;
}

}  // namespace parlo::testing
