#pragma once

#include <string>

#include "sipua/codec_registry.h"

namespace sipua {

// Loads the play library when the engine starts and fills the codec registry from it. A missing
// library, entry point or factory leaves the loader empty and the registry untouched: signalling
// works on, without codecs.
class play_loader {
public:
    static constexpr const char* library_name = "libplay.so";

    play_loader() = default;
    ~play_loader() { unload(); }
    play_loader(const play_loader&) = delete;
    play_loader& operator=(const play_loader&) = delete;

    // `folder` empty: the folder of the running program.
    bool load(const std::string& folder, codec_registry& registry = codec_registry::process());
    void unload();
    bool loaded() const { return module_ != nullptr; }

    // The folder of the running program ("" when unknown).
    static std::string program_folder();

private:
    void* module_ = nullptr;
};

}  // namespace sipua
