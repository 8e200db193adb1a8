// The skins' own looks, drawn at the scale of this run (grab_checks::scale(), 1 or 2, set through
// QT_SCALE_FACTOR before the application object exists) and read from the grab: every menu keeps
// its groups apart with a drawn line, every single-line field keeps its text in the middle, every
// column of values starts at one place, and every combo's text keeps clear of its arrow. Each case
// walks all the skins of the tree, so a new skin meets the same rules.
#include <QColor>
#include <QFile>
#include <QImage>
#include <QString>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <uilib/menu.h>
#include <uilib/picture.h>
#include <uilib/rich_edit.h>
#include <uitest/ui_driver.h>
#include <vector>

#include "grab_checks.h"
#include "skin_window.h"
#include "test_folders.h"

namespace fs = std::filesystem;
using namespace UiLib;

namespace {

const bool scaled = [] { return setenv("QT_SCALE_FACTOR", grab_checks::scale() == 2 ? "2" : "1", 1) == 0; }();

std::wstring skins_root() {
    return test_folders::source(L"/resources/data/skins/");
}

QString read_text(const fs::path& file) {
    QFile in(QString::fromStdString(file.string()));
    return in.open(QIODevice::ReadOnly) ? QString::fromUtf8(in.readAll()) : QString();
}

// The skin files of the tree whose root element is `root`, as paths below the skins' folder.
std::vector<fs::path> skins_rooted_at(const QString& root) {
    std::vector<fs::path> found;
    const fs::path base(test_folders::source("/resources/data/skins"));
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
        QXmlStreamReader xml(read_text(entry.path()));
        while (!xml.atEnd() && !xml.isStartElement()) xml.readNext();
        if (xml.isStartElement() && xml.name() == root) found.push_back(fs::relative(entry.path(), base));
    }
    std::sort(found.begin(), found.end());
    return found;
}

// Every element named `tag` in the skin files, written back as markup of its own (children left out).
struct skin_element {
    fs::path file;
    QXmlStreamAttributes attributes;
    std::wstring markup(const QString& tag, const std::map<QString, QString>& replaced = {}) const {
        QString text;
        QXmlStreamWriter out(&text);
        out.writeStartElement(tag);
        for (const auto& attribute : attributes) {
            const QString name = attribute.name().toString();
            if (name == QLatin1String("visible") || name == QLatin1String("float") || name == QLatin1String("pos") ||
                replaced.count(name))
                continue;
            out.writeAttribute(name, attribute.value().toString());
        }
        for (const auto& [name, value] : replaced) out.writeAttribute(name, value);
        out.writeEndElement();
        return text.toStdWString();
    }
    QString attribute(const char* name) const { return attributes.value(QLatin1String(name)).toString(); }
};

std::vector<skin_element> elements_named(const QString& tag) {
    std::vector<skin_element> found;
    const fs::path base(test_folders::source("/resources/data/skins"));
    for (const auto& entry : fs::recursive_directory_iterator(base)) {
        if (!entry.is_regular_file() || entry.path().extension() != ".xml") continue;
        QXmlStreamReader xml(read_text(entry.path()));
        while (!xml.atEnd()) {
            if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == tag)
                found.push_back({fs::relative(entry.path(), base), xml.attributes()});
        }
    }
    return found;
}

QImage grab_of(CWindowWnd& window, const std::string& name) {
    const QImage grab = uitest::grab(window);
    if (const char* keep = std::getenv("MIRVO_KEEP_GRABS"))
        grab.save(QString::fromLocal8Bit(keep) +
                  QStringLiteral("/%1_%2x.png").arg(QString::fromStdString(name)).arg(grab_checks::scale()));
    return grab.convertToFormat(QImage::Format_ARGB32);
}

bool no_menu_left() {
    return uitest::pump_until([] { return FindWindows(L"MenuWnd").empty(); });
}

// The entries that end the user's place in a group stand apart from the group's other commands.
bool ends_membership(const std::wstring& name) {
    static const std::set<std::wstring> names{L"menu_talkpane_toolbar_setting_dissolve_tribe",
                                              L"menu_talkpane_toolbar_setting_quit_tribe", L"menu_del_tribe"};
    return names.count(name) > 0;
}

// The group an entry belongs to by its kind: a state the user picks (a check item), a command
// that ends a membership, or any other command.
int kind_of(const CMenuElementUI& element) {
    if (element.IsCheckItem()) return 0;
    return ends_membership(element.GetName().str()) ? 1 : 2;
}

// Device pixels of the separator's grey line in the rows between two entries.
int line_pixels(const QImage& image, int top, int bottom, int left, int right) {
    const int scale = grab_checks::scale();
    int n = 0;
    for (int y = top * scale; y < bottom * scale; ++y)
        for (int x = left * scale; x < right * scale; ++x) {
            const QColor c(image.pixel(x, y));
            n += std::abs(c.red() - 0xE0) <= 6 && c.red() == c.green() && c.green() == c.blue();
        }
    return n;
}

class SkinLooks : public UiTest {
protected:
    void SetUp() override {
        ASSERT_TRUE(scaled);
        UiTest::SetUp();
    }
    ResourcePathScope skins_{skins_root()};
};

// Hides the entries named "hidden".
class HideNamed : public IMenuEventCallback {
public:
    void OnMenuItemInit(CMenuElementUI* element) override {
        if (element->GetName() == L"hidden") element->SetVisible(false);
    }
};

}  // namespace

// States and commands, and the commands that end a membership, are groups apart: a line is drawn
// between two entries of different groups.
TEST_F(SkinLooks, EveryMenuDrawsALineBetweenStatesCommandsAndTheEndOfAMembership) {
    const std::vector<fs::path> menus = skins_rooted_at(QStringLiteral("Menu"));
    ASSERT_GT(menus.size(), 20u);
    for (const fs::path& skin : menus) {
        SCOPED_TRACE(skin.string());
        auto* menu = new CMenuWnd(nullptr);
        ASSERT_TRUE(menu->PopupMenu(skin.wstring().c_str(), POINT{10, 10}, 1));
        menu->GetPaintManager().UpdateLayout();
        const QImage image = grab_of(*menu, "menu_" + skin.stem().string());
        CMenuUI* root = menu->GetMenuUI();
        ASSERT_NE(root, nullptr);
        const CMenuElementUI* previous = nullptr;
        bool separated = false;
        for (int i = 0; i < root->GetCount(); ++i) {
            CControlUI* item = root->GetItemAt(i);
            if (!item->IsVisible()) continue;
            if (dynamic_cast<CMenuSeparatorUI*>(item)) {
                separated = true;
                continue;
            }
            auto* element = dynamic_cast<CMenuElementUI*>(item);
            if (!element) continue;
            if (previous && kind_of(*previous) != kind_of(*element)) {
                SCOPED_TRACE(element->GetName().str().size());
                EXPECT_TRUE(separated) << "a separator between " << QString::fromStdWString(previous->GetName().str()).toStdString()
                                       << " and " << QString::fromStdWString(element->GetName().str()).toStdString();
                const RECT a = previous->GetPos();
                const RECT b = element->GetPos();
                const int width = (a.right - a.left - 24) * grab_checks::scale();
                EXPECT_GE(line_pixels(image, a.bottom, b.top, a.left + 12, a.right - 12), width)
                    << "drawn across the menu";
            }
            previous = element;
            separated = false;
        }
        menu->Close();
        ASSERT_TRUE(no_menu_left());
    }
}

// A separator shows only between two groups left visible once the callback has hidden what it
// does not want: none at the top or bottom, none doubled.
TEST_F(SkinLooks, AMenuShowsASeparatorOnlyBetweenVisibleGroups) {
    HideNamed hide;
    auto* menu = new CMenuWnd(&hide);
    ASSERT_TRUE(menu->PopupMenu(L"<Menu width=\"120\"><MenuSeparator/>"
                                L"<MenuElement name=\"a\" text=\"A\" height=\"20\"/><MenuSeparator/>"
                                L"<MenuElement name=\"hidden\" text=\"H\" height=\"20\"/><MenuSeparator/>"
                                L"<MenuElement name=\"b\" text=\"B\" height=\"20\"/><MenuSeparator/>"
                                L"<MenuElement name=\"hidden\" text=\"H\" height=\"20\"/></Menu>",
                                POINT{10, 10}, 1, &hide));
    EXPECT_EQ(menu->GetWidget()->geometry().height(), 20 + 9 + 20 + 2) << "two entries and one line";
    menu->GetPaintManager().UpdateLayout();
    const QImage image = grab_of(*menu, "menu_separators");
    EXPECT_GE(line_pixels(image, 21, 30, 12, 108), 96 * grab_checks::scale());
    EXPECT_EQ(line_pixels(image, 1, 21, 40, 120), 0) << "nothing above the first entry";
    menu->Close();
    ASSERT_TRUE(no_menu_left());
}

// A single-line field (a rich edit of one line) keeps its text in the middle of its height, in the
// height its row gives it.
TEST_F(SkinLooks, EverySingleLineFieldDrawsItsTextInTheMiddle) {
    int fields = 0;
    for (const skin_element& field : elements_named(QStringLiteral("RichEdit"))) {
        if (field.attribute("multiline") != QLatin1String("false")) continue;
        SCOPED_TRACE(field.file.string() + " " + field.attribute("name").toStdString());
        ++fields;
        // The search row of the add-friend window gives its field 30 px; a field of a fixed
        // height has that.
        const int height = field.attribute("height").isEmpty() ? 30 : field.attribute("height").toInt();
        SkinWindow window(L"<Window size=\"300," + std::to_wstring(height + 20) +
                          L"\"><VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"10,10,10,10\"><HorizontalLayout height=\"" +
                          std::to_wstring(height) + L"\">" +
                          field.markup(QStringLiteral("RichEdit"), {{QStringLiteral("textcolor"), QStringLiteral("#FF000000")},
                                                                    {QStringLiteral("readonly"), QStringLiteral("false")}}) +
                          L"</HorizontalLayout></VerticalLayout></Window>");
        window.open();
        window.ShowWindow();
        auto* edit = dynamic_cast<CRichEditUI*>(window.GetPaintManager().FindControl(field.attribute("name").toStdWString().c_str()));
        ASSERT_NE(edit, nullptr);
        edit->SetText(L"Hg 中文 12");
        window.GetPaintManager().UpdateLayout();
        const QImage image = grab_of(window, "field_" + field.attribute("name").toStdString());
        RECT inner = edit->GetPos();
        inner.left += 2;
        inner.top += 2;
        inner.right -= 2;
        inner.bottom -= 2;
        const auto [first, last] = grab_checks::inked_rows(image, inner, grab_checks::scale());
        ASSERT_GE(first, 0) << "the text is drawn";
        const int above = first - inner.top * grab_checks::scale();
        const int below = inner.bottom * grab_checks::scale() - 1 - last;
        EXPECT_LE(std::abs(above - below), 3 * grab_checks::scale())
            << "rows free above the text: " << above << ", below: " << below;
    }
    EXPECT_GT(fields, 0);
}

// The values of a card's captioned rows (a caption of fixed width, then the value) start at one
// column, as drawn.
TEST_F(SkinLooks, EveryColumnOfValuesBesideCaptionsStartsAtOnePlace) {
    int columns = 0;
    for (const fs::path& skin : skins_rooted_at(QStringLiteral("VerticalLayout"))) {
        const QString text = read_text(fs::path(test_folders::source("/resources/data/skins")) / skin);
        if (!text.contains(QLatin1String("<Label width=\"72\""))) continue;
        SCOPED_TRACE(skin.string());
        QString body = text;
        if (body.startsWith(QLatin1String("<?xml"))) body = body.mid(body.indexOf(QLatin1String("?>")) + 2);
        SkinWindow window(L"<Window size=\"420,480\">" + body.toStdWString() + L"</Window>");
        window.open();
        window.ShowWindow();
        // Rows under one parent: the value's left edge, by the caption's width.
        std::map<std::pair<CControlUI*, int>, std::vector<CControlUI*>> rows;
        std::vector<CControlUI*> stack{window.GetPaintManager().GetRoot()};
        while (!stack.empty()) {
            auto* container = dynamic_cast<CContainerUI*>(stack.back());
            stack.pop_back();
            if (!container) continue;
            for (int i = 0; i < container->GetCount(); ++i) stack.push_back(container->GetItemAt(i));
            auto* row = dynamic_cast<CHorizontalLayoutUI*>(container);
            if (!row || row->GetCount() < 2 || !row->IsVisible()) continue;
            auto* caption = dynamic_cast<CLabelUI*>(row->GetItemAt(0));
            if (!caption || caption->GetFixedWidth() != 72) continue;
            if (auto* label = dynamic_cast<CLabelUI*>(row->GetItemAt(1)); label && label->GetText().IsEmpty())
                label->SetText(L"12345");
            rows[{row->GetParent(), caption->GetFixedWidth()}].push_back(row->GetItemAt(1));
        }
        window.GetPaintManager().UpdateLayout();
        const QImage image = grab_of(window, "values_" + skin.stem().string());
        for (const auto& [key, values] : rows) {
            if (values.size() < 2) continue;
            ++columns;
            const int left = values.front()->GetPos().left;
            for (CControlUI* value : values) {
                SCOPED_TRACE(value->GetName().str().size());
                EXPECT_EQ(value->GetPos().left, left) << QString::fromStdWString(value->GetName().str()).toStdString();
                // The text itself, inside a box's border: a box's own padding may differ by a
                // little, a column's by no more.
                if (dynamic_cast<CLabelUI*>(value) && !dynamic_cast<CButtonUI*>(value)) {
                    const auto inside = [](RECT rc) { return RECT{rc.left + 2, rc.top + 2, rc.right - 2, rc.bottom - 2}; };
                    const int ink_left =
                        grab_checks::inked_columns(image, inside(value->GetPos()), grab_checks::scale()).first;
                    const int first_left =
                        grab_checks::inked_columns(image, inside(values.front()->GetPos()), grab_checks::scale()).first;
                    if (ink_left >= 0 && first_left >= 0) {
                        EXPECT_LE(std::abs(ink_left - first_left), 2 * grab_checks::scale());
                    }
                }
            }
        }
    }
    EXPECT_GT(columns, 0);
}

// A combo's text, however long, ends well short of its drop arrow: an ellipsis that runs into the
// arrow reads as one shape.
TEST_F(SkinLooks, EveryCombosTextKeepsClearOfItsArrow) {
    int combos = 0;
    for (const skin_element& combo : elements_named(QStringLiteral("Combo"))) {
        SCOPED_TRACE(combo.file.string() + " " + combo.attribute("name").toStdString());
        ++combos;
        const int width = combo.attribute("width").isEmpty() ? 200 : combo.attribute("width").toInt();
        const int height = combo.attribute("height").isEmpty() ? 26 : combo.attribute("height").toInt();
        SkinWindow window(L"<Window size=\"" + std::to_wstring(width + 20) + L"," + std::to_wstring(height + 20) +
                          L"\"><VerticalLayout bkcolor=\"#FFFFFFFF\" inset=\"10,10,10,10\"><HorizontalLayout height=\"" +
                          std::to_wstring(height) + L"\">" +
                          combo.markup(QStringLiteral("Combo"), {{QStringLiteral("textcolor"), QStringLiteral("#FFFF0000")},
                                                                 {QStringLiteral("width"), QString::number(width)},
                                                                 {QStringLiteral("maxwidth"), QString::number(width)}}) +
                          L"</HorizontalLayout></VerticalLayout></Window>");
        window.open();
        window.ShowWindow();
        auto* box = dynamic_cast<CComboUI*>(window.GetPaintManager().FindControl(combo.attribute("name").toStdWString().c_str()));
        ASSERT_NE(box, nullptr);
        // A text cut with an ellipsis, and one the combo is made as wide as (as the main window's
        // enterprise selector sizes itself to its name).
        for (const bool fitted : {false, true}) {
            SCOPED_TRACE(fitted ? "sized to its text" : "a longer text");
            box->SetText(fitted ? L"示例科技有限公司" : L"示例科技有限公司华南区域运营管理中心");
            if (fitted) {
                box->SetMaxWidth(9999);
                box->SetFixedWidth(CDpiAware::DeviceToLogical(box->EstimateSize(SIZE{0, 0}).cx));
            }
            window.GetPaintManager().UpdateLayout();
            const QImage image =
                grab_of(window, "combo_" + combo.attribute("name").toStdString() + (fitted ? "_fitted" : ""));
            const RECT at = box->GetPos();
            const int scale = grab_checks::scale();
            int last_text = -1;
            int first_arrow = -1;
            for (int x = at.left * scale; x < at.right * scale; ++x) {
                for (int y = (at.top + 2) * scale; y < (at.bottom - 2) * scale; ++y) {
                    const QColor c(image.pixel(x, y));
                    if (c.red() > 150 && c.green() < 150 && c.blue() < 150) last_text = x;
                    const bool arrow = c.red() < 150 && c.blue() > c.red() && c.blue() - c.red() < 60;
                    if (arrow && first_arrow < 0 && x > (at.left + at.right) / 2 * scale) first_arrow = x;
                }
            }
            ASSERT_GE(last_text, 0) << "the text is drawn";
            ASSERT_GE(first_arrow, 0) << "the arrow is drawn";
            EXPECT_GE(first_arrow - last_text - 1, 8 * scale) << "free columns between the text and the arrow";
        }
    }
    EXPECT_GT(combos, 5);
}
