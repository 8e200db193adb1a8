/*
 * Plays animated images in two controls, one a plain animation and one a button. An image name is
 * resolved to a file, and the file is decoded at first use into an immutable frame set that a
 * process-wide map keeps for all later holders. Each control keeps only its own position in that
 * set. A timer armed with the current frame's delay drives playback: its event steps the frame,
 * asks for a repaint and arms the timer again. Whatever changes the frames, the visibility or the
 * play state must therefore end in ArmTimer.
 */
#include "uilib/gif.h"

#include <QImageReader>
#include <QPainter>
#include <map>
#include <mutex>
#include <vector>

#include "attributes.h"
#include "log_line.h"
#include "render.h"
#include "uilib/image_bound.h"
#include "uilib/paint_manager.h"

namespace UiLib {

// The decoded frames of one file, shared by its holders.
struct GifFrameSet {
    // Parallel to `delays`: decode pushes to both together, so one index serves both.
    std::vector<QImage> images;
    std::vector<UINT> delays;
    SIZE size;
};

namespace {

constexpr int kMaxFrames = 512;
// With 32-bit frames of 1000 by 1000 (4,000,000 bytes each), 16 frames fit in this budget and the
// 17th ends the decoding.
constexpr qsizetype kMaxFrameBytes = 64 << 20;
constexpr UINT kDefaultDelayMs = 100;

// Reads frames until the reader has no more, one fails or a limit is met. What was read before
// that is kept, so a file damaged halfway still plays its first part; null means not even one
// frame was read.
std::shared_ptr<const GifFrameSet> decode(const std::wstring& file) {
    QImageReader reader(detail::to_qstring(file));
    auto frames = std::make_shared<GifFrameSet>();
    const QSize size = reader.size();
    frames->size = SIZE{size.width(), size.height()};
    qsizetype bytes = 0;
    while (static_cast<int>(frames->images.size()) < kMaxFrames) {
        QImage image = ReadBoundedImage(reader, kToolkitImageBound);
        if (image.isNull()) {
            break;
        }
        bytes += image.sizeInBytes();
        // The frame that passes the budget is dropped, not stored.
        if (bytes > kMaxFrameBytes) {
            break;
        }
        // Asked after the read, so it is the time this frame stays up; zero or a negative answer
        // becomes the default, as a timer needs a real interval.
        const int delay = reader.nextImageDelay();
        frames->delays.push_back(delay > 0 ? static_cast<UINT>(delay) : kDefaultDelayMs);
        frames->images.push_back(std::move(image));
        if (!reader.canRead()) {
            break;
        }
    }
    if (frames->images.empty()) {
        return nullptr;
    }
    // A reader that cannot tell the size beforehand reports an invalid one; the first frame's size
    // stands in.
    if (frames->size.cx <= 0 || frames->size.cy <= 0) {
        frames->size = SIZE{frames->images.front().width(), frames->images.front().height()};
    }
    return frames;
}

// Process-wide: each file is decoded once.
std::shared_ptr<const GifFrameSet> frames_of(const std::wstring& path) {
    static std::mutex mutex;
    static std::map<std::wstring, std::shared_ptr<const GifFrameSet>> decoded;
    const CDuiString file = CPaintManagerUI::FindResourceFile(path.c_str());
    if (file.IsEmpty()) {
        detail::log_line(L"animation: no file " + path);
        return nullptr;
    }
    // Held through the decoding, so two threads asking for one file do not both decode it.
    // Failures are not stored: the next request tries the file again.
    std::lock_guard lock(mutex);
    auto it = decoded.find(file.str());
    if (it != decoded.end()) {
        return it->second;
    }
    auto frames = decode(file.str());
    if (!frames) {
        detail::log_line(L"animation: cannot decode " + file.str());
        return nullptr;
    }
    decoded.emplace(file.str(), frames);
    return frames;
}

// The file an image attribute names: the bare value, or its file/res key.
std::wstring image_file(LPCTSTR value) {
    return detail::parse_image(value ? value : L"").file;
}

}  // namespace

CGifFrames::CGifFrames() = default;
CGifFrames::~CGifFrames() = default;

// On failure the frames already held stay; callers that want them gone call Clear.
bool CGifFrames::Load(LPCTSTR path) {
    if (!path || !*path) {
        return false;
    }
    auto frames = frames_of(path);
    if (!frames) {
        return false;
    }
    m_frames = std::move(frames);
    // The old position could lie beyond the end of the new set.
    m_current = 0;
    return true;
}

void CGifFrames::Clear() {
    m_frames.reset();
    m_current = 0;
}

int CGifFrames::GetFrameCount() const {
    return m_frames ? static_cast<int>(m_frames->images.size()) : 0;
}

int CGifFrames::NextFrame() {
    const int count = GetFrameCount();
    // Wraps around: with 3 frames the positions run 0, 1, 2, 0. Without frames it stays 0, which
    // also avoids a division by zero.
    m_current = count > 0 ? (m_current + 1) % count : 0;
    return m_current;
}

UINT CGifFrames::GetFrameDelay(int index) const {
    return index >= 0 && index < GetFrameCount() ? m_frames->delays[static_cast<size_t>(index)] : 0;
}

SIZE CGifFrames::GetImageSize() const {
    return m_frames ? m_frames->size : SIZE{};
}

bool CGifFrames::Draw(QPainter& painter, const RECT& dest) const {
    if (!m_frames) {
        return false;
    }
    // Indexing needs no check for an empty set, as decode returns null instead of one. The frame
    // is scaled to fill `dest`.
    painter.drawImage(detail::to_qrect(dest), m_frames->images[static_cast<size_t>(m_current)]);
    return true;
}

CGifAnimUI::CGifAnimUI() : m_timerId(CPaintManagerUI::GetNewUniqueTimerId()) {}

CGifAnimUI::~CGifAnimUI() = default;

LPCTSTR CGifAnimUI::GetClass() const {
    return L"GifAnimUI";
}

// Brings the timer in line with the present state, so callers change the state first and then call
// this. A single frame needs no timer.
void CGifAnimUI::ArmTimer() {
    if (m_pManager && m_bPlaying && IsVisible() && m_frames.GetFrameCount() > 1) {
        m_pManager->SetTimer(this, m_timerId, m_frames.GetFrameDelay(m_frames.GetCurrentFrame()));
    } else if (m_pManager) {
        m_pManager->KillTimer(this, m_timerId);
    }
}

void CGifAnimUI::PlayGif() {
    m_bPlaying = true;
    ArmTimer();
}

void CGifAnimUI::PauseGif() {
    m_bPlaying = false;
    ArmTimer();
}

void CGifAnimUI::StopGif() {
    // Pausing first ends the timer, so no further step follows the rewind.
    PauseGif();
    m_frames.Rewind();
    Invalidate();
}

void CGifAnimUI::DoInit() {
    if (m_bAutoPlay) {
        PlayGif();
    }
}

void CGifAnimUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == m_timerId) {
        // Step before arming: with delays of 100 and 40, leaving frame 0 must arm 40, the delay of
        // frame 1.
        m_frames.NextFrame();
        Invalidate();
        ArmTimer();
        return;
    }
    CControlUI::DoEvent(event);
}

void CGifAnimUI::SetVisible(bool visible) {
    // The base goes first because ArmTimer asks IsVisible.
    CControlUI::SetVisible(visible);
    ArmTimer();
}

void CGifAnimUI::SetAttribute(LPCTSTR name, LPCTSTR value) {
    if (detail::same(name, L"bkimage")) {
        CControlUI::SetAttribute(name, value);
        if (!m_frames.Load(image_file(value).c_str())) {
            // Without this a name that fails to load would leave the former animation running.
            m_frames.Clear();
        }
        ArmTimer();
    } else if (detail::same(name, L"autoplay")) {
        m_bAutoPlay = detail::parse_bool(value);
    } else {
        CControlUI::SetAttribute(name, value);
    }
}

void CGifAnimUI::PaintBkImage(QPainter& painter) {
    m_frames.Draw(painter, m_rcItem);
}

CButtonGifUI::CButtonGifUI() : m_timerId(CPaintManagerUI::GetNewUniqueTimerId()) {}

CButtonGifUI::~CButtonGifUI() = default;

LPCTSTR CButtonGifUI::GetClass() const {
    return L"ButtonGifUI";
}

// There is no play state here: a visible button with more than one frame is always animated.
void CButtonGifUI::ArmTimer() {
    if (m_pManager && IsVisible() && m_frames.GetFrameCount() > 1) {
        m_pManager->SetTimer(this, m_timerId, m_frames.GetFrameDelay(m_frames.GetCurrentFrame()));
    } else if (m_pManager) {
        m_pManager->KillTimer(this, m_timerId);
    }
}

void CButtonGifUI::SetBkImage(LPCTSTR image) {
    CControlUI::SetBkImage(image);
    if (!m_frames.Load(image_file(image).c_str())) {
        m_frames.Clear();
    }
    ArmTimer();
}

void CButtonGifUI::DoInit() {
    ArmTimer();
}

void CButtonGifUI::DoEvent(TEventUI& event) {
    if (event.Type == UIEVENT_TIMER && event.wParam == m_timerId) {
        m_frames.NextFrame();
        Invalidate();
        ArmTimer();
        return;
    }
    CButtonUI::DoEvent(event);
}

void CButtonGifUI::SetVisible(bool visible) {
    CButtonUI::SetVisible(visible);
    ArmTimer();
}

void CButtonGifUI::PaintBkImage(QPainter& painter) {
    // An image that gave no frames is painted the way an ordinary button paints it.
    if (!m_frames.Draw(painter, m_rcItem)) {
        CButtonUI::PaintBkImage(painter);
    }
}

}  // namespace UiLib
