#pragma once

#include <QColor>
#include <filesystem>
#include <optional>
#include <utility>

#include "two_clients.h"

namespace two_clients {

// Pictures of one colour pasted into one copy's conversation and found in another's view, by
// what the screen shows.
class chat_picture {
public:
    static constexpr int kWidth = 48, kHeight = 32;
    // Most of a picture's pixels: what a view shows of it once it is there.
    static constexpr long kMostOfIt = kWidth * kHeight * 9 / 10;

    // `scratch`: a folder of the test's own for the pictures, the screen's grabs and xclip's output.
    explicit chat_picture(std::filesystem::path scratch) : scratch_(std::move(scratch)) {}

    // A picture of `colour` that `from` pastes into its conversation with `to` (held on the
    // clipboard by xclip, as another program holds it) and sends once its input box shows it.
    bool send(client& from, const demo_account& to, QColor colour) const;
    // The screen place of the `colour` pixels in `who`'s conversation view, once it shows most of
    // a picture of it.
    std::optional<place> in_view(client& who, QColor colour) const;
    // Waits (up to the hang guard's floor) until the control `name` of `who`'s chat window shows at least
    // `pixels` pixels of `colour`; the count seen last.
    long shows_colour(client& who, const char* name, QColor colour, long pixels) const;

private:
    std::filesystem::path scratch_;
};

}  // namespace two_clients
