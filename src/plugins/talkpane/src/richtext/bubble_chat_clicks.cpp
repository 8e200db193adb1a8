/*
 * Routes a click on a card's button, first by the type of the card that sent it and then by the
 * button's kind number. A link or file card counts as handled even when the kind is unknown, while
 * a location card is handled for kind 6 alone. Paths and addresses come from the button's data,
 * map positions from the card itself.
 */
#include <QClipboard>
#include <QGuiApplication>
#include <QUrlQuery>
#include <uilib/dispatcher.h>
#include <uilib/message_box.h>
#include <uilib/paint_manager.h>

#include "interface/host_plugin_interfaces.h"
#include "interface/module_ids.h"
#include "talkpane/module_interfaces.h"
#include "talkpane/richtext/bubble_chat_ctl.h"
#include "talkpane/richtext/bubble_texts.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/richtext/shell_open.h"

// Clicks on the cards' buttons: a file card's go to the file actions, a link opens as a web
// address only, its address is copied as Unicode text, a location opens the map page with every
// query value encoded.
namespace UiLib::RichUI {

namespace {

}  // namespace

std::wstring MapPageUrl(double coord_a, double coord_b, const std::wstring& place, const std::wstring& address) {
    QUrlQuery query;
    // The second coordinate is written first: coord_a 39.9 and coord_b 116.4 give
    // location=116.4,39.9.
    query.addQueryItem(QStringLiteral("location"), QStringLiteral("%1,%2").arg(coord_b).arg(coord_a));
    query.addQueryItem(QStringLiteral("content"), QString::fromStdWString(place + address));
    // The relative part is joined without a separator, so the instance path has to end in one.
    QString path = QString::fromStdWString(CPaintManagerUI::GetInstancePath().str()) + QStringLiteral("../data/html/map.html");
    // A file URL needs forward slashes, and Qt converts backslashes by itself on Windows only.
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QUrl url = QUrl::fromLocalFile(path);
    url.setQuery(query.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    return url.toString(QUrl::FullyEncoded).toStdWString();
}

void CBubbleChatCtl::OpenMapPage(double coord_a, double coord_b, const std::wstring& place,
                                 const std::wstring& address) {
    const std::wstring url = MapPageUrl(coord_a, coord_b, place, address);
    // Without the browser module the click has no effect.
    if (auto browser = qel::talkpane::ask_module<qel::browser::browser_interface>(qel::kx::module_ids::browser))
        browser->open_url_ex(url.c_str(), 0, -1, nullptr, 0);
}

void CBubbleChatCtl::CopyLinkAddress(const std::wstring& text) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard) {
        bubble_texts::show_prompt(GetManager(), bubble_texts::view_text(L"copy_link_fail"), MessageBoxW::MBI_ERROR);
        return;
    }
    clipboard->setText(QString::fromStdWString(text));
    bubble_texts::show_prompt(GetManager(), bubble_texts::view_text(L"copy_link_success"), MessageBoxW::MBI_QUESTION);
}

bool CBubbleChatCtl::OnCardButton(RichItemNotify& notify) {
    // Anything but action 0 on hit kind 7 is left to the caller.
    if (notify.action != 0 || notify.hit_kind != 7) return false;
    if (dynamic_cast<CLinkRichItem*>(notify.sender)) {
        if (notify.button_kind == 11) OpenWebAddress(notify.data);
        if (notify.button_kind == 12) CopyLinkAddress(notify.data);
        return true;
    }
    if (auto* card = dynamic_cast<CFileRichItem*>(notify.sender)) {
        // The id is copied up front, so a file action that changes the menu state cannot alter the
        // id it was given.
        const std::wstring msg_id = m_menu.msg_id;
        switch (notify.button_kind) {
            case 1:
                OpenFile(notify.data, msg_id);
                break;
            case 2:
                OpenFileFolder(notify.data, msg_id);
                break;
            case 3:
                ReceiveFileAgain(*card, msg_id);
                break;
            case 4:
                SaveFileAs(*card, msg_id);
                break;
            case 5:
                DownloadFile(notify.data, msg_id);
                break;
            case 9:
                // The path and the id are captured by value, because `notify` is only a reference
                // and the lambda must not depend on how long it lives.
                Dispatcher::Invoke([this, path = notify.data, msg_id] { CopyFileToClipboard(path, msg_id); });
                break;
            default:
                break;
        }
        return true;
    }
    if (auto* location = dynamic_cast<CLocationRichItem*>(notify.sender); location && notify.button_kind == 6) {
        OpenMapPage(location->m_fCoordA, location->m_fCoordB, location->m_sPlace, location->m_sAddress);
        return true;
    }
    return false;
}

}  // namespace UiLib::RichUI
