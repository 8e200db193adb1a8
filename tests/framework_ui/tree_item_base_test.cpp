#include <QFile>
#include <QTemporaryDir>
#include <framework_ui/duilib_tree_item_base.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <uilib/paint_manager.h>

using namespace UiLib;

namespace {

// A tag record that counts its deletions.
struct counted_tag {
    static inline int deleted = 0;
    std::wstring id;
    int kind = 0;
    ~counted_tag() { ++deleted; }
};

// A row class with its one builder, as the plug-ins' row classes keep theirs.
class test_row : public duilib_tree_item_base {
public:
    explicit test_row(int n) {
        EXPECT_TRUE(build_row(builder(), L"row.xml", nullptr)) << n;
        auto tag = std::make_unique<counted_tag>();
        tag->id = std::to_wstring(n);
        tag->kind = n;
        set_tag_record(std::move(tag));
    }
    static CDialogBuilder& builder() {
        static CDialogBuilder instance;
        return instance;
    }
};

class TreeItemBaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        CPaintManagerUI::SetInstance(nullptr);
        saved_ = CPaintManagerUI::GetResourcePath();
        CPaintManagerUI::SetResourcePath(dir_.path().toStdWString().c_str());
        QFile file(dir_.filePath("row.xml"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(
            "<HorizontalLayout name=\"row_root\"><Label name=\"name\"/><Label name=\"time\" width=\"40\"/>"
            "</HorizontalLayout>");
        counted_tag::deleted = 0;
    }
    void TearDown() override { CPaintManagerUI::SetResourcePath(saved_); }

    QTemporaryDir dir_;
    CDuiString saved_;
};

}  // namespace

TEST_F(TreeItemBaseTest, RowsOfOneClassReadTheirTemplateOnceAndFreeEachTagRecordOnce) {
    {
        CTreeViewUI tree;
        tree.AddAt(new test_row(0), 0);
        // Later rows build from the parsed template: the file is no longer needed.
        ASSERT_TRUE(QFile::remove(dir_.filePath("row.xml")));
        for (int i = 1; i < 200; ++i) {
            tree.AddAt(new test_row(i), i);
        }
        ASSERT_EQ(tree.GetCount(), 200);
        auto* row = dynamic_cast<test_row*>(tree.GetItemAt(150));
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->template_root()->GetParent(), row->GetTreeNodeHorizontal());
        ASSERT_NE(row->find_control(L"time"), nullptr);
        EXPECT_EQ(row->find_control(L"time")->GetFixedWidth(), 40);
        EXPECT_EQ(row->find_control(L"missing"), nullptr);
        EXPECT_EQ(row->tag_record<counted_tag>()->kind, 150);
        EXPECT_EQ(reinterpret_cast<counted_tag*>(row->GetTag()), row->tag_record<counted_tag>());

        // Freed by hand once; the row's end does not free it again.
        row->free_tag();
        EXPECT_EQ(counted_tag::deleted, 1);
        EXPECT_EQ(row->GetTag(), 0u);
        EXPECT_EQ(row->tag_record<counted_tag>(), nullptr);
        tree.Remove(row);
        EXPECT_EQ(counted_tag::deleted, 1);
        // A replaced record goes at once.
        dynamic_cast<test_row*>(tree.GetItemAt(0))->set_tag_record(std::make_unique<counted_tag>());
        EXPECT_EQ(counted_tag::deleted, 2);
    }
    // The tree took the other 199 rows with it, each record once, the replacement too.
    EXPECT_EQ(counted_tag::deleted, 201);
}

TEST_F(TreeItemBaseTest, ARowWhoseTemplateCannotBeReadStaysEmpty) {
    CDialogBuilder builder;
    duilib_tree_item_base row;
    EXPECT_FALSE(row.build_row(builder, L"absent.xml", nullptr));
    EXPECT_EQ(row.template_root(), nullptr);
    EXPECT_EQ(row.find_control(L"name"), nullptr);
}
