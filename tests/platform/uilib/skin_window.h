#pragma once

#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <ostream>
#include <string>
#include <uilib/uilib.h>
#include <utility>
#include <vector>

namespace UiLib {
// Lets test failures show rectangles.
inline void PrintTo(const RECT& rc, std::ostream* out) {
    *out << "{" << rc.left << "," << rc.top << "," << rc.right << "," << rc.bottom << "}";
}
}  // namespace UiLib

// A window built from a skin given as XML text or file name, recording its notifications.
class SkinWindow : public UiLib::WindowImplBase {
public:
    explicit SkinWindow(std::wstring skin) : skin_(std::move(skin)) {}

    UiLib::LPCTSTR GetWindowClassName() const override { return L"test_skin_window"; }

    void Notify(UiLib::TNotifyUI& msg) override {
        notifications.emplace_back(msg.sType.str(), msg.pSender ? msg.pSender->GetName().str() : L"");
        messages.push_back(msg);
        WindowImplBase::Notify(msg);
    }

    UiLib::LRESULT MessageHandler(UiLib::UINT uMsg, UiLib::WPARAM wParam, UiLib::LPARAM lParam,
                                  bool& bHandled) override {
        if (on_message) {
            return on_message(uMsg, wParam, lParam, bHandled);
        }
        return WindowImplBase::MessageHandler(uMsg, wParam, lParam, bHandled);
    }

    void OnFinalMessage(UiLib::HWND) override { finished = true; }

    int count(const std::wstring& type, const std::wstring& sender) const {
        int n = 0;
        for (const auto& [t, s] : notifications) {
            n += t == type && s == sender;
        }
        return n;
    }

    // Creates the window hidden; fails the test when the skin does not build.
    UiLib::HWND open() {
        UiLib::HWND hwnd = Create(nullptr, L"test", 0, 0);
        EXPECT_NE(hwnd, nullptr);
        GetPaintManager().UpdateLayout();
        return hwnd;
    }

    template <typename T>
    T* find(const wchar_t* name) {
        return dynamic_cast<T*>(GetPaintManager().FindControl(name));
    }

    // The last notification of `type`, if any (its sender may be gone since).
    const UiLib::TNotifyUI* last(const std::wstring& type) const {
        for (auto it = messages.rbegin(); it != messages.rend(); ++it) {
            if (it->sType.str() == type) {
                return &*it;
            }
        }
        return nullptr;
    }

    std::vector<std::pair<std::wstring, std::wstring>> notifications;
    std::vector<UiLib::TNotifyUI> messages;
    std::function<UiLib::LRESULT(UiLib::UINT, UiLib::WPARAM, UiLib::LPARAM, bool&)> on_message;
    bool finished = false;

protected:
    UiLib::CDuiString GetSkinFile() override { return UiLib::CDuiString(skin_); }

private:
    std::wstring skin_;
};

// Restores the resource folder a test changed.
class ResourcePathScope {
public:
    explicit ResourcePathScope(const std::wstring& path) : saved_(UiLib::CPaintManagerUI::GetResourcePath()) {
        UiLib::CPaintManagerUI::SetResourcePath(path.c_str());
    }
    ~ResourcePathScope() { UiLib::CPaintManagerUI::SetResourcePath(saved_); }

private:
    UiLib::CDuiString saved_;
};

// A resource folder of one-colour 10 x 10 images for state images: `name(colour)` writes
// "<colour in hex>.png" and answers its file name.
class SolidImages {
public:
    SolidImages() : scope_(dir_.path().toStdWString()) {}
    std::wstring name(QRgb colour) {
        const QString file = QString::number(colour, 16) + ".png";
        QImage image(10, 10, QImage::Format_ARGB32);
        image.fill(colour);
        EXPECT_TRUE(image.save(dir_.filePath(file), "PNG"));
        return file.toStdWString();
    }

private:
    QTemporaryDir dir_;
    ResourcePathScope scope_;
};

// Every toolkit test runs with the test's main thread as UI thread.
class UiTest : public ::testing::Test {
protected:
    void SetUp() override { UiLib::CPaintManagerUI::SetInstance(nullptr); }
};
