// Pastes a 100,000-character HTML fragment with many pictures into the chat input box, through
// the box's own clipboard callback, and the same fragment's text alone as plain text; checks
// that both leave the same text in the box, and prints the time of each (medians of several
// rounds) and, last, their ratio.
#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <uilib/uilib.h>
#include <vector>

#include "talkpane/clipboard_html.h"
#include "talkpane/richedit_callback.h"

namespace {

constexpr size_t kFragmentLength = 100000;
constexpr int kRounds = 5;

class BoxWindow : public UiLib::WindowImplBase {
public:
    UiLib::LPCTSTR GetWindowClassName() const override { return L"rich_paste_bench"; }

protected:
    UiLib::CDuiString GetSkinFile() override {
        return UiLib::CDuiString(
            L"<Window size=\"420,160\"><Font id=\"0\" name=\"WenQuanYi Micro Hei\" size=\"14\" default=\"true\"/>"
            L"<VerticalLayout><RichEdit name=\"input\" font=\"0\"/></VerticalLayout></Window>");
    }
};

// Lines of text, each with a picture behind it, as a web page's copy gives them, up to the
// length; the pictures cycle through `pictures`.
std::string make_fragment(const std::vector<std::string>& pictures) {
    std::string fragment;
    for (int line = 0; fragment.size() < kFragmentLength; ++line) {
        fragment += "<div><span style=\"color:#333333\">line " + std::to_string(line) +
                    " of the pasted report, with a picture</span><img src=\"file://" +
                    pictures[line % pictures.size()] + "\" alt=\"\"></div>";
    }
    return fragment;
}

// The text items of the fragment, as the reader gives them.
std::u16string text_alone(const std::string& fragment) {
    std::wstring text;
    const auto items = qel::talkpane::read_html_items(UiLib::MakeHtmlFormatBlock(fragment));
    for (const auto& item : items.value()) {
        if (item.kind == qel::talkpane::html_item_kind::text) text += item.value;
    }
    return QString::fromStdWString(text).toStdU16String();
}

void put_on_clipboard(const std::string* html, const std::u16string* text) {
    UiLib::OpenClipboard();
    UiLib::EmptyClipboard();
    if (html) UiLib::SetClipboardHtml(UiLib::MakeHtmlFormatBlock(*html));
    if (text) UiLib::SetClipboardText(*text);
    UiLib::CloseClipboard();
}

// The box's text without its objects.
std::u16string box_text(UiLib::CRichEditUI* edit) {
    std::u16string text = edit->GetTextRange(0, edit->GetTextLength());
    std::erase(text, u'\uFFFC');
    return text;
}

// Median milliseconds of pasting what `fill` puts on the clipboard into the emptied box; the
// box's text after the last round in `result`.
double median_paste_ms(UiLib::CRichEditUI* edit, const std::function<void()>& fill, std::u16string& result) {
    std::vector<double> times;
    for (int round = 0; round < kRounds; ++round) {
        edit->SetText(L"");
        fill();
        const auto start = std::chrono::steady_clock::now();
        edit->Paste();
        times.push_back(
            std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        result = box_text(edit);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

}  // namespace

int main() {
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    UiLib::CPaintManagerUI::SetInstance(nullptr);
    QTemporaryDir folder;
    std::vector<std::string> pictures;
    for (int i = 0; i < 8; ++i) {
        QImage image(24 + i, 24, QImage::Format_ARGB32);
        image.fill(QColor::fromHsv(i * 40, 200, 200));
        const QString path = folder.filePath(QString("picture_%1.png").arg(i));
        image.save(path, "PNG");
        pictures.push_back(path.toStdString());
    }
    BoxWindow window;
    window.Create(nullptr, L"bench", 0, 0);
    window.GetPaintManager().UpdateLayout();
    auto* edit = dynamic_cast<UiLib::CRichEditUI*>(window.GetPaintManager().FindControl(L"input"));
    int dropped = 0;
    qel::talkpane::CRichEditOleCallback callback(edit,
                                                 {.pictures_dropped = [&](int count) { dropped = count; }});
    edit->SetOleCallback(&callback);

    const std::string fragment = make_fragment(pictures);
    const std::u16string text = text_alone(fragment);
    std::u16string pasted, plain;
    const double paste_ms = median_paste_ms(
        edit, [&] { put_on_clipboard(&fragment, &text); }, pasted);
    const long objects = edit->GetObjectCount();
    const double plain_ms = median_paste_ms(
        edit, [&] { put_on_clipboard(nullptr, &text); }, plain);
    if (pasted != plain || pasted.empty()) {
        std::fprintf(stderr, "the two pastes left different texts (%zu and %zu units)\n", pasted.size(),
                     plain.size());
        return 1;
    }
    std::printf("fragment: %zu characters, text %zu units, %ld pictures inserted, %d dropped\n",
                fragment.size(), text.size(), objects, dropped);
    std::printf("paste of the fragment: %.1f ms\n", paste_ms);
    std::printf("paste of its text: %.1f ms\n", plain_ms);
    std::printf("ratio paste/plain: %.2f\n", paste_ms / plain_ms);
    return 0;
}
