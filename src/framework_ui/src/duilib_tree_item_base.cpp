#include "framework_ui/duilib_tree_item_base.h"

duilib_tree_item_base::~duilib_tree_item_base() {
    duilib_tree_item_base::free_tag();
}

bool duilib_tree_item_base::build_row(UiLib::CDialogBuilder& builder, UiLib::LPCTSTR xml,
                                      UiLib::CPaintManagerUI* manager,
                                      UiLib::IDialogBuilderCallback* callback) {
    // The builder keeps the markup of its first template: later rows skip reading and parsing.
    UiLib::CControlUI* root = builder.Create(callback, manager);
    if (!root) {
        root = builder.Create(xml, callback, manager);
    }
    if (!root) {
        return false;
    }
    if (!GetTreeNodeHorizontal()->Add(root)) {
        delete root;
        return false;
    }
    m_row_manager = manager;
    m_template_root = root;
    return true;
}

UiLib::CControlUI* duilib_tree_item_base::find_control(UiLib::LPCTSTR name) const {
    return m_template_root && name ? m_template_root->FindControl(name) : nullptr;
}

void duilib_tree_item_base::free_tag() {
    m_tag_owner.reset();
    SetTag(0);
}
