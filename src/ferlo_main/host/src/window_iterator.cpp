#include "ferlo_host/window_iterator.h"

#include "uilib/process_windows.h"

namespace ferlo {

CWindowIterator::CWindowIterator(std::size_t capacity) : windows_(capacity, nullptr) {}

UiLib::HWND CWindowIterator::First() {
    count_ = 0;
    next_ = 0;
    for (UiLib::HWND hWnd : UiLib::EnumWindows()) {
        if (!OnWindow(hWnd)) break;
    }
    return Next();
}

UiLib::HWND CWindowIterator::Next() {
    return next_ < count_ ? windows_[next_++] : nullptr;
}

bool CWindowIterator::OnWindow(UiLib::HWND hWnd) {
    if (count_ < windows_.size() && IsWindowValid(hWnd)) windows_[count_++] = hWnd;
    return true;
}

CMainWindowIterator::CMainWindowIterator(uint32_t process_id, std::size_t capacity)
    : CWindowIterator(capacity), process_id_(process_id) {}

bool CMainWindowIterator::IsWindowValid(UiLib::HWND hWnd) {
    UiLib::DWORD owner = 0;
    return UiLib::GetWindowThreadProcessId(hWnd, &owner) != 0 && owner == process_id_;
}

}  // namespace ferlo
