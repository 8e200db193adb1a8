#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "talkpane/richtext/font_manager.h"
#include "talkpane/richtext/rich_item.h"
#include "talkpane/richtext/text_line.h"
#include "talkpane/richtext/text_matches.h"

namespace qel::talkpane {
struct CTextChatMsgInfo;
}

namespace UiLib::RichUI {

// What building a message's content asks of the plug-in around it; tests answer it themselves.
struct ContentSources {
    // The local copy of a picture by its source (`own`: the user's own message), empty when there
    // is none.
    std::function<std::wstring(const std::wstring& source, bool own)> local_picture;
    // An emoticon's picture path and name; false when the catalogue lacks the id.
    std::function<bool(int id, std::wstring& path, std::wstring& name)> emoticon;
    // A mentioned user's name (`group` is the group id in a group chat, else empty).
    std::function<std::wstring(const std::wstring& user_id, const std::wstring& group)> member_name;
};
// The plug-in's answers (emoticon catalogue, the mention's own nick); replaceable for tests.
ContentSources& DefaultContentSources();

// The bubble of one text message: content as characters (UTF-16 units) and inline pieces laid out
// in lines inside a bubble of bounded width, with links, numbers and addresses as live pieces.
class CTextItem : public CRichItemBase, public IRichItemListener {
public:
    CTextItem();
    ~CTextItem() override;

    // A link, phone number or e-mail address in the text was clicked: the view hears it as a
    // click of that hit kind with the target as data.
    void OnItemEvent(const item_event& event) override;

    LPCTSTR GetClass() const override;
    int GetItemType() const override { return item_type_text; }
    RECT GetBubbleRect() const override;
    CDuiString GetSummaryText() override;

    void SetText(LPCTSTR text) override;
    // The content's characters: the bubble keeps them once, as UTF-16 units.
    CDuiString GetText() const override;
    void SetTextUnits(const QString& text);
    const QString& TextUnits() const {
        EnsureContent();
        return m_text;
    }
    void SetPos(RECT rc) override;
    SIZE EstimateSize(SIZE available) override;
    void DoEvent(TEventUI& event) override;
    void DoPaint(QPainter& painter, const RECT& rcPaint) override;

    void SetFont(font_handle font);
    int GetLineHeight();
    SIZE GetSizeAt(int position, bool as_character) const;
    // The local copies of the item's pictures in order (a picture without one is left out): the
    // only files the viewer steps through.
    std::vector<std::wstring> GetImagePaths() const;

    // Selection ends, driven by the view.
    SelPoint HitTest(POINT pt, int direction, bool flag) const;
    SelPoint SetSelStart(const SelPoint& point, int direction);
    SelPoint SetSelEnd(const SelPoint& point, int direction);
    SelPoint ResolvePoint(const SelPoint& point, int hit, int direction) const;
    SelPoint GetEndPoint() const;
    void SelectAll();
    void ClearSelection();
    const SelPoint& SelStart() const { return m_pSelection ? m_pSelection->start : kNoSelection.start; }
    const SelPoint& SelEnd() const { return m_pSelection ? m_pSelection->end : kNoSelection.end; }
    // The selected range of every line for the current ends (the view's direction).
    void ApplySelectionToLines();
    void ClearLines();

    // Content (built from the view's display record). The record's identity, font and side are
    // taken at once; its text and pieces are built when the row is first measured or its content
    // first asked for: most rows of a page are never shown, and a row's estimate needs none.
    void SetMsgContent(const std::shared_ptr<const qel::talkpane::CTextChatMsgInfo>& record);
    // The content SetMsgContent left to build, built now (nothing when there is none).
    void EnsureContent() const;
    bool BuildContent(const qel::talkpane::CTextChatMsgInfo& record, QString& text);
    std::vector<PiecePtr> SplitTextRun(const QString& run, int first_position, int line_height);
    // The identity, sender, font, side and send state of the record.
    void MsgConfigure(const qel::talkpane::CTextChatMsgInfo& record);

    // The laid-out lines, every unit's advance in them.
    const std::vector<CLine*>& Lines() const;
    MatchList& Matches() {
        EnsureContent();
        return m_vecMatches;
    }
    const PieceMap& Pieces() const {
        EnsureContent();
        return m_mapPieces;
    }
    // Only the live conversation (a view in mode 0) offers resending.
    bool CanResend() const;

    RECT m_rcBubbleMargin;
    RECT m_rcBubblePadding;
    // The bubble's pictures: descriptions of the view's fixed set, never copied into each row.
    std::wstring_view m_sBubbleLeft;
    std::wstring_view m_sBubbleRight;
    font_handle m_hFont = nullptr;
    int m_nFontSize = 14;
    int m_nLineHeight;
    QString m_sSearchKey;
    int m_nBubbleState = 0;
    bool m_bNeedLayout = false;

protected:
    void PaintSelection(QPainter& painter);
    EventHandlerHolder Handler();
    // The nick line's height while a nick is set.
    int NickPart() const;

private:
    void PaintBubbleBk(QPainter& painter);
    void Notify(const TEventUI& event, int action, int hit_kind, const std::wstring& text,
                const std::wstring& data);
    void SetBubbleImages(bool hot);
    void UpdateHover(POINT pt);
    void SetMatchHover(const PiecePtr& piece, bool hover);
    void SelectWholeInView();
    // A right press on a link, number or address selects the whole match (so a copy takes all
    // of it); false when the point is on none.
    bool SelectMatchAt(POINT pt);
    // Hands the item's selection to the view.
    void PublishSelection();
    int HeadTopPart() const;
    // The advance of every unit of the text in the font it was set in, analysed at the first need.
    const std::vector<int>& CharWidths() const;
    // The line laid out without them gets its units' advances.
    void EnsureLineWidths() const;
    // The lines' advances, laid end to end, are the text's: the item lets its own copy go and
    // puts it together again from them when it is asked for it.
    void LendWidthsToLines() const;
    void TakeWidthsBack() const;
    // Lays the content out as one line when it surely fits `max_width` unbroken, as the breaking
    // walk would, without measuring every unit; false, nothing laid out, when it may not.
    bool LayOutOneLine(int max_width, int cap, int line_height);
    // Whether the line `LayOutOneLine` made is what it would make at `max_width` and `cap`.
    bool OneLineFitsAgain(int max_width, int cap) const;
    // The breaking walk: every unit and piece in turn, a line ending where the next would pass
    // `max_width` or at a newline; answers the lines' height.
    int LayOutLines(int cx, int max_width, int cap, int line_height);
    // Which lines and pieces each link spans.
    void MapMatchesToLines();

    QString m_text;
    std::vector<CLine*> m_aLines;
    // The selection's ends, made when the view first selects in the bubble and dropped when it
    // clears it: most bubbles of a long history are never selected.
    struct Selection {
        SelPoint start;
        SelPoint end;
    };
    static inline const Selection kNoSelection{};
    Selection& MadeSelection();
    std::unique_ptr<Selection> m_pSelection;
    int m_nLayoutWidth = -1;
    // The one-line layout's bound (-1: the lines were walked), the width and piece cap it was
    // made for.
    int m_nOneLineBound = -1;
    int m_nOneLineMaxWidth = 0;
    int m_nLayoutCap = 0;
    mutable std::vector<int> m_vecCharWidths;
    mutable bool m_bCharWidthsDue = false;
    mutable bool m_bLineWidthsDue = false;
    // `m_vecCharWidths` is held by the lines (see `LendWidthsToLines`).
    mutable bool m_bWidthsInLines = false;
    bool m_bPosPending = false;

protected:
    // Beside the flags above, where it fills what they leave of the word.
    int m_nMaxLineWidth = 0;

private:
    // The record whose content is not built yet.
    mutable std::shared_ptr<const qel::talkpane::CTextChatMsgInfo> m_pPendingContent;
    font_handle m_hTextFont = nullptr;
    PieceMap m_mapPieces;
    MatchList m_vecMatches;
};

}  // namespace UiLib::RichUI
