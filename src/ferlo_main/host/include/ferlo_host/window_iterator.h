#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "uilib/types.h"

namespace ferlo {

// Collects top-level windows (this process's and the addressable windows of the user's other
// processes, UiLib::EnumWindows) into an array of fixed capacity and reads them back in order.
class CWindowIterator {
public:
    explicit CWindowIterator(std::size_t capacity);
    virtual ~CWindowIterator() = default;

    // Enumerates again, keeps the accepted windows (up to the capacity) and returns the first,
    // or null when none was kept.
    UiLib::HWND First();
    // The next kept window, or null after the last.
    UiLib::HWND Next();
    std::size_t GetCount() const { return count_; }

protected:
    // Called for every enumerated window; keeps it when accepted and there is room. Always asks
    // to go on.
    virtual bool OnWindow(UiLib::HWND hWnd);
    virtual bool IsWindowValid(UiLib::HWND) { return true; }

private:
    std::vector<UiLib::HWND> windows_;
    std::size_t count_ = 0;
    std::size_t next_ = 0;
};

// The windows of one process. Every window here has a style, so the process alone decides.
class CMainWindowIterator : public CWindowIterator {
public:
    CMainWindowIterator(uint32_t process_id, std::size_t capacity);

protected:
    bool IsWindowValid(UiLib::HWND hWnd) override;

private:
    uint32_t process_id_;
};

}  // namespace ferlo
