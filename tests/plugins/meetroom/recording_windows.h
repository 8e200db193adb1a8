/*
 * Builds conference windows that draw nothing and writes what is asked of them, and of their
 * factory, into one list of lines. The windows hold a reference to the factory's list, so the
 * order of calls is kept across several windows. A window made here is registered with the manager
 * before it is returned, and the manager must outlive the factory's use of it.
 */
#pragma once

#include <string>
#include <vector>

#include "conf_manager.h"
#include "conf_windows.h"

// Stand-ins of the plug-in's windows that note what is asked of them.
class recording_window final : public qel::meetroom::conf_window {
public:
    recording_window(int32_t enterprise, int32_t department, std::vector<std::wstring>& calls)
        : enterprise_(enterprise), department_(department), calls_(calls) {}
    int32_t enterprise_id() const override { return enterprise_; }
    int32_t department_id() const override { return department_; }
    int BringToFront() override {
        note(L"front");
        return 1;
    }
    void SelectListTab(bool camera_page) override { note(camera_page ? L"tab camera" : L"tab members"); }
    void SetMemberState(const std::wstring& user, int32_t state) override {
        note(L"state " + user + L" " + std::to_wstring(state));
    }
    // Each user is preceded by a space: 1001 and 1002 for window 44/3 give "44/3 invite 1001
    // 1002", while an empty list gives "44/3 invite".
    void InviteWhenSignedIn(std::vector<std::wstring> users) override {
        std::wstring listed;
        for (const std::wstring& user : users) listed += L" " + user;
        note(L"invite" + listed);
    }

private:
    // The enterprise and department in front tell the windows apart in the shared list.
    void note(const std::wstring& what) {
        calls_.push_back(std::to_wstring(enterprise_) + L"/" + std::to_wstring(department_) + L" " + what);
    }
    int32_t enterprise_;
    int32_t department_;
    std::vector<std::wstring>& calls_;
};

class recording_windows final : public qel::meetroom::conf_windows {
public:
    explicit recording_windows(qel::meetroom::ConfManager& manager) : manager_(manager) {}

    qel::meetroom::conf_window* create_conference(int32_t enterprise, int32_t department,
                                                  bool from_page) override {
        calls.push_back(L"create " + std::to_wstring(enterprise) + L"/" + std::to_wstring(department) +
                        (from_page ? L" page" : L""));
        // The vector holds pointers, so when it grows the windows stay where they are and the raw
        // pointers handed out remain valid until this object ends.
        made.push_back(std::make_unique<recording_window>(enterprise, department, calls));
        manager_.AddConfWindow(made.back().get());
        return made.back().get();
    }
    int show_share_desktop() override {
        calls.push_back(L"share desktop");
        return 1;
    }
    void show_callin_dock(const qel::meetroom::meeting_call& call) override {
        calls.push_back(L"dock room " + std::to_wstring(call.room_id) + L" from " + call.sender + L" at " +
                        std::to_wstring(call.timestamp) + L" " + std::to_wstring(call.enterprise_id) + L"/" +
                        std::to_wstring(call.department_id) + L" " + call.image_url);
    }

    // Declared before made, so it is destroyed after the windows that refer to it.
    std::vector<std::wstring> calls;
    std::vector<std::unique_ptr<recording_window>> made;

private:
    qel::meetroom::ConfManager& manager_;
};
