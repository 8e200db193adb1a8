#pragma once

#include <string>
#include <uilib/list.h>

namespace qel::setting {

// One row of the announcement list: face, name and "(id)", from the skin
// "setting\choose_list_item.xml" (parsed once per process, its markup reused), 32 pixels high.
// The id text identifies the row.
class choose_list_item : public UiLib::CListContainerElementUI {
public:
    static constexpr int row_height = 32;

    choose_list_item(std::wstring name, std::wstring id, std::wstring face);
    // Builds the row's controls; false when the skin cannot be built.
    bool build(UiLib::CPaintManagerUI* manager);

    const std::wstring& name_text() const { return name_; }
    const std::wstring& id_text() const { return id_; }
    const std::wstring& face_path() const { return face_; }

private:
    std::wstring name_, id_, face_;
};

// The row that holds `control` (itself or a parent), or null.
choose_list_item* row_of(UiLib::CControlUI* control);

}  // namespace qel::setting
