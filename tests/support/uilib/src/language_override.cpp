/*
 * Points the toolkit's language lookup at a temporary copy of one language's XML files, with
 * chosen texts replaced, for as long as the object lives. The constructor copies the files, adds
 * one more holding the replacements, and only then switches the path; the destructor switches back
 * to the original root before deleting the copy.
 */
#include "uitest/language_override.h"

#include <QString>
#include <QXmlStreamWriter>
#include <QFile>
#include <cstdlib>
#include <uilib/language.h>

namespace uitest {

namespace {

constexpr const wchar_t* kLanguage = L"2052";

std::filesystem::path unique_folder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "qel-language-XXXXXX").string();
    // mkdtemp fills in the X's inside pattern itself; on failure it returns null and the path is
    // empty.
    return mkdtemp(pattern.data()) ? std::filesystem::path(pattern) : std::filesystem::path();
}

// Read after the copied files (a later file wins for a key both have).
void write_overrides(const std::filesystem::path& file, const std::vector<LanguageOverride::text>& texts) {
    QFile out(QString::fromStdString(file.string()));
    if (!out.open(QIODevice::WriteOnly)) return;
    QXmlStreamWriter xml(&out);
    xml.writeStartDocument();
    xml.writeStartElement("Language");
    // Each text gets a Group of its own, so two keys of one group are written as two groups with
    // the same name.
    for (const auto& each : texts) {
        xml.writeStartElement("Group");
        xml.writeAttribute("name", QString::fromStdWString(each.group));
        xml.writeStartElement("String");
        xml.writeAttribute("key", QString::fromStdWString(each.key));
        xml.writeCharacters(QString::fromStdWString(each.value));
        xml.writeEndElement();
        xml.writeEndElement();
    }
    xml.writeEndElement();
    xml.writeEndDocument();
}

}  // namespace

LanguageOverride::LanguageOverride(std::filesystem::path root, const std::vector<text>& texts)
    : root_(std::move(root)), copy_(unique_folder()) {
    std::error_code error;
    std::filesystem::create_directories(copy_ / kLanguage, error);
    // A folder that cannot be opened sets error and yields no entries instead of throwing.
    for (const auto& entry : std::filesystem::directory_iterator(root_ / kLanguage, error))
        if (entry.path().extension() == ".xml")
            std::filesystem::copy_file(entry.path(), copy_ / kLanguage / entry.path().filename(), error);
    write_overrides(copy_ / kLanguage / "zz_test_overrides.xml", texts);
    UiLib::CLanguageUI::SetLanguagePath((copy_.wstring() + L"/").c_str(), kLanguage);
}

LanguageOverride::~LanguageOverride() {
    UiLib::CLanguageUI::SetLanguagePath((root_.wstring() + L"/").c_str(), kLanguage);
    std::error_code error;
    if (!copy_.empty()) std::filesystem::remove_all(copy_, error);
}

}  // namespace uitest
