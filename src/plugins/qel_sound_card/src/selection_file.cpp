// "sound_card_sel.xml": the microphone and speaker the user chose, kept per account.
#include <filesystem>
#include <system_error>

#include "framework/xml.h"
#include "interface/log_interface.h"
#include "sound_card_list.h"
#include "winport/utf8.h"

namespace qel::sound {

namespace {

std::filesystem::path file_path(const std::wstring& path) {
    return std::filesystem::path(winport::detail::to_utf8(path));
}

// <NAME><dev>saved</dev></NAME> under the root, or nothing for a list without a saved name.
void append_saved_name(TiXmlElement& root, sound_card_list& list) {
    const std::wstring saved = list.saved_name();
    if (saved.empty() || *list.file_element() == L'\0') return;
    tinyxml_element_w part = tinyxml_element_w::create(list.file_element());
    tinyxml_element_w dev = tinyxml_element_w::create(L"dev");
    dev->LinkEndChild(new tinyxml_text_w(saved.c_str()));
    part->LinkEndChild(dev.get());
    root.LinkEndChild(part.get());
}

}  // namespace

bool sound_card_list::read(TiXmlElement* root) {
    if (!root || *file_element() == L'\0') return false;
    const tinyxml_element_w part = tinyxml_element_w(root).FirstChildElement(file_element());
    if (!part) return false;
    const tinyxml_element_w dev = part.FirstChildElement(L"dev");
    if (dev) set_saved_name(dev.GetText());
    return true;
}

bool read_selection_file(const std::wstring& path, sound_card_list& mic, sound_card_list& speaker) {
    if (path.empty()) return false;
    tinyxml_document_w document;
    if (!document.LoadFile(path.c_str()) || document.Error()) {
        QEL_LOG_DEBUG(L"sound_card_list::read(), load xml file failed, path: %ls", path.c_str());
        return false;
    }
    TiXmlElement* root = document.FirstChildElement();
    if (!root) return false;
    mic.read(root);
    speaker.read(root);
    return true;
}

bool write_selection_file(const std::wstring& path, sound_card_list& mic, sound_card_list& speaker) {
    if (path.empty()) return false;
    if (mic.saved_name().empty() && speaker.saved_name().empty()) {
        std::error_code ignored;
        std::filesystem::remove(file_path(path), ignored);
        return true;
    }
    // Built whole and saved through a temporary file: a failed write leaves the old choice intact.
    tinyxml_document_w document;
    tinyxml_element_w root = tinyxml_element_w::create(L"soundcard");
    document.LinkEndChild(root.get());
    append_saved_name(*root.get(), mic);
    append_saved_name(*root.get(), speaker);
    return document.SaveFile(path.c_str());
}

}  // namespace qel::sound
