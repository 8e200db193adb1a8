#include "h264_pattern.h"

#include <fstream>
#include <iterator>

#include "peers/run_tool.h"
#include "sipua/h264_annexb.h"

namespace sipua {

using bytes = std::vector<uint8_t>;

bytes with_long_start_codes(const std::vector<bytes>& units) {
    bytes out;
    for (const bytes& u : units) {
        out.insert(out.end(), {0, 0, 0, 1});
        out.insert(out.end(), u.begin(), u.end());
    }
    return out;
}

std::vector<bytes> encoded_pattern(const std::filesystem::path& folder, const std::string& size, int frames) {
    const std::string path = (folder / "pattern.h264").string();
    if (!peers::run_tool({"ffmpeg",     "-v",
                          "error",      "-y",
                          "-f",         "lavfi",
                          "-i",         "testsrc=size=" + size + ":rate=30",
                          "-frames:v",  std::to_string(frames),
                          "-c:v",       "libx264",
                          "-profile:v", "high",
                          "-pix_fmt",   "yuv420p",
                          "-g",         "10",
                          "-bf",        "0",
                          "-threads",   "1",
                          "-f",         "h264",
                          path},
                         (folder / "ffmpeg.log").string())) {
        return {};
    }
    std::ifstream in(path, std::ios::binary);
    const bytes stream{std::istreambuf_iterator<char>(in), {}};
    // Units found by the plain rule: 00 00 01 starts one; a zero right before it is not data.
    std::vector<bytes> units;
    for (size_t i = 0; i + 2 < stream.size(); ++i) {
        if (stream[i] == 0 && stream[i + 1] == 0 && stream[i + 2] == 1) {
            if (!units.empty() && !units.back().empty() && units.back().back() == 0) units.back().pop_back();
            units.emplace_back();
            i += 2;
        } else if (!units.empty()) {
            units.back().push_back(stream[i]);
        }
    }
    if (!units.empty()) units.back().insert(units.back().end(), stream.end() - 2, stream.end());
    std::vector<bytes> access_units;
    std::vector<bytes> current;
    for (bytes& u : units) {
        const uint8_t type = u[0] & 0x1F;
        current.push_back(std::move(u));
        if (type == 1 || type == nal_type_idr) {
            access_units.push_back(with_long_start_codes(current));
            current.clear();
        }
    }
    return access_units;
}

}  // namespace sipua
