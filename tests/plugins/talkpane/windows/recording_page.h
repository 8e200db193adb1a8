#pragma once

#include <qel_browser/cef_browser_ui.h>
#include <string>
#include <vector>

// A page control that loads nothing and notes what it was asked to show.
class recording_page : public UiLib::CCefBrowserUI {
public:
    explicit recording_page(std::vector<std::wstring>& log) : log_(log) {}
    void DoInit() override {}
    void SetHomePage(UiLib::LPCTSTR url) override { log_.push_back(std::wstring(L"home ") + url); }
    bool LoadUrl(UiLib::LPCTSTR url) override {
        log_.push_back(std::wstring(L"load ") + url);
        return true;
    }

private:
    std::vector<std::wstring>& log_;
};
