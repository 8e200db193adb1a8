// Addresses the view opens: web addresses only, through the seam over the desktop's handler.
#include <QClipboard>
#include <QGuiApplication>
#include <gtest/gtest.h>

#include "chat_view_fixture.h"
#include "talkpane/richtext/info_card_items.h"
#include "talkpane/richtext/shell_open.h"

namespace {

using namespace UiLib::RichUI;
using view_test::ChatView;

// Puts a recording opener in place of the desktop's and checks both the answer and what reached
// the opener.
TEST(ShellOpen, OnlyHttpAndHttpsAreOpened) {
    std::vector<std::wstring> opened;
    // The opener holds a reference to the local list, so it must be taken out again before the
    // test returns.
    SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url.toString().toStdWString());
        return true;
    });
    const struct {
        const wchar_t* text;
        // Null means the text must be refused.
        const wchar_t* opens;
    } cases[] = {{L" https://a.b/c ", L"https://a.b/c"},
                 {L"www.example.cn/x", L"http://www.example.cn/x"},
                 {L"HTTP://a.b", L"http://a.b"},
                 {L"file:///etc/passwd", nullptr},
                 {L"smb://x", nullptr},
                 {L"javascript:alert(1)", nullptr},
                 {L"/usr/bin/xterm", nullptr},
                 {L"http://", nullptr}};
    for (const auto& c : cases) {
        opened.clear();
        EXPECT_EQ(OpenWebAddress(c.text), c.opens != nullptr) << c.text;
        // For a refused text the list must stay empty, so a false answer after the opener has
        // already run would fail too.
        EXPECT_EQ(opened, c.opens ? std::vector<std::wstring>{c.opens} : std::vector<std::wstring>{}) << c.text;
    }
    SetUrlOpener({});
}

TEST_F(ChatView, ALinkCardsOpenButtonOpensOnlyAWebAddress) {
    std::vector<std::wstring> opened;
    SetUrlOpener([&](const QUrl& url) {
        opened.push_back(url.toString().toStdWString());
        return true;
    });
    auto link = std::make_shared<qel::talkpane::packet_link_share>();
    link->MsgId = L"l";
    link->SessionId = L"7";
    // Both rounds use the same message id, so the card is looked up afresh after each insertion
    // and not kept from the round before.
    for (const wchar_t* address : {L"file:///etc/passwd", L"https://a.b/c"}) {
        link->LinkUrl = address;
        ASSERT_TRUE(insert(link));
        auto* card = dynamic_cast<CLinkRichItem*>(FindMsgItem(*chat, L"l"));
        ASSERT_NE(card, nullptr);
        // The click is built by hand with the address in its data, as if the card's button had
        // sent it. Both addresses take this path, and just the second may reach the opener.
        RichItemNotify click;
        click.sender = card;
        click.action = 0;
        click.hit_kind = 7;
        click.button_kind = 11;
        click.data = address;
        chat->OnItemEvent(click);
    }
    EXPECT_EQ(opened, std::vector<std::wstring>{L"https://a.b/c"});
    SetUrlOpener({});
}

TEST_F(ChatView, TheMapPageEncodesEveryValueAndALinkAddressIsCopiedAsUnicode) {
    const std::wstring url = MapPageUrl(116.3, 39.9, L"", L"海淀&x=1#区");
    // The two numbers change places: the second argument, 39.9, comes first in the address.
    EXPECT_NE(url.find(L"?location=39.9,116.3&content="), std::wstring::npos) << url;
    // The text holds "&", "=" and "#", which would start a new query item or end the query if they
    // went in unencoded.
    EXPECT_NE(url.find(QString(QUrl::toPercentEncoding(QString::fromStdWString(L"海淀&x=1#区"))).toStdWString()),
              std::wstring::npos)
        << url;
    EXPECT_EQ(url.find(L"&x=1"), std::wstring::npos) << "the address cannot add a query item";
    EXPECT_EQ(url.rfind(L"file:///", 0), 0u);

    // Neither the host nor the path may come back percent-encoded or in an ASCII form.
    chat->CopyLinkAddress(L"https://例子.cn/路径");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdWString(), L"https://例子.cn/路径");
}

}  // namespace
