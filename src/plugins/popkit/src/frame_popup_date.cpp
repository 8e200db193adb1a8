/*
 * Shows a small window under an option control where year, month and day are picked from three
 * combos, and writes the chosen date back as the owner's text. open_below creates the window,
 * InitWindow fills the combos from the owner's current text, and OnItemSelect rewrites that text
 * after a pick. The day list depends on the other two combos, so fill_days rebuilds it when either
 * changes. The owner is used until OnFinalMessage, where the popup deletes itself, so it must
 * outlive the popup.
 */
#include "popkit/frame_popup_date.h"

#include <cstdio>
#include <ctime>
#include <uilib/button.h>
#include <uilib/combo.h>
#include <uilib/list.h>
#include <uilib/paint_manager.h>

#include "popkit/input_checks.h"

namespace qel::popkit {

namespace {

void add_number(UiLib::CComboUI& list, int number) {
    auto* item = new UiLib::CListLabelElementUI;
    item->SetText(std::to_wstring(number).c_str());
    // The tag carries the number itself, so selected_number reads it back without parsing the
    // item's text.
    item->SetTag(static_cast<UiLib::UINT_PTR>(number));
    item->SetFixedHeight(24);
    list.Add(item);
}

// Gives 0 when nothing is selected; no year, month or day in the lists is 0, so callers can take
// it as "none".
int selected_number(UiLib::CComboUI* list) {
    if (!list || list->GetCurSel() < 0) return 0;
    return static_cast<int>(list->GetItemAt(list->GetCurSel())->GetTag());
}

}  // namespace

frame_popup_date* frame_popup_date::open_below(UiLib::COptionUI& owner, UiLib::HWND parent) {
    auto* popup = new frame_popup_date(owner);
    // One pixel below the owner's lower left corner, turned from client into screen coordinates
    // because the popup is a window of its own.
    UiLib::POINT corner{owner.GetPos().left, owner.GetPos().bottom + 1};
    UiLib::ClientToScreen(parent, &corner);
    if (!popup->Create(parent, L"", UiLib::WS_POPUP | UiLib::WS_VISIBLE, 0x80)) {
        delete popup;
        return nullptr;
    }
    popup->MoveWindow(corner.x, corner.y);
    popup->ShowWindow(true, true);
    return popup;
}

const UiLib::CNotifyPump::MessageMap* frame_popup_date::GetMessageMap() const {
    static const MessageMap map{WindowImplBase::GetMessageMap(),
                                {On(L"itemselect", nullptr, &frame_popup_date::OnItemSelect)}};
    return &map;
}

void frame_popup_date::InitWindow() {
    years_ = dynamic_cast<UiLib::CComboUI*>(m_PaintManager.FindControl(L"combo_year"));
    months_ = dynamic_cast<UiLib::CComboUI*>(m_PaintManager.FindControl(L"combo_month"));
    days_ = dynamic_cast<UiLib::CComboUI*>(m_PaintManager.FindControl(L"combo_day"));
    if (!years_ || !months_ || !days_) return;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    int year = 0, month = 0, day = 0;
    // Parts that don't parse stay 0. A text such as "1990-05-17" gives 1990, 5 and 17, while a
    // placeholder word leaves all three at 0 and no year or month gets selected.
    std::swscanf(owner_.GetText().GetData(), L"%d-%d-%d", &year, &month, &day);
    const std::vector<int> offered = birthday_years(local.tm_year + 1900);
    for (size_t i = 0; i < offered.size(); ++i) {
        add_number(*years_, offered[i]);
        if (offered[i] == year) years_->SelectItem(static_cast<int>(i));
    }
    for (int m = 1; m <= 12; ++m) add_number(*months_, m);
    if (month >= 1 && month <= 12) months_->SelectItem(month - 1);
    // Must follow the year and month selection, since both decide how many days are listed; the
    // day from the text is selected afterwards.
    fill_days();
    if (day >= 1 && day <= days_->GetCount()) days_->SelectItem(day - 1);
}

void frame_popup_date::OnFinalMessage(UiLib::HWND hwnd) {
    WindowImplBase::OnFinalMessage(hwnd);
    // Clears the owner's pressed look when the window goes, however it was closed.
    if (owner_.IsSelected()) owner_.Selected(false);
    delete this;
}

void frame_popup_date::fill_days() {
    const int kept = days_->GetCurSel();
    days_->RemoveAll();
    const int month = selected_number(months_);
    if (month == 0) return;
    // February needs its year.
    if (month == 2 && years_->GetCurSel() < 0) return;
    // With no year chosen selected_number gives 0; that matters only for February, which has
    // already returned above.
    const int count = days_in_month(selected_number(years_), month);
    for (int d = 1; d <= count; ++d) add_number(*days_, d);
    // Keeps the chosen day if the new month has it, else goes back to the 1st: day 31 is index 30,
    // which is not below 28, so February selects index 0.
    days_->SelectItem(kept >= 0 && kept < count ? kept : 0);
}

void frame_popup_date::OnItemSelect(UiLib::TNotifyUI& msg) {
    if (msg.pSender == years_ || msg.pSender == months_) fill_days();
    if (!years_ || years_->GetCurSel() < 0 || months_->GetCurSel() < 0 || days_->GetCurSel() < 0) return;
    wchar_t date[32];
    std::swprintf(date, 32, L"%d-%02d-%02d", selected_number(years_), selected_number(months_),
                  selected_number(days_));
    // Picking the value already shown changes nothing, so the owner gets no textchanged for it.
    if (owner_.GetText() == date) return;
    owner_.SetText(date);
    // The edit page takes the new text as an edit.
    if (UiLib::CPaintManagerUI* manager = owner_.GetManager()) manager->SendNotify(&owner_, L"textchanged");
}

}  // namespace qel::popkit
