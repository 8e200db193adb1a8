#pragma once

#include <memory>
#include <uilib/dialog_builder.h>
#include <uilib/tree_view.h>

// A row of a tree list whose content comes from an XML row template. Each row class keeps one
// CDialogBuilder for all its rows: the first row reads and parses the template, later rows build
// from the parsed markup. The template's root goes into the node's horizontal layout. The row
// owns the record it keeps as its control tag.
class duilib_tree_item_base : public UiLib::CTreeNodeUI {
public:
    duilib_tree_item_base() = default;
    // Deletes a tag record that is still attached.
    ~duilib_tree_item_base() override;

    // Builds the row from `xml` (a skin file name) with the row class's `builder` and adds the
    // template's root to the node's horizontal layout; false when the template gives no control.
    bool build_row(UiLib::CDialogBuilder& builder, UiLib::LPCTSTR xml, UiLib::CPaintManagerUI* manager,
                   UiLib::IDialogBuilderCallback* callback = nullptr);
    UiLib::CPaintManagerUI* paint_manager() const { return m_row_manager; }
    UiLib::CControlUI* template_root() const { return m_template_root; }
    // A control of the row's template by name; null when absent or before the row was built.
    UiLib::CControlUI* find_control(UiLib::LPCTSTR name) const;

    // Attaches `record` as the row's tag (deleting the one attached before).
    template <typename T>
    void set_tag_record(std::unique_ptr<T> record) {
        free_tag();
        T* raw = record.release();
        m_tag_owner = std::shared_ptr<void>(raw, [](void* p) { delete static_cast<T*>(p); });
        SetTag(reinterpret_cast<UiLib::UINT_PTR>(raw));
    }
    // The attached record, as the type it was attached with; null when none.
    template <typename T>
    T* tag_record() const {
        return static_cast<T*>(m_tag_owner.get());
    }
    // Deletes the tag record and detaches it from the row.
    virtual void free_tag();

private:
    UiLib::CPaintManagerUI* m_row_manager = nullptr;
    UiLib::CControlUI* m_template_root = nullptr;
    std::shared_ptr<void> m_tag_owner;
};
