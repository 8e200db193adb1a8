// Every video surface of the client shows the one no-camera card where no picture comes.
#include "video_surfaces.h"

#include <fstream>
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "temp_folder.h"
#include "test_folders.h"

namespace fs = std::filesystem;

namespace {

// Scans the real source tree and adds one non-fatal failure for each string returned, so a single
// run names all the offending surfaces instead of stopping at the first.
TEST(VideoSurfaces, EveryRendererTheProductMakesShowsTheNoCameraCard) {
    for (const std::string& surface : video_surfaces::surfaces_without_the_card(test_folders::source()))
        ADD_FAILURE() << surface << " (uilib/no_picture_card.h)";
}

// Builds a small source tree with right and wrong surfaces side by side and expects exactly the
// wrong ones back.
TEST(VideoSurfaces, FindsARendererWithoutTheCardAndAGiverWithACardOfItsOwn) {
    TempFolder tree;
    const auto write = [&](const std::string& path, const std::string& text) {
        fs::create_directories((tree.path() / path).parent_path());
        std::ofstream(tree.path() / path) << text;
    };
    write("src/plugins/callpad/src/no_camera_card.cpp", "void no_camera_card::give(r) { MakeNoPictureCard(t, 16); }\n");
    // A card painted by hand, not with the one routine.
    write("src/plugins/meetroom/src/speaker_place.cpp", "speaker_panes::speaker_panes() { picture.fill(0); }\n");
    write("src/plugins/callpad/src/video_manager.cpp",
          "void f() {\n    r = play->new_video_render(w);\n    no_camera_card::give(r);\n}\n");
    // The renderer here goes to speaker_panes, whose constructor above paints by hand, so the
    // complaint lands on speaker_place.cpp:1 and not on this call.
    write("src/plugins/meetroom/src/panel_video.cpp",
          "void g() {\n    f->new_video_renderer(w, 0, &r);\n    speakers = make<speaker_panes>(r);\n}\n");
    write("src/plugins/callpad/src/preview.cpp",
          "// new_video_render( in a comment\nvoid h() {\n    log(\"new_video_render(\");\n"
          "    r = play->new_video_render (w);\n    r->background_colour(0xff0a0a0a);\n}\n");
    // A function that defines the name rather than calling it through an object is not reported.
    write("src/playlib/src/factory.cpp", "void* new_video_render(void* w) { return w; }\n");
    // A player whose window shows the card before its frames, and one that never does.
    write("src/plugins/player/src/graph.cpp", "void frame() { UiLib::PresentVideoLayer(w, p, 1, 1, 4); }\n");
    // The card sits in another file than the frames of graph.cpp; being in the same module is
    // enough.
    write("src/plugins/player/src/window.cpp", "void card() { UiLib::MakeNoPictureCard(t, 16, 2, 2); }\n");
    write("src/plugins/viewer/src/movie.cpp", "void frame() {\n    PresentVideoLayer (w, p, 1, 1, 4);\n}\n");
    // Code outside src is not reported, although it makes a renderer with no card.
    write("tests/a/render.cpp", "void t() { play.new_video_render(w); }\n");
    // The vectors are compared in order: givers first, then renderers, then video layers.
    EXPECT_EQ(video_surfaces::surfaces_without_the_card(tree.path()),
              (std::vector<std::string>{
                  "src/plugins/meetroom/src/speaker_place.cpp:1: speaker_panes makes no card with "
                  "UiLib::MakeNoPictureCard",
                  "src/plugins/callpad/src/preview.cpp:4: a video renderer made without the no-camera card",
                  "src/plugins/viewer/src/movie.cpp:2: pictures on a video layer in a module that never shows the "
                  "no-camera card"}));
}

}  // namespace
