#pragma once

#include <cstdint>
#include <framework_ui/duilib_tree_item_base.h>
#include <functional>
#include <string>

#include "popkit/search/search_results.h"

namespace qel::popkit {

class panel_search_result_impl;

// What a row's tag keeps for opening it.
struct search_item_tag {
    std::wstring id;
    int32_t value = 0;       // the enterprise of a department row
    std::wstring second_id;  // the department of a department row
    search_item_type type = search_item_person;
    std::wstring key;  // the search key of a chat-record row
};

// The values a row is built from.
struct search_item_data {
    std::wstring id;
    std::wstring face;
    std::wstring first_line;   // markup
    std::wstring second_line;  // markup
    search_item_type type = search_item_person;
    int32_t value = 0;
    std::wstring second_id;
    std::wstring plain_name;
    std::wstring alt_id;
    std::wstring key;
    bool main = true;
    bool ent_member = false;
    std::wstring first_tip;
    std::wstring second_tip;
};

// A result row of a search panel's tree. Its template (texts, face, tags) is built when the row
// is first placed, which a shifting tree does only in view, or when a part of it is asked for: a
// search of 50 hits builds the rows seen.
class tree_search_item : public duilib_tree_item_base {
public:
    explicit tree_search_item(panel_search_result_impl* owner) : owner_(owner) {}

    void DoEvent(UiLib::TEventUI& event) override;
    void SetPos(UiLib::RECT rc) override;

    // How the template is built and filled, once.
    void set_template(std::function<void(tree_search_item&)> build) { build_ = std::move(build); }
    bool template_built() const { return !build_; }
    // A part of the template by name, the template built first.
    UiLib::CControlUI* find_control(UiLib::LPCTSTR name) const;

    search_item_tag* tag() const { return tag_record<search_item_tag>(); }
    search_item_type type() const { return tag() ? tag()->type : search_item_person; }
    const std::wstring& id() const;

    std::wstring face;
    std::wstring plain_name;
    std::wstring alt_id;
    UiLib::CControlUI* group_tag = nullptr;
    bool main = true;
    bool ent_member = false;
    bool mobile_row = false;
    // 1 by user id, 2 by mobile number.
    int32_t kind = 1;

private:
    // Shows or hides the person row's card button.
    void show_toolbutton(bool shown);
    void build_template() const;

    panel_search_result_impl* owner_;
    mutable std::function<void(tree_search_item&)> build_;
};

// A group's header row in the main panel: it takes no clicks of its own.
class tree_search_item_group : public duilib_tree_item_base {
public:
    explicit tree_search_item_group(search_group group) : group_(group) {}
    void DoEvent(UiLib::TEventUI& event) override;
    search_group group() const { return group_; }

private:
    search_group group_;
};

}  // namespace qel::popkit
