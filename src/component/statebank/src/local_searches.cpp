// The searches of the local search over the directory, the user list, the friends and the
// groups. Lock order of every search: friends manager, group manager, enterprise manager, user
// list; a later one is never held while an earlier one is taken. Friend look-ups take the
// friends lock and then the user list's, so a search that asks them under the group, enterprise
// or user-list lock holds the friends lock from before those.
#include <cwchar>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "interface/directory_interface.h"
#include "interface/ipemo_op.h"
#include "interface/log_interface.h"
#include "statebank/local_search_impl.h"
#include "statebank/module_functions.h"
#include "statebank/search_match.h"
#include "statebank/users.h"

namespace statebank {
namespace {

using qel::glb::isearch_info;
using qel::kx::interface_lock;

constexpr const wchar_t* kSource = L"local_search_impl";
constexpr int32_t kHitLimit = 50;
constexpr const wchar_t* kFriendLabel = L"好友";
constexpr const wchar_t* kStrangerLabel = L"陌生人";
constexpr const wchar_t* kNoSynopsisLabel = L"暂无群简介";
constexpr const wchar_t* kContainsPrefix = L"包含:";
constexpr const wchar_t* kPathColon = L"：";
constexpr const wchar_t* kPathSeparator = L" > ";

template <class Interface>
Interface* module_manager(const wchar_t* name) {
    void* found = nullptr;
    return find_by_name(&found, name) ? static_cast<Interface*>(found) : nullptr;
}

// Holds a manager's lock for a scope; nothing for a missing manager.
class held_lock {
public:
    explicit held_lock(qel::kx::interface_base* object) : object_(object) {
        if (object_) object_->lock();
    }
    ~held_lock() {
        if (object_) object_->unlock();
    }
    held_lock(const held_lock&) = delete;
    held_lock& operator=(const held_lock&) = delete;

private:
    qel::kx::interface_base* object_;
};

// The text itself, for reading in place while its owner is locked.
const wchar_t* text_in(qel::kx::istr* text) {
    return text && text->c_str() ? text->c_str() : L"";
}
std::wstring text_of(qel::kx::istr* text) {
    return text_in(text);
}
std::wstring text_of(const wchar_t* text) {
    return text ? text : L"";
}

// The managers a search walks, found once per search.
struct caches {
    qel::glb::ienterprise_mgr* enterprises = module_manager<qel::glb::ienterprise_mgr>(L"ienterprise_mgr");
    qel::glb::iuser_lst_mgr* users = module_manager<qel::glb::iuser_lst_mgr>(L"iuser_lst_mgr");
    qel::glb::ibuddy_mgr* friends = module_manager<qel::glb::ibuddy_mgr>(L"ibuddy_mgr");
    qel::glb::itribe_mgr* tribes = module_manager<qel::glb::itribe_mgr>(L"itribe_mgr");
};

// One hit made with every field empty, then filled.
isearch_info* new_hit(int32_t match_kind, const std::wstring& id, const std::wstring& shown,
                      const std::wstring& matched, const wchar_t* highlight) {
    auto* hit = new search_info_impl;
    hit->match_kind = match_kind;
    hit->hit_id->assign(id.c_str());
    hit->display_name->assign(shown.c_str());
    hit->matched_text->assign(matched.c_str());
    hit->highlight->assign(highlight);
    return hit;
}

isearch_info* person_hit(qel::kx::istr2dll_map* hits, const std::wstring& key) {
    return hits->find(key.c_str(), true) ? static_cast<isearch_info*>(hits->value()) : nullptr;
}

void add_person(qel::kx::istr2dll_map* hits, const std::wstring& key, isearch_info* hit) {
    if (!hits->insert(key.c_str(), hit, false)) hit->release();
}

template <class Visit>
void for_each_person(qel::kx::istr2dll_map* hits, Visit visit) {
    for (hits->move_first(); !hits->is_end(); hits->move_next())
        visit(std::wstring(hits->key()), static_cast<isearch_info*>(hits->value()));
}

bool is_full(qel::kx::istr2dll_map* hits) {
    return hits->size() >= kHitLimit;
}

// The department of a colleague's first membership; empty when none.
std::wstring first_department_id(qel::glb::ienterprise_info* enterprise, uint32_t user_id) {
    qel::kx::ivec_dll* memberships = enterprise->get_dep_lst_by_user_id2_2(user_id);
    if (!memberships || memberships->empty()) return {};
    memberships->move_first();
    auto* first = static_cast<qel::glb::idepart_member*>(memberships->get());
    return first ? text_of(first->depart_id) : std::wstring();
}

// Parent-first path of a department; a parent-id cycle ends it.
std::wstring department_path(qel::glb::ienterprise_info* enterprise, const std::wstring& depart_id) {
    qel::glb::idepart_info* department =
        depart_id.empty() ? nullptr : enterprise->get_dep_info(depart_id.c_str(), false);
    if (!department) return {};
    std::wstring path = text_of(department->get_name());
    std::unordered_set<qel::glb::idepart_info*> seen{department};
    while (text_of(department->get_parent_id()) != L"0") {
        qel::glb::idepart_info* parent = enterprise->get_dep_info(department->get_parent_id(), false);
        if (!parent || !seen.insert(parent).second) break;
        path = text_of(parent->get_name()) + kPathSeparator + path;
        department = parent;
    }
    return path;
}

void label_by_enterprise(qel::glb::ienterprise_info* enterprise, qel::kx::istr2dll_map* hits) {
    if (!enterprise) return;
    const std::wstring full_name = text_of(enterprise->get_full_name());
    // Colleagues found together are often of one department: each department's label is made once.
    std::unordered_map<std::wstring, std::wstring> labels;
    for_each_person(hits, [&](const std::wstring& key, isearch_info* hit) {
        if (hit->match_kind == kind_number) {
            hit->relation = 5;
            return;
        }
        const auto user_id = static_cast<uint32_t>(std::wcstoul(key.c_str(), nullptr, 10));
        if (hit->relation != 0 || !enterprise->get_employee(user_id, false)) return;
        hit->relation = 1;
        const auto [label, added] = labels.try_emplace(first_department_id(enterprise, user_id));
        if (added) {
            const std::wstring path = department_path(enterprise, label->first);
            label->second = path.empty() ? full_name : full_name + kPathColon + path;
        }
        hit->label->assign(label->second.c_str());
    });
}

bool any_unlabelled(qel::kx::istr2dll_map* hits) {
    bool found = false;
    for_each_person(
        hits, [&found](const std::wstring&, isearch_info* hit) { found = found || hit->relation == 0; });
    return found;
}

uint32_t user_id_of(const std::wstring& key) {
    return static_cast<uint32_t>(std::wcstoul(key.c_str(), nullptr, 10));
}

}  // namespace

// One search: the normalised keyword and the walks over the caches.
class local_search_impl::run {
public:
    run(const pinyin_table& table, const wchar_t* keyword, keyword_variant variant,
        bool exclude_number = false)
        : table_(table), keyword_(normalise(keyword, variant, exclude_number)) {}

    int32_t text_match(const std::wstring& text) { return text_match(text.c_str()); }
    int32_t text_match(const wchar_t* text) {
        return *text == 0 ? kind_none : match_text(table_, keyword_.mode, keyword_.text, text, highlight_);
    }
    int32_t number_match(const std::wstring& text) { return number_match(text.c_str()); }
    int32_t number_match(const wchar_t* text) {
        return (keyword_.mode & mode_number) && *text != 0 ? match_number(keyword_.text, text, highlight_)
                                                           : kind_none;
    }

    // An employee by number, else by real name; the first enterprise that finds one keeps it.
    // A search walks thousands of employees for its hits: their texts are matched in place.
    void try_employee(qel::glb::iemployee_info* employee, qel::kx::istr2dll_map* hits) {
        const wchar_t* name = text_in(employee->get_real_name());
        const wchar_t* mobile = text_in(employee->get_mobile());
        int32_t kind = number_match(mobile);
        const wchar_t* matched = mobile;
        if (kind == kind_none) {
            kind = text_match(name);
            matched = name;
        }
        if (kind == kind_none) return;
        const std::wstring key = std::to_wstring(employee->get_user_id());
        if (!hits->find(key.c_str(), false)) add_person(hits, key, new_hit(kind, key, name, matched, highlight_));
    }

    // Runs `visit` on each cached enterprise, under the directory's lock.
    template <class Visit>
    void each_enterprise(const caches& found, Visit visit) {
        if (!found.enterprises) return;
        held_lock hold(found.enterprises);
        qel::glb::ient_info_map* map = found.enterprises->get_map();
        for (map->move_first(); !map->is_end(); map->move_next()) {
            qel::glb::ienterprise_info* enterprise = map->value();
            if (!enterprise) {
                log_interface::instance()->write(QEL_BUG | QEL_LM_BUG, kSource, __LINE__,
                                                 L"__search_person() ent_lst get ent is null!");
                continue;
            }
            visit(enterprise);
        }
    }

    void enterprise_pass(const caches& found, qel::kx::istr2dll_map* hits) {
        each_enterprise(found, [&](qel::glb::ienterprise_info* enterprise) { employees_of(enterprise, hits); });
    }

    void employees_of(qel::glb::ienterprise_info* enterprise, qel::kx::istr2dll_map* hits) {
        qel::glb::iemployee_info_map* employees = enterprise->get_employee_map();
        for (employees->move_first(); !employees->is_end() && !is_full(hits); employees->move_next())
            if (qel::glb::iemployee_info* employee = employees->value()) try_employee(employee, hits);
    }

    void user_pass(const caches& found, qel::kx::istr2dll_map* hits) {
        if (!found.users || is_full(hits)) return;
        held_lock hold(found.users);
        for (found.users->move_first(); !found.users->map_at_end() && !is_full(hits);
             found.users->move_next())
            if (qel::glb::iuser_info* user = found.users->map_current()) try_user(user, hits);
    }

    void try_user(qel::glb::iuser_info* user, qel::kx::istr2dll_map* hits) {
        const std::wstring key = std::to_wstring(static_cast<int32_t>(user->user_id));
        const std::wstring nickname = text_of(user->nickname), byname = text_of(user->byname);
        const std::wstring mobile = text_of(user->bind_mobile);
        if (number_match(mobile) != kind_none) {
            if (isearch_info* hit = person_hit(hits, key)) {
                hit->match_kind = kind_number;
                hit->highlight->assign(highlight_);
                hit->matched_text->assign(mobile.c_str());
            } else {
                add_person(hits, key, new_hit(kind_number, key, nickname, mobile, highlight_));
            }
            return;
        }
        if (const int32_t kind = text_match(byname); kind != kind_none) {
            if (isearch_info* hit = person_hit(hits, key)) {
                if (hit->match_kind != kind_number) {
                    hit->match_kind = kind;
                    hit->display_name->assign(byname.c_str());
                    hit->highlight->assign(highlight_);
                    hit->matched_text->assign(byname.c_str());
                }
            } else {
                add_person(hits, key, new_hit(kind, key, byname, byname, highlight_));
            }
        }
        if (const int32_t kind = text_match(nickname); kind != kind_none && !hits->find(key.c_str(), false))
            add_person(hits, key, new_hit(kind, key, nickname, nickname, highlight_));
    }

    // The master enterprise first, then the others; the enterprise lock is left before the
    // group labelling takes the group lock.
    static void label(const caches& found, qel::kx::istr2dll_map* hits) {
        if (found.enterprises) {
            held_lock hold(found.enterprises);
            const auto master = static_cast<uint32_t>(found.enterprises->get_master_ent());
            label_by_enterprise(found.enterprises->get_ent(master, false), hits);
            qel::glb::ient_info_map* map = found.enterprises->get_map();
            for (map->move_first(); !map->is_end(); map->move_next())
                if (map->key() != master) label_by_enterprise(map->value(), hits);
        }
        if (found.friends)
            for_each_person(hits, [&found](const std::wstring& key, isearch_info* hit) {
                if (hit->relation != 0 || !found.friends->FindFriend(user_id_of(key))) return;
                hit->relation = 2;
                hit->label->assign(kFriendLabel);
            });
        if (!any_unlabelled(hits)) return;
        if (found.tribes) label_by_groups(found.tribes, hits);
        const uint32_t me = signed_in_user_id();
        for_each_person(hits, [me](const std::wstring& key, isearch_info* hit) {
            if (hit->relation == 0 && user_id_of(key) != me) hit->label->assign(kStrangerLabel);
        });
    }

    static void label_by_groups(qel::glb::itribe_mgr* tribes, qel::kx::istr2dll_map* hits) {
        held_lock hold(tribes);
        qel::glb::itribe_vec* groups = nullptr;
        tribes->get_tribe_ptrs(&groups);
        if (!groups) return;
        for (groups->move_first(); !groups->is_end(); groups->move_next()) {
            qel::glb::itribe_info* group = groups->get();
            for_each_person(hits, [group](const std::wstring& key, isearch_info* hit) {
                if (hit->relation != 0 || !group->has_member(user_id_of(key))) return;
                hit->relation = group->tribe_type == 0 ? 3 : 4;
                hit->label->assign(text_of(group->tribe_name).c_str());
            });
        }
        groups->release();
    }

    void departments(const caches& found, qel::kx::ivec_dll* hits) {
        each_enterprise(found, [&](qel::glb::ienterprise_info* enterprise) {
            qel::glb::idepart_info_map* list = enterprise->get_depart_map();
            for (list->move_first(); !list->is_end() && hits->size() < kHitLimit; list->move_next())
                if (qel::glb::idepart_info* department = list->value())
                    try_department(enterprise, department, hits);
        });
    }

    void try_department(qel::glb::ienterprise_info* enterprise, qel::glb::idepart_info* department,
                        qel::kx::ivec_dll* hits) {
        const std::wstring name = text_of(department->get_name());
        const int32_t kind = text_match(name);
        if (kind == kind_none) return;
        const std::wstring id = text_of(department->get_depart_id()).substr(0, kMatchBufferSize - 1);
        const int32_t ent_id = enterprise->get_ent_id();
        for (const qel::kx::interface_base* known : *hits->data()) {
            const auto* hit = static_cast<const isearch_info*>(known);
            if (hit->ent_id == ent_id && text_of(hit->hit_id) == id) return;
        }
        isearch_info* hit = new_hit(kind, id, name, name, highlight_);
        hit->ent_id = ent_id;
        hits->push_back(hit);
    }

    void groups(const caches& found, qel::kx::iint2dll_map* hits) {
        if (!found.tribes) return;
        held_lock friends(found.friends);  // before the group lock: the member pass asks friends
        held_lock tribes(found.tribes);
        qel::kx::ivec_uint32* ids = nullptr;
        found.tribes->get_tribe_ids(&ids);
        if (!ids) return;
        held_lock enterprises(found.enterprises);
        held_lock users(found.users);
        const std::vector<uint32_t> group_ids = *ids->data();
        ids->release();
        for (uint32_t id : group_ids) {
            if (hits->size() >= kHitLimit) break;
            qel::glb::itribe_info* group = found.tribes->find_tribe(id);
            const std::wstring name = group ? text_of(group->tribe_name) : L"";
            if (const int32_t kind = text_match(name);
                kind != kind_none && !hits->find(static_cast<int32_t>(id), false)) {
                isearch_info* hit = group_hit(group, kind, highlight_);
                hit->matched_text->assign(name.c_str());
                hit->group_flag = 1;
                hit->label->assign(group_label(found, group).c_str());
                if (!hits->insert(static_cast<int32_t>(id), hit, false)) hit->release();
            }
        }
        for (uint32_t id : group_ids) {
            if (hits->size() >= kHitLimit) break;
            if (qel::glb::itribe_info* group = found.tribes->find_tribe(id)) try_members(found, group, hits);
        }
    }

    static isearch_info* group_hit(qel::glb::itribe_info* group, int32_t kind, const wchar_t* highlight) {
        isearch_info* hit =
            new_hit(kind, std::to_wstring(group->tribe_id), text_of(group->tribe_name), L"", highlight);
        hit->hit_kind = 3;
        return hit;
    }

    static std::wstring group_label(const caches& found, qel::glb::itribe_info* group) {
        if (group->enter_id && found.enterprises)
            if (qel::glb::ienterprise_info* enterprise = found.enterprises->get_ent(group->enter_id, false))
                return text_of(enterprise->get_full_name());
        const std::wstring synopsis = text_of(group->tribe_synopsis);
        return synopsis.empty() ? kNoSynopsisLabel : synopsis;
    }

    // The first member whose byname (as a friend), alias or cached name matches gives the group
    // one hit, unless the group's name found it already.
    void try_members(const caches& found, qel::glb::itribe_info* group, qel::kx::iint2dll_map* hits) {
        qel::glb::itribe_member_info_list* members = group->members;
        for (members->move_first(); !members->is_end(); members->move_next()) {
            qel::glb::itribe_member_info* member = members->value();
            if (!member) continue;
            for (const std::wstring& text : member_texts(found, group, members->key(), member)) {
                const int32_t kind = text_match(text);
                if (kind == kind_none) continue;
                isearch_info* hit = group_hit(group, kind, highlight_);
                const std::wstring contains = kContainsPrefix + text;
                hit->matched_text->assign(contains.c_str());
                hit->label->assign(contains.c_str());
                if (!hits->insert(static_cast<int32_t>(group->tribe_id), hit, false)) hit->release();
                return;
            }
        }
    }

    static std::vector<std::wstring> member_texts(const caches& found, qel::glb::itribe_info* group,
                                                  uint32_t user_id, qel::glb::itribe_member_info* member) {
        std::vector<std::wstring> texts;
        qel::glb::iuser_info* user = nullptr;
        if (found.friends && found.friends->FindFriend(user_id, &user) && user) {
            if (!text_of(user->byname).empty()) texts.push_back(text_of(user->byname));
            user->release();
        }
        if (!text_of(member->member_alias).empty()) texts.push_back(text_of(member->member_alias));
        if (group->tribe_type == 0 && found.users) {
            user = nullptr;
            if (found.users->get_user_copy(user_id, &user, true) && user) {
                texts.push_back(text_of(user->nickname));
                user->release();
            }
        } else if (group->tribe_type >= 1 && group->tribe_type <= 3 && found.enterprises) {
            if (qel::glb::iemployee_info* employee =
                    found.enterprises->get_member_info(group->enter_id, user_id, false))
                texts.push_back(text_of(employee->get_real_name()));
        }
        return texts;
    }

    const wchar_t* highlight() const { return highlight_; }

private:
    const pinyin_table& table_;
    normalised_keyword keyword_;
    wchar_t highlight_[kMatchBufferSize] = {};
};

namespace {

bool is_empty_keyword(const wchar_t* keyword) {
    return !keyword || !*keyword;
}

}  // namespace

void local_search_impl::search_persons(const wchar_t* keyword, qel::kx::istr2dll_map** persons,
                                       bool exclude_number) {
    run search(table_, keyword, keyword_variant::b, exclude_number);
    person_search(search, persons);
}

void local_search_impl::person_search(run& search, qel::kx::istr2dll_map** persons) {
    auto* hits = new qel::kx::istr2dll_map_impl;
    if (persons) *persons = hits;
    const caches found;
    search.enterprise_pass(found, hits);
    search.user_pass(found, hits);
    run::label(found, hits);
    if (!persons) hits->release();
}

void local_search_impl::search_all(const wchar_t* keyword, qel::kx::istr2dll_map** persons,
                                   qel::kx::ivec_dll** departments, qel::kx::iint2dll_map** groups,
                                   intptr_t) {
    search_all2(keyword, persons, departments, groups);
}

void local_search_impl::search_all2(const wchar_t* keyword, qel::kx::istr2dll_map** persons,
                                    qel::kx::ivec_dll** departments, qel::kx::iint2dll_map** groups) {
    run search(table_, keyword, keyword_variant::a);
    person_search(search, persons);
    const caches found;
    auto* department_hits = new qel::kx::ivec_dll_impl;
    if (departments) *departments = department_hits;
    search.departments(found, department_hits);
    if (!departments) department_hits->release();
    auto* group_hits = new qel::kx::iint2dll_map_impl;
    if (groups) *groups = group_hits;
    search.groups(found, group_hits);
    if (!groups) group_hits->release();
}

void local_search_impl::search_persons_ex(const wchar_t* keyword, qel::kx::ivec_uint32* ent_ids,
                                          qel::kx::istr2dll_map** persons, bool exclude_number) {
    run search(table_, keyword, keyword_variant::c, exclude_number);
    auto* hits = new qel::kx::istr2dll_map_impl;
    if (persons) *persons = hits;
    const caches found;
    if (found.enterprises && ent_ids && !ent_ids->empty()) {
        held_lock hold(found.enterprises);
        const std::vector<uint32_t> ids = *ent_ids->data();
        for (uint32_t id : ids) {
            qel::glb::ienterprise_info* enterprise = found.enterprises->get_ent(id, false);
            if (!enterprise) {
                log_interface::instance()->write(QEL_BUG | QEL_LM_BUG, kSource, __LINE__,
                                                 L"__search_person_by_ent() get ent is null!");
                continue;
            }
            search.employees_of(enterprise, hits);
        }
        // A hit takes the label of the first listed enterprise that holds it.
        for (uint32_t id : ids) label_by_enterprise(found.enterprises->get_ent(id, false), hits);
    }
    if (!persons) hits->release();
}

void local_search_impl::search_self(const wchar_t* keyword, const wchar_t* text,
                                    qel::kx::istr2dll_map** out) {
    if (is_empty_keyword(keyword) || !out) return;
    auto* hits = new qel::kx::istr2dll_map_impl;
    *out = hits;
    run search(table_, keyword, keyword_variant::a);
    const std::wstring shown = text_of(text);
    const int32_t kind = search.text_match(shown);
    if (kind == kind_none) return;
    const std::wstring key = std::to_wstring(static_cast<int32_t>(signed_in_user_id()));
    isearch_info* hit = new_hit(kind, key, shown, shown, search.highlight());
    hit->hit_kind = 4;
    add_person(hits, key, hit);
}

// The business-notice entry would match a label that nothing names yet, so it finds nothing.
void local_search_impl::search_biz_notice_entry(const wchar_t* keyword, qel::kx::istr2dll_map** out) {
    search_ents(keyword, out);
}

void local_search_impl::search_ents(const wchar_t* keyword, qel::kx::istr2dll_map** out) {
    if (!is_empty_keyword(keyword) && out) *out = new qel::kx::istr2dll_map_impl;
}

void local_search_impl::search_ent_members(const wchar_t* keyword, qel::kx::istr2dll_map** out) {
    search_ents(keyword, out);
}

void local_search_impl::search_in_depart(const wchar_t* keyword, int32_t ent_id, const wchar_t* dep_id,
                                         qel::kx::istr2dll_map** persons, bool exclude_number) {
    run search(table_, keyword, keyword_variant::b, exclude_number);
    auto* hits = new qel::kx::istr2dll_map_impl;
    if (persons) *persons = hits;
    const caches found;
    if (found.enterprises && dep_id) {
        held_lock hold(found.enterprises);
        qel::glb::ienterprise_info* enterprise =
            found.enterprises->get_ent(static_cast<uint32_t>(ent_id), false);
        qel::glb::idepart_info* department = enterprise ? enterprise->get_dep_info(dep_id, false) : nullptr;
        if (department && department->member_ids) {
            const std::vector<uint32_t> members = *department->member_ids->data();
            for (uint32_t user_id : members) {
                if (is_full(hits)) break;
                if (qel::glb::iemployee_info* employee = enterprise->get_employee(user_id, false))
                    search.try_employee(employee, hits);
            }
            label_by_enterprise(enterprise, hits);
        }
    }
    if (!persons) hits->release();
}

void local_search_impl::search_in_tribe(const wchar_t* keyword, const wchar_t* tribe_id,
                                        qel::kx::istr2dll_map** persons, bool exclude_number) {
    run search(table_, keyword, keyword_variant::b, exclude_number);
    auto* hits = new qel::kx::istr2dll_map_impl;
    if (persons) *persons = hits;
    const caches found;
    if (found.tribes && tribe_id) {
        held_lock hold(found.tribes);
        qel::glb::itribe_info* group =
            found.tribes->find_tribe(static_cast<uint32_t>(std::wcstoul(tribe_id, nullptr, 10)));
        std::vector<uint32_t> members;
        if (group)
            for (group->members->move_first(); !group->members->is_end(); group->members->move_next())
                members.push_back(group->members->key());
        for (uint32_t user_id : members) {
            if (is_full(hits)) break;
            const std::wstring name = group->GetTribeMemberName(user_id, false);
            const int32_t kind = search.text_match(name);
            const std::wstring key = std::to_wstring(user_id);
            if (kind != kind_none && !hits->find(key.c_str(), false))
                add_person(hits, key, new_hit(kind, key, name, name, search.highlight()));
        }
    }
    if (!persons) hits->release();
}

void local_search_impl::search_typed(const wchar_t* keyword, int32_t type, const wchar_t* tribe_id, intptr_t,
                                     qel::kx::ivec_str** ids) {
    auto* found_ids = new qel::kx::ivec_str_impl;
    if (ids) *ids = found_ids;
    auto* tribes = module_manager<qel::glb::itribe_mgr>(L"itribe_mgr");
    if (type == 3 && tribes && tribe_id) {
        run search(table_, keyword, keyword_variant::d);
        qel::glb::itribe_info* copy = nullptr;
        {
            held_lock hold(tribes);
            tribes->get_tribe_copy(static_cast<uint32_t>(std::wcstoul(tribe_id, nullptr, 10)), &copy);
        }
        if (copy) {
            std::vector<uint32_t> members;
            for (copy->members->move_first(); !copy->members->is_end(); copy->members->move_next())
                members.push_back(copy->members->key());
            for (uint32_t user_id : members) {
                if (found_ids->size() >= kHitLimit) break;
                if (search.text_match(copy->GetTribeMemberName(user_id, false)) != kind_none)
                    found_ids->push_back(std::to_wstring(user_id).c_str());
            }
            copy->release();
        }
    }
    if (!ids) found_ids->release();
}

}  // namespace statebank
