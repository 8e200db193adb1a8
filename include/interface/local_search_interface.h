#pragma once

#include <cstdint>

#include "interface/containers.h"
#include "interface/interface_base.h"
#include "interface/istr.h"

namespace qel::glb {

// One local-search hit (object id 2010), handed out inside containers the caller owns. A new
// hit has every integer 0 and every text empty.
class isearch_info : public kx::interface_base {
public:
    // A new hit (one reference for the caller) made with copy_from.
    virtual bool clone(isearch_info** out) = 0;
    // False for null; copies every field but group_flag.
    virtual bool copy_from(isearch_info* other) = 0;

    // A person's relation to the signed-in user: 0 none, 1 colleague, 2 friend, 3 member of a
    // shared ordinary group, 4 of a shared group of another kind, 5 found by number.
    int32_t relation = 0;
    // 0 person or department, 3 group, 4 the signed-in user's own entry, 5 business notices.
    int32_t hit_kind = 0;
    // 3 text, 2 full pinyin, 1 initials, 4 number.
    int32_t match_kind = 0;
    kx::istr* hit_id = &texts_[0];
    kx::istr* display_name = &texts_[1];
    kx::istr* matched_text = &texts_[2];
    kx::istr* highlight = &texts_[3];
    kx::istr* label = &texts_[4];
    int32_t ent_id = 0;
    int32_t group_flag = 0;

private:
    kx::str_impl texts_[5];
};

// The search over the cached people, departments and groups ("ilocal_search"). Buffers are
// wide texts of 200 characters, always null-terminated. Each search writes new containers (one
// reference for the caller) holding at most 50 hits: persons by user id ("istr2dll_map"),
// departments in the order found ("idll_container"), groups by group id ("iint2dll_map").
// Maps are hash maps: which hits remain of more than 50 matches follows their order.
class ilocal_search : public kx::interface_base {
public:
    // Colleagues and cached users, labelled by enterprise, friendship, shared group or as strangers.
    virtual void search_persons(const wchar_t* keyword, kx::istr2dll_map** persons, bool exclude_number) = 0;
    virtual void search_all(const wchar_t* keyword, kx::istr2dll_map** persons, kx::ivec_dll** departments,
                            kx::iint2dll_map** groups, intptr_t unused) = 0;
    virtual void search_all2(const wchar_t* keyword, kx::istr2dll_map** persons, kx::ivec_dll** departments,
                             kx::iint2dll_map** groups) = 0;
    // Writes the full pinyin and the initials of `text`; both stay untouched when the text
    // gives nothing. Always 0.
    virtual int32_t to_pinyin(const wchar_t* text, wchar_t* full, wchar_t* initials) = 0;
    // The match kind of `keyword` in `text` by the text, full-pinyin and initials rules (3, 2,
    // 1) or 0; the matched characters go to `highlight`.
    virtual int32_t search_one(const wchar_t* keyword, const wchar_t* text, wchar_t* highlight) = 0;
    // The employees of the listed enterprises, labelled with the first one only.
    virtual void search_persons_ex(const wchar_t* keyword, kx::ivec_uint32* ent_ids,
                                   kx::istr2dll_map** persons, bool exclude_number) = 0;
    // The signed-in user's own entry, shown as `text`. An empty keyword leaves `out` untouched.
    virtual void search_self(const wchar_t* keyword, const wchar_t* text, kx::istr2dll_map** out) = 0;
    // These three give an empty map (untouched for an empty keyword): nothing is searched yet.
    virtual void search_biz_notice_entry(const wchar_t* keyword, kx::istr2dll_map** out) = 0;
    virtual void search_ents(const wchar_t* keyword, kx::istr2dll_map** out) = 0;
    virtual void search_ent_members(const wchar_t* keyword, kx::istr2dll_map** out) = 0;
    virtual void search_in_depart(const wchar_t* keyword, int32_t ent_id, const wchar_t* dep_id,
                                  kx::istr2dll_map** persons, bool exclude_number) = 0;
    virtual void search_in_tribe(const wchar_t* keyword, const wchar_t* tribe_id, kx::istr2dll_map** persons,
                                 bool exclude_number) = 0;
    // Type 3: the ids of the matching members of one group; other types give an empty list.
    virtual void search_typed(const wchar_t* keyword, int32_t type, const wchar_t* tribe_id, intptr_t unused,
                              kx::ivec_str** ids) = 0;
};

}  // namespace qel::glb
