#pragma once

#include <cstdint>
#include <memory>
#include <string>

class QGuiApplication;

namespace peers::loopback {

// Draws the avatars of the seeded members: the first letter of the name in white on a disc whose
// colour the user number picks, on a transparent square, as PNG bytes. Text needs Qt's font
// database, which needs a QGuiApplication: the painter makes an offscreen one for its own life
// when the process has none (make it on the thread that runs the process's other Qt work).
class avatar_painter {
public:
    static constexpr int edge = 96;

    avatar_painter();
    ~avatar_painter();
    avatar_painter(const avatar_painter&) = delete;
    avatar_painter& operator=(const avatar_painter&) = delete;

    std::string png(const std::string& name, std::uint32_t user) const;
    // The disc's colour for that user, as 0xRRGGBB.
    static std::uint32_t disc_colour(std::uint32_t user);

private:
    std::unique_ptr<QGuiApplication> application_;
};

}  // namespace peers::loopback
