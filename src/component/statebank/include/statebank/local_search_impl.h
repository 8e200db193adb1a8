#pragma once

#include <thread>

#include "interface/local_search_interface.h"
#include "statebank/manager.h"
#include "statebank/pinyin_table.h"

namespace statebank {

class search_info_impl : public qel::glb::isearch_info {
public:
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"isearch_info"; }
    int32_t iid() override { return 2010; }
    bool clone(qel::glb::isearch_info** out) override;
    bool copy_from(qel::glb::isearch_info* other) override;
};

// The local search. Its constructor starts one worker that fills the pinyin table from `rows`
// and returns once the worker runs; searches made meanwhile find text matches and pinyin
// matches of the characters filled so far. The destructor waits for the worker, so it never
// outlives the object or the module's code.
class local_search_impl : public manager<qel::glb::ilocal_search> {
public:
    explicit local_search_impl(syllable_rows rows);
    ~local_search_impl() override;

    int32_t to_pinyin(const wchar_t* text, wchar_t* full, wchar_t* initials) override;
    int32_t search_one(const wchar_t* keyword, const wchar_t* text, wchar_t* highlight) override;

    const pinyin_table& table() const { return table_; }

private:
    pinyin_table table_;
    std::thread filler_;
};

}  // namespace statebank
