#pragma once

// A row source between a list and the rows it shows, counting what the list asks of them: the
// work of a step of a list of data rows, read by tests that check it does not grow with the
// number of rows.
#include <ostream>
#include <uilib/list.h>

namespace uitest {

struct row_work {
    int heights = 0, kinds = 0, bound = 0, made = 0;
    bool operator==(const row_work&) const = default;
};

inline void PrintTo(const row_work& work, std::ostream* out) {
    *out << "heights " << work.heights << ", kinds " << work.kinds << ", bound " << work.bound << ", made "
         << work.made;
}

// Hands every ask on to `rows`; set it as the list's source for the steps to count, and set
// `rows` back before it goes.
class counting_rows : public UiLib::IListRowSource {
public:
    explicit counting_rows(UiLib::IListRowSource& rows) : rows_(rows) {}
    int GetRowCount() override { return rows_.GetRowCount(); }
    int GetRowHeight(int index) override {
        ++counts.heights;
        return rows_.GetRowHeight(index);
    }
    int GetUniformRowHeight() override { return rows_.GetUniformRowHeight(); }
    int GetRowKind(int index) override {
        ++counts.kinds;
        return rows_.GetRowKind(index);
    }
    UiLib::CControlUI* CreateRow(int kind) override {
        ++counts.made;
        return rows_.CreateRow(kind);
    }
    void BindRow(UiLib::CControlUI* row, int index) override {
        ++counts.bound;
        rows_.BindRow(row, index);
    }

    row_work counts;

private:
    UiLib::IListRowSource& rows_;
};

}  // namespace uitest
