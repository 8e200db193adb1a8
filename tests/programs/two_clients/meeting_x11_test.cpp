// The conference invitation between the two copies: A opens the conference from the department
// page's video-meeting button (the local service's conference page, whose bridge call opens the
// window), invites B; B's call-in dock names A.
#include "two_clients.h"

using namespace std::chrono_literals;

namespace two_clients {

namespace {

class MeetingX11 : public TwoClients {
protected:
    // A's conference window, opened through the department page of 研发部 and the service's page.
    bool open_conference(client& a) {
        if (!a.click("ferlo_main", "orgpane")) return false;
        const std::optional<place> tree = a.place_of("ferlo_main", "tree_enterprise");
        if (!tree) return false;
        // The department's row, right of its fold button, once the directory filled the tree.
        std::optional<place> button;
        for (int attempt = 0; attempt < 10 && !button; ++attempt) {
            if (!a.click_at(tree->left + 80, tree->top + 34 + 16)) return false;
            button = a.place_of("ferlo_main", "cmd_btn_video_meeting", 2s);
        }
        if (!button || !a.click_at(button->centre_x(), button->centre_y())) return false;
        return a.place_of("DlgWrapper", "btn_add_member", 60s).has_value();
    }
};

TEST_F(MeetingX11, AsVideoMeetingButtonOpensTheConferenceThroughTheServicesPage) {
    auto a = sign_in(accounts[0]);
    ASSERT_TRUE(open_conference(*a)) << a->copy().output();
}

}  // namespace

}  // namespace two_clients
