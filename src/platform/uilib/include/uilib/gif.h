#pragma once

#include <memory>

#include "uilib/button.h"

class QPainter;

namespace UiLib {

struct GifFrameSet;

// The frames of an animated image (GIF) and where one user of it stands. The file is decoded
// once per process (looked up like skins) and shared by every holder of the same file; each
// holder steps its own current frame. A frame delay the file leaves at 0 counts as 100 ms.
// Decoding stops at 512 frames or 64 MiB of pixels.
class UILIB_API CGifFrames {
public:
    CGifFrames();
    ~CGifFrames();
    CGifFrames(const CGifFrames&) = delete;
    CGifFrames& operator=(const CGifFrames&) = delete;

    // True when the holder now shows that image (from frame 0); a file that cannot be read
    // leaves the holder as it was.
    bool Load(LPCTSTR path);
    void Clear();
    bool IsEmpty() const { return !m_frames; }
    int GetFrameCount() const;
    int GetCurrentFrame() const { return m_current; }
    void Rewind() { m_current = 0; }
    // Advances to the next frame (after the last: the first) and answers its index.
    int NextFrame();
    // How long frame `index` stays, in ms (0 for no such frame).
    UINT GetFrameDelay(int index) const;
    // The image's size (0 x 0 when empty).
    SIZE GetImageSize() const;
    // Draws the current frame scaled into `dest`; false when empty.
    bool Draw(QPainter& painter, const RECT& dest) const;

private:
    std::shared_ptr<const GifFrameSet> m_frames;
    int m_current = 0;
};

// Plays an animated image (its `bkimage`, a file name) frame by frame at the frames' delays,
// scaled into the control. Attributes: bkimage, autoplay (default true). A control timer drives
// it, so the toolkit's timer scale applies.
class UILIB_API CGifAnimUI : public CControlUI {
public:
    CGifAnimUI();
    ~CGifAnimUI() override;
    LPCTSTR GetClass() const override;

    void PlayGif();
    void PauseGif();
    // Pauses and goes back to the first frame.
    void StopGif();
    bool IsPlaying() const { return m_bPlaying; }
    const CGifFrames& GetFrames() const { return m_frames; }

    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void SetAttribute(LPCTSTR name, LPCTSTR value) override;
    void SetVisible(bool visible) override;

protected:
    void PaintBkImage(QPainter& painter) override;

private:
    void ArmTimer();

    CGifFrames m_frames;
    UINT m_timerId;
    bool m_bAutoPlay = true;
    bool m_bPlaying = false;
};

// A button whose background is an animated image, played while the button is shown
// (`bkimage` names the file; the state images are drawn over it).
class UILIB_API CButtonGifUI : public CButtonUI {
public:
    CButtonGifUI();
    ~CButtonGifUI() override;
    LPCTSTR GetClass() const override;

    void SetBkImage(LPCTSTR image) override;
    const CGifFrames& GetFrames() const { return m_frames; }

    void DoInit() override;
    void DoEvent(TEventUI& event) override;
    void SetVisible(bool visible) override;

protected:
    void PaintBkImage(QPainter& painter) override;

private:
    void ArmTimer();

    CGifFrames m_frames;
    UINT m_timerId;
};

}  // namespace UiLib
