/*
 * Checks the reference-counted object model from both sides of a module boundary. The fixture
 * loads a probe module with dlopen and reaches it through its exported functions, where repeated
 * creates hand out one counted object and a separate export destroys it outright. The remaining
 * tests use str_impl directly for the text rules, the recursive lock and the counts returned by
 * add_ref and dec_ref.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <string>

#include "interface/istr.h"
#include "interface/module_exports.h"
#include "test_folders.h"

namespace {

using qel::kx::idll;
using qel::kx::str_impl;

// Loads the probe module the way the host loads a module.
class ModuleExports : public ::testing::Test {
protected:
    void SetUp() override {
        library_ = dlopen(test_folders::test_bin("/framework_probe.dll"), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(library_, nullptr) << dlerror();
        create_ = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(library_, "f_create_obj"));
        release_ = reinterpret_cast<qel::kx::f_release_obj_t>(dlsym(library_, "f_release_obj"));
        live_ = reinterpret_cast<int (*)()>(dlsym(library_, "probe_live_objects"));
        ASSERT_TRUE(create_ && release_ && live_);
    }
    // Runs even when an assertion in SetUp failed, hence the null check. Objects must be released
    // before this, since their code lives in the module.
    void TearDown() override {
        if (library_) dlclose(library_);
    }

    // Reads the count without changing it: the added reference is dropped at once and dec_ref
    // returns what is left. The caller must hold a reference, or the drop would reach zero.
    static int count_of(idll* object) {
        object->add_ref();
        return object->dec_ref();
    }

    void* library_ = nullptr;
    qel::kx::f_create_obj_t create_ = nullptr;
    qel::kx::f_release_obj_t release_ = nullptr;
    int (*live_)() = nullptr;
};

TEST_F(ModuleExports, TwoCreatesShareOneObjectAndReleaseFreesOnlyAtCountOne) {
    idll* first = create_(0);
    idll* second = create_(0);
    ASSERT_EQ(first, second);
    EXPECT_EQ(count_of(first), 2);
    EXPECT_STREQ(first->abi_tag(), L"qel.ferlo");
    EXPECT_STREQ(first->name(), L"idll.framework_probe.dll");
    EXPECT_STREQ(first->file_name(), L"framework_probe.dll");

    // Two creates gave a count of 2, so this release only lowers it to 1. The next one finds the
    // last reference and frees the object.
    first->release();
    EXPECT_EQ(live_(), 1);
    EXPECT_EQ(count_of(first), 1);
    first->release();
    EXPECT_EQ(live_(), 0);

    // A create after the last release makes a new object instead of handing out the freed one.
    idll* again = create_(0);
    EXPECT_EQ(count_of(again), 1);
    again->release();
    EXPECT_EQ(live_(), 0);
}

TEST_F(ModuleExports, ReleaseExportDestroysWhateverTheCountAndDefaultsAnswer) {
    idll* object = create_(0);
    // The pointer is not needed, since the call hands out the same object again. It raises the
    // count to 2, so the release export below has to destroy an object that is still referenced.
    create_(0);
    qel::kx::regist_info info;
    EXPECT_TRUE(object->on_regist(&info, nullptr));
    EXPECT_EQ(object->on_message(1, 2, 3), -1);
    EXPECT_EQ(object->on_post(nullptr, 0), -1);
    EXPECT_TRUE(object->reserved_2(0, 0, 0, 0));
    EXPECT_EQ(object->reserved_3(0), 0);
    EXPECT_EQ(object->on_event(0, 22230, 0, 0, nullptr), 0);
    // Filled with a known address beforehand to show that a failed query leaves the output
    // untouched.
    void* out = &info;
    EXPECT_FALSE(object->query_interface(&out, L"ilog"));
    EXPECT_EQ(out, &info);

    release_(0, 0);
    EXPECT_EQ(live_(), 0);
    release_(0, 0);  // nothing left to destroy
}

TEST(StrImpl, AssignRulesAndReplaceAll) {
    auto* text = new str_impl(L"keep");
    EXPECT_STREQ(text->name(), L"istr");
    // An empty text is ignored by assign_string but clears the string through assign, while a null
    // passed to assign changes nothing.
    text->assign_string(L"");
    EXPECT_STREQ(text->c_str(), L"keep");
    text->assign(nullptr);
    EXPECT_STREQ(text->c_str(), L"keep");
    text->assign(L"");
    EXPECT_EQ(text->length(), 0);

    struct Case {
        const wchar_t* text;
        const wchar_t* search;
        const wchar_t* replacement;
        const wchar_t* expected;
    };
    // Inserted text is not searched again, so "aba" with a to aa ends as "aabaa". Matches are
    // taken from the left, so "aaa" with aa to b gives "ba", and an empty search text changes
    // nothing.
    const Case cases[] = {
        {L"aba", L"a", L"aa", L"aabaa"}, {L"aaa", L"aa", L"b", L"ba"}, {L"abc", L"", L"x", L"abc"},
        {L"a-b-c", L"-", L"", L"abc"},   {L"xyz", L"q", L"r", L"xyz"},
    };
    for (const auto& c : cases) {
        text->assign(c.text);
        text->replace_all(c.search, c.replacement);
        EXPECT_STREQ(text->c_str(), c.expected) << c.text;
    }
    text->release();
}

TEST(InterfaceBase, LockIsRecursiveAndCountsAreReturned) {
    auto* text = new str_impl;
    // The second lock is taken on the same thread, which would hang if the lock were not
    // recursive.
    text->lock();
    text->lock();
    text->unlock();
    text->unlock();
    EXPECT_EQ(text->add_ref(), 2);
    EXPECT_EQ(text->dec_ref(), 1);
    EXPECT_EQ(text->iid(), 0);
    void* out = nullptr;
    EXPECT_FALSE(text->query_interface_by_iid(&out, 2006));
    {
        qel::kx::iface_holder<qel::kx::istr> holder(text);  // releases the last reference
    }
}

}  // namespace
