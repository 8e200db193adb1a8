// An installed client on the X server, driven through its main window: the directory tab's rows
// of the seeded enterprise's first department show each member's avatar as the service drew it,
// at 100 % and 200 %.
#include <peers/loopback/avatar_painter.h>

#include "screen_grab.h"
#include "two_clients.h"

namespace {

using namespace two_clients;
using namespace std::chrono_literals;

class DirectoryX11 : public TwoClients {};

// The seeded enterprise's first department (研发部) holds the first five demo members, whose discs
// all differ in colour; a member who is not signed in shows the disc in grey (the toolkit's
// qGray), the signed-in one (B itself) in colour. Rows have no names: the test places them by the rows' fixed heights (the
// enterprise's 34 pixels, a department's 32, a member's 60) under the tree's top.
TEST_F(DirectoryX11, TheFirstDepartmentsRowsShowTheirMembersAvatarsAtBothScales) {
    constexpr int kMembers = 5;
    ASSERT_GE(accounts.size(), static_cast<size_t>(kMembers));
    for (const int scale : {1, 2}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        std::unique_ptr<client> b = sign_in(accounts[1], scale);  // 王芳, the department's second
        ASSERT_TRUE(b->click("ferlo_main", "orgpane")) << b->copy().output();
        const std::optional<place> tree = b->place_of("ferlo_main", "tree_enterprise");
        ASSERT_TRUE(tree) << b->copy().output();
        const int first_row = tree->top + (34 + 32) * scale;
        const place rows{tree->left, first_row, tree->right, first_row + kMembers * 60 * scale};
        const long least = 300L * scale * scale;
        const QColor own = QColor::fromRgb(peers::loopback::avatar_painter::disc_colour(accounts[1].user));
        EXPECT_LT(pixels_of_colour(grab_screen(rows, folder_.path().string()), own), least) << "folded first";
        // The directory fills its tree after sign-in: the department's row is drawn before its fold
        // button is clicked.
        const place department{tree->left, tree->top + 34 * scale, tree->right, tree->top + (34 + 32) * scale};
        const long row_area = long(department.right - department.left) * (department.bottom - department.top);
        bool drawn = false;
        for (int attempt = 0; attempt < 50 && !drawn; ++attempt) {
            drawn = pixels_of_colour(grab_screen(department, folder_.path().string()), Qt::white) < row_area;
            if (!drawn) b->copy().wait_until([] { return false; }, 200ms);
        }
        ASSERT_TRUE(drawn) << "the department's row is drawn";
        // The department's fold button: 17 pixels from the tree's left, in the middle of its row.
        ASSERT_TRUE(b->click_at(tree->left + 17 * scale, tree->top + (34 + 16) * scale));
        for (int i = 0; i < kMembers; ++i) {
            const QRgb drawn = peers::loopback::avatar_painter::disc_colour(accounts[i].user);
            const int grey = qGray(drawn);
            const QColor disc = i == 1 ? QColor::fromRgb(drawn) : QColor(grey, grey, grey);
            long seen = 0;
            for (int attempt = 0; attempt < 30 && seen < least; ++attempt) {
                b->raise();
                seen = pixels_of_colour(grab_screen(rows, folder_.path().string()), disc);
            }
            EXPECT_GE(seen, least) << accounts[i].name;
        }
    }
}

}  // namespace
