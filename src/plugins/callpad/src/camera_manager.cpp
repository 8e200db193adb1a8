/*
 * Remembers cameras by name and enumeration index, together with the selected index. init reads
 * the saved file first and merges the current enumeration afterwards, so the saved order is kept
 * and newly seen cameras go to the end. list_cameras merges again before it reports, and
 * save_to_file writes the present flags as they stand, without merging.
 */
#include "camera_manager.h"

#include <cwchar>

#include "framework/xml.h"
#include "interface/ilog.h"
#include "interface/log_interface.h"

namespace qel::callpad {

camera_entry* camera_manager::find(const std::wstring& name, int32_t index) {
    for (camera_entry& entry : list_)
        if (entry.name == name && entry.index == index) return &entry;
    return nullptr;
}

bool camera_manager::contains(const std::wstring& name, int32_t index) const {
    return const_cast<camera_manager*>(this)->find(name, index) != nullptr;
}

void camera_manager::mark_present(const std::wstring& name, int32_t index) {
    if (camera_entry* entry = find(name, index)) entry->present = true;
}

// All flags are cleared first, so a camera missing from the enumeration stays in the list as
// absent. Name and index must both match: with A at 0 and B at 1 saved, and only B found now, at
// 0, a new entry B at 0 is appended and the two saved ones stay absent.
void camera_manager::merge() {
    for (camera_entry& entry : list_) entry.present = false;
    // Calling an empty std::function would throw, so no source counts as no cameras.
    const std::vector<std::wstring> names = names_ ? names_() : std::vector<std::wstring>();
    for (size_t i = 0; i < names.size(); ++i) {
        if (contains(names[i], int32_t(i)))
            mark_present(names[i], int32_t(i));
        else
            list_.push_back({names[i], int32_t(i), true});
    }
}

void camera_manager::init() {
    load_from_file();
    merge();
    if (!list_.empty()) selected_ = list_.front().index;
}

void camera_manager::load_from_file() {
    tinyxml_document_w document;
    if (path_.empty() || !document.LoadFile(path_.c_str()) || document.Error()) {
        QEL_LOG(QEL_DEBUG | QEL_LM_DEBUG,
                L"camera_manager::load_from_file(): load xml file failed, path: %ls", path_.c_str());
        return;
    }
    tinyxml_element_w root(document.RootElement());
    if (!root) return;
    for (tinyxml_element_w dev = root.FirstChildElement(L"dev"); dev; dev = dev.NextSiblingElement(L"dev")) {
        const tinyxml_element_w name = dev.FirstChildElement(L"name");
        // A camera is known by its name: an empty one names none.
        if (!name || name.GetText().empty()) continue;
        // The index is the first "id" after the name: an "id" before it does not count.
        const tinyxml_element_w id = name.NextSiblingElement(L"id");
        // A missing id, or one that does not start with a number, gives index 0.
        const int32_t index = id ? int32_t(std::wcstol(id.GetText().c_str(), nullptr, 10)) : 0;
        list_.push_back({name.GetText(), index, false});
    }
}

void camera_manager::save_to_file() const {
    if (list_.empty() || path_.empty()) return;
    tinyxml_document_w document;
    tinyxml_element_w root = tinyxml_element_w::create(L"camera");
    for (const camera_entry& entry : list_) {
        // Absent cameras are dropped from the file here; with none present it gets a bare root.
        if (!entry.present) continue;
        tinyxml_element_w dev = tinyxml_element_w::create(L"dev");
        tinyxml_element_w name = tinyxml_element_w::create(L"name");
        name->LinkEndChild(new tinyxml_text_w(entry.name.c_str()));
        tinyxml_element_w id = tinyxml_element_w::create(L"id");
        id->LinkEndChild(new tinyxml_text_w(std::to_wstring(entry.index).c_str()));
        dev->LinkEndChild(name.get());
        dev->LinkEndChild(id.get());
        root->LinkEndChild(dev.get());
    }
    document.LinkEndChild(root.get());
    document.SaveFile(path_.c_str());
}

size_t camera_manager::list_cameras(std::vector<camera_entry>& out) {
    merge();
    for (const camera_entry& entry : list_)
        if (entry.present) out.push_back(entry);
    return out.size();
}

void camera_manager::select_camera(const std::wstring& name, int32_t index) {
    for (auto it = list_.begin(); it != list_.end(); ++it) {
        if (it->name != name || it->index != index) continue;
        // Erasing invalidates the iterator, so the function returns right after the move to the
        // front. An unknown camera changes neither the list nor the selection.
        list_.erase(it);
        list_.push_front({name, index, true});
        selected_ = index;
        return;
    }
}

}  // namespace qel::callpad
