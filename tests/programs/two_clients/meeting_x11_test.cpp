// The conference invitation between the two copies: A opens the conference from the department
// page's video-meeting button (the local service's conference page, whose bridge call opens the
// window), invites B through the member picker; B's call-in dock answers.
#include <fstream>

#include "two_clients.h"

using namespace std::chrono_literals;

namespace two_clients {

namespace {

class MeetingX11 : public TwoClients {
protected:
    void SetUp() override {
        TwoClients::SetUp();
        // The conference plug-in's log lines on standard output: the states the steps wait for.
        std::ofstream(dist_ / "data/log.ini", std::ios::app) << "\n[idll.meetroom.dll]\nlevel=7953\noutput_flag=1\n";
        // B first: A's windows, shown later, lie over B's (no window manager raises them).
        b_ = sign_in(accounts[1]);
        a_ = sign_in(accounts[0]);
    }

    // A's conference window, opened through the department page of 研发部 and the service's page.
    bool open_conference() {
        if (!a_->click("ferlo_main", "orgpane")) return false;
        const std::optional<place> tree = a_->place_of("ferlo_main", "tree_enterprise");
        if (!tree) return false;
        // The department's row, right of its fold button, once the directory filled the tree.
        std::optional<place> button;
        for (int attempt = 0; attempt < 10 && !button; ++attempt) {
            if (!a_->click_at(tree->left + 80, tree->top + 34 + 16)) return false;
            button = a_->place_of("ferlo_main", "cmd_btn_video_meeting", 2s);
        }
        if (!button || !a_->click_at(button->centre_x(), button->centre_y())) return false;
        // The window logs in to the meeting server as it opens; it invites only once logged in.
        return a_->place_of("DlgWrapper", "btn_add_member", 60s).has_value() &&
               a_->copy().wait_for("ConfManager::OnConfEvent(): login result[0]", 20s);
    }

    // A invites B, the only row of its recent conversations in the picker (the question "invite
    // without a shared video?" is answered by its first button, unattended); true once B's dock shows.
    bool invite_b() {
        if (!open_conference() || !a_->click("DlgWrapper", "btn_add_member")) return false;
        const std::optional<place> recent = a_->place_of("dlg_choose_wrapper", "choose_tree_recent");
        if (!recent) return false;
        // The picker fills its rows after it shows: B's row, its id label inside the recent tree.
        const std::optional<place> row = a_->place_of("dlg_choose_wrapper", "userid");
        if (!row || row->top < recent->top || row->bottom > recent->bottom) return false;
        // Choosing B adds B's removable row to the chosen list (the own row has no delete button).
        if (!a_->click_at(row->centre_x(), row->centre_y()) ||
            !a_->place_of("dlg_choose_wrapper", "btn_delete_item"))
            return false;
        return a_->click("dlg_choose_wrapper", "btn_ok") &&
               b_->place_of("DlgCallinDock", "lbl_callin_name", 20s).has_value() &&
               b_->place_of("DlgCallinDock", "btn_agree", 1s).has_value();
    }

    std::unique_ptr<client> b_;
    std::unique_ptr<client> a_;
};

TEST_F(MeetingX11, BAcceptingAsInvitationEntersTheConference) {
    ASSERT_TRUE(invite_b()) << a_->copy().output() << b_->copy().output();
    EXPECT_FALSE(b_->place_of("DlgWrapper", "btn_quit", 0s)) << "no conference window before the answer";
    ASSERT_TRUE(b_->click("DlgCallinDock", "btn_agree"));
    EXPECT_TRUE(b_->place_of("DlgWrapper", "btn_quit", 20s)) << b_->copy().output();
}

TEST_F(MeetingX11, BRefusingAsInvitationOpensNoConference) {
    ASSERT_TRUE(invite_b()) << a_->copy().output() << b_->copy().output();
    ASSERT_TRUE(b_->click("DlgCallinDock", "btn_refuse"));
    // B answers after its click was handled: A's row for B offers the recall once the answer came.
    ASSERT_TRUE(a_->place_of("DlgWrapper", "btn_recall")) << a_->copy().output();
    EXPECT_FALSE(b_->place_of("DlgWrapper", "btn_quit", 0s)) << b_->copy().output();
}

}  // namespace

}  // namespace two_clients
