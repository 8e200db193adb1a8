// An installed client on the X server, driven through its main window: the directory tab's rows
// of the seeded enterprise's first department show each member's avatar as the service drew it,
// at 100 % and 200 %.
#include <peers/loopback/avatar_painter.h>

#include "directory_tab.h"
#include "screen_grab.h"
#include "two_clients.h"

namespace {

using namespace two_clients;
using namespace std::chrono_literals;

class DirectoryX11 : public TwoClients {};

// The seeded enterprise's first department (研发部) holds the first five demo members, whose discs
// all differ in colour; a member who is not signed in shows the disc in grey (the toolkit's
// qGray), the signed-in one (B itself) in colour.
TEST_F(DirectoryX11, TheFirstDepartmentsRowsShowTheirMembersAvatarsAtBothScales) {
    constexpr int kMembers = 5;
    ASSERT_GE(accounts.size(), static_cast<size_t>(kMembers));
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        std::unique_ptr<client> b = sign_in(accounts[1], scale);  // 王芳, the department's second
        const std::optional<directory_tab> tab = directory_tab::show(*b, scale, folder_.path().string());
        ASSERT_TRUE(tab) << b->copy().output();
        const place rows{tab->tree().left, tab->member(0).top, tab->tree().right, tab->member(kMembers - 1).bottom};
        const long least = 300L * scale * scale;
        const QColor own = QColor::fromRgb(peers::loopback::avatar_painter::disc_colour(accounts[1].user));
        EXPECT_LT(pixels_of_colour(grab_screen(rows, folder_.path().string()), own), least) << "folded first";
        ASSERT_TRUE(tab->open_department(*b)) << "the department's row is drawn";
        for (int i = 0; i < kMembers; ++i) {
            const QRgb drawn = peers::loopback::avatar_painter::disc_colour(accounts[i].user);
            const int grey = qGray(drawn);
            const QColor disc = i == 1 ? QColor::fromRgb(drawn) : QColor(grey, grey, grey);
            long seen = 0;
            keep_trying([&] {
                b->raise();
                seen = pixels_of_colour(grab_screen(rows, folder_.path().string()), disc);
                return seen >= least;
            });
            EXPECT_GE(seen, least) << accounts[i].name;
        }
    }
}

}  // namespace
