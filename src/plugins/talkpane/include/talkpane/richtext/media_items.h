#pragma once

#include <memory>
#include <string>
#include <vector>

#include "talkpane/richtext/gif_frames.h"
#include "talkpane/richtext/rich_button.h"
#include "talkpane/richtext/rich_item.h"

// Media bubbles: a picture (still or animated), a video's first frame with its play button and
// length, and a voice message whose bar grows with its duration.
namespace UiLib::RichUI {

class CImageItem : public CRichItemBase {
public:
    static constexpr UINT kAnimationTimer = 1002;

    int GetItemType() const override { return item_type_image; }
    CDuiString GetSummaryText() override;
    RECT GetBubbleRect() const override;
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;
    void DoEvent(TEventUI& event) override;

    // The picture's size as shown in a row `available` wide (never enlarged).
    SIZE DisplaySize(int available) const;
    RECT PictureRect() const;
    void SetGif(std::shared_ptr<GifFrameHolder> gif) { m_pGif = std::move(gif); }

    std::wstring m_sPicture;
    bool m_bAnimate = true;
    bool m_bSelected = false;
    RECT m_rcInsets{30, 30, 30, 30};
    int m_nOuterGap = 10;
    int m_nNickGap = 5;
    int m_nPictureWidth = 0;
    int m_nPictureHeight = 0;

protected:
    UINT m_nDelay = 0;
    bool m_bAdvance = false;
    bool m_bDirty = true;
    std::shared_ptr<GifFrameHolder> m_pGif;
    int m_nCacheWidth = -1;
};

class CVedioItem : public CImageItem {
public:
    int GetItemType() const override { return item_type_video; }
    LPCTSTR GetClass() const override;
    CDuiString GetSummaryText() override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;
    void DoEvent(TEventUI& event) override;

    // One play button over the picture; a click reports `path`.
    void SetPlayButton(const std::wstring& path);
    const std::vector<std::unique_ptr<RichButtonRecord>>& PlayButtons() const { return m_aPlayButtons; }

    std::wstring m_sCornerText;
    std::wstring m_sLengthText;
    std::wstring m_sPlayImage;
    int m_nOverlayFont = -1;
    int m_nOverlayHeight = 17;

private:
    RECT PlayRect() const;
    std::vector<std::unique_ptr<RichButtonRecord>> m_aPlayButtons;
};

// Frames of a horizontal strip of equal pictures.
struct FrameStrip {
    std::wstring path;
    int current = 0;
    int count = 0;
    int width = 0;
    int height = 0;
    // The description of frame `index` (clamped to the strip).
    std::wstring GetFrameImage(int index) const;
};

// Read states of a voice message.
enum voice_read { voice_failed = 2, voice_unread = 3, voice_read_done = 4 };

class CVoiceItem : public CRichItemBase {
public:
    static constexpr UINT kAnimationTimer = 1002;
    static constexpr UINT kFramePeriod = 500;

    CVoiceItem();
    int GetItemType() const override { return item_type_voice; }
    LPCTSTR GetClass() const override;
    CDuiString GetSummaryText() override;
    RECT GetBubbleRect() const override;
    void SetText(LPCTSTR text) override;
    SIZE EstimateSize(SIZE available) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;
    void DoEvent(TEventUI& event) override;

    void SetAnimationStrip(LPCTSTR path);
    // The animation shown while the message loads.
    void SetGif(std::shared_ptr<GifFrameHolder> gif) { m_pGif = std::move(gif); }
    void SetPlaying(bool on);
    bool IsPlaying() const { return m_bPlaying; }
    const FrameStrip* Strip() const { return m_pStrip.get(); }
    // The bar's length in a row `width` wide.
    int BarLength(int width) const;

    int m_nLengthScale = 60;
    int m_nDuration = 0;
    int m_nIconWidth;
    int m_nSpacing = 10;
    int m_nNickGap = 5;
    int m_nWidthPercent = 60;
    int m_nTextFont = -1;
    int m_nTextHeight;
    int m_nReadState = voice_unread;
    std::wstring m_sData;

private:
    int TextWidth() const;
    void Notify(const TEventUI& event, int action, int hit_kind, const std::wstring& text);

    UINT m_nInterval = 0;
    bool m_bAdvance = false;
    bool m_bPlaying = false;
    std::shared_ptr<GifFrameHolder> m_pGif;
    std::unique_ptr<FrameStrip> m_pStrip;
    int m_nCacheWidth = -1;
};

}  // namespace UiLib::RichUI
