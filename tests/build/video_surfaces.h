#pragma once

#include <filesystem>
#include <string>
#include <vector>

// A scan of the product's sources for video surfaces that could paint black without a picture:
// every file that makes a video renderer (the play library's `new_video_render`, the conference
// engine's `new_video_renderer`) outside the libraries that define them gives it the client's one
// no-camera card, uilib's `MakeNoPictureCard`, itself or through a giver built on it
// (`no_camera_card::give` in the call plug-in, `speaker_panes` in the conference plug-in); a
// module that presents pictures on a window's video layer itself (`PresentVideoLayer`: the
// player's video messages) shows the card somewhere; and the givers make the card with the one
// routine, painting none of their own. Comments and string literals do not count.
namespace video_surfaces {

// "file:line: what is missing" for each surface without the card, and for each giver that does
// not make it with the one routine.
std::vector<std::string> surfaces_without_the_card(const std::filesystem::path& root);

}  // namespace video_surfaces
