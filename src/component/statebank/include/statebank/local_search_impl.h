#pragma once

#include <thread>

#include "interface/container_impl.h"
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
    void search_persons(const wchar_t* keyword, qel::kx::istr2dll_map** persons,
                        bool exclude_number) override;
    void search_all(const wchar_t* keyword, qel::kx::istr2dll_map** persons, qel::kx::ivec_dll** departments,
                    qel::kx::iint2dll_map** groups, intptr_t unused) override;
    void search_all2(const wchar_t* keyword, qel::kx::istr2dll_map** persons, qel::kx::ivec_dll** departments,
                     qel::kx::iint2dll_map** groups) override;
    void search_persons_ex(const wchar_t* keyword, qel::kx::ivec_uint32* ent_ids,
                           qel::kx::istr2dll_map** persons, bool exclude_number) override;
    void search_self(const wchar_t* keyword, const wchar_t* text, qel::kx::istr2dll_map** out) override;
    void search_biz_notice_entry(const wchar_t* keyword, qel::kx::istr2dll_map** out) override;
    void search_ents(const wchar_t* keyword, qel::kx::istr2dll_map** out) override;
    void search_ent_members(const wchar_t* keyword, qel::kx::istr2dll_map** out) override;
    void search_in_depart(const wchar_t* keyword, int32_t ent_id, const wchar_t* dep_id,
                          qel::kx::istr2dll_map** persons, bool exclude_number) override;
    void search_in_tribe(const wchar_t* keyword, const wchar_t* tribe_id, qel::kx::istr2dll_map** persons,
                         bool exclude_number) override;
    void search_typed(const wchar_t* keyword, int32_t type, const wchar_t* tribe_id, intptr_t unused,
                      qel::kx::ivec_str** ids) override;

    const pinyin_table& table() const { return table_; }

private:
    class run;
    void person_search(run& search, qel::kx::istr2dll_map** persons);

    pinyin_table table_;
    std::thread filler_;
};

}  // namespace statebank
