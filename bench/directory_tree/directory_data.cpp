/*
 * Builds the data a directory benchmark reads: a host that loads three modules over a given
 * folder, then one enterprise filled with departments, members, user records and statuses. The
 * host has to start first, because the filling reaches the enterprise, user and status managers
 * through the host it is given. Names, parents and statuses all follow from running indexes, so
 * equal sizes give equal content.
 */
#include "directory_data.h"

#include <cstdio>
#include <cstring>
#include <cwchar>

#include "interface/directory_interface.h"
#include "interface/isqlite3_db.h"
#include "interface/module_ids.h"
#include "interface/statebank_wrapper.h"
#include "test_folders.h"

namespace directory_bench {

namespace {

// Each char becomes one wchar_t with no decoding, which holds for ASCII text.
std::wstring widen(const char* text) {
    return std::wstring(text, text + std::strlen(text));
}

// Chinese names from a few surnames and given-name characters, so text shaping has real work.
std::wstring name_of(int index) {
    // The divisors differ so that the characters change at different paces: index 21 takes surname
    // 1, given name 21 / 7 = 3 and, being a multiple of 3, a second one at 21 / 11 = 1, giving
    // 李敏芳.
    static const wchar_t surnames[] = L"王李张刘陈杨黄赵吴周徐孙马朱胡郭何高林罗";
    static const wchar_t given[] = L"伟芳娜敏静丽强磊军洋勇艳杰娟涛明超秀霞平刚桂英华玉兰";
    const size_t s = std::wcslen(surnames), g = std::wcslen(given);
    std::wstring name(1, surnames[static_cast<size_t>(index) % s]);
    name += given[static_cast<size_t>(index / 7) % g];
    if (index % 3 == 0) name += given[static_cast<size_t>(index / 11) % g];
    return name;
}

}  // namespace

bool global_data_host::start(const std::wstring& folder) {
    // Both paths are set before the first load, since the modules receive this host and get_path
    // answers from these strings.
    folder_ = folder + L"/";
    data_ = widen(test_folders::dist("/data/"));
    if (!data_module_.load("data.dll", this)) return false;
    void* db = nullptr;
    if (!data_module_.module->query_interface(&db, qel::kx::interface_names::isqlite3_db) ||
        !static_cast<isqlite3_db*>(db)->create_user_db(L"1001", 0)) {
        std::fprintf(stderr, "no user database\n");
        return false;
    }
    // These two load only once the user database exists.
    if (!recstore_.load("recstore.dll", this) || !statebank_.load("statebank.dll", this)) return false;
    // The finder captures this object and reads statebank_ at each call, so it must not be used
    // after the host is gone.
    set_finder([this](void** out, const std::wstring& module, const std::wstring& name) {
        return module == qel::kx::module_ids::statebank &&
               statebank_.module->query_interface(out, name.c_str());
    });
    return true;
}

void global_data_host::stop() {
    // Unloads in the reverse of the load order.
    for (bench::dist_module* each : {&statebank_, &recstore_, &data_module_}) each->unload();
}

bool global_data_host::query_interface(void** out, const wchar_t* name) {
    if (!out || !name) return false;
    qel::kx::idll* module = nullptr;
    if (std::wcscmp(name, qel::kx::module_ids::data) == 0) module = data_module_.module;
    if (std::wcscmp(name, qel::kx::module_ids::recstore) == 0) module = recstore_.module;
    // An unknown name and a module that is not loaded both end here, with out untouched.
    if (!module) return false;
    // The caller receives a reference of its own and has to release it.
    module->add_ref();
    *out = module;
    return true;
}

const wchar_t* global_data_host::get_path(int32_t index) {
    // Every index other than path_data gets the user folder; the pointer stays valid only while
    // the host keeps its strings unchanged.
    return index == qel::kx::path_data ? data_.c_str() : folder_.c_str();
}

std::vector<member> fill_directory(qel::kx::imain& host, directory_size size) {
    qel::kx::statebank_wrapper data;
    std::vector<member> members;
    // An empty result means the interfaces could not be reached through the host.
    if (!data.init(&host)) return members;
    qel::glb::ienterprise_mgr* ents = data.enterprise_mgr.get();
    ents->lock();
    qel::kx::interface_lock guard(ents);
    // Removing the enterprise first lets a second fill start from an empty tree.
    ents->remove_ent(kEnterprise);
    qel::glb::ienterprise_info* enterprise = ents->add_ent(kEnterprise, true);
    enterprise->set_ent_id(static_cast<int32_t>(kEnterprise));
    enterprise->set_full_name(L"基准数据科技有限公司");
    qel::glb::idepart_info* root = enterprise->add_dep(L"0", nullptr, nullptr);
    root->set_name(L"基准数据科技有限公司");
    // Levels of 8, 32, 96, 192 and 72 departments: each below one of the level before, in turn.
    const int level_sizes[] = {8, 32, 96, 192, 72};
    std::vector<qel::glb::idepart_info*> departments, above{root};
    int made = 0;
    for (const int size : level_sizes) {
        std::vector<qel::glb::idepart_info*> level;
        for (int i = 0; i < size; ++i) {
            const std::wstring id = L"d" + std::to_wstring(++made);
            // With 32 departments under 8, each parent gets four; with 72 under 192, only the
            // first 72 parents get a child.
            qel::glb::idepart_info* parent = above[static_cast<size_t>(i) % above.size()];
            qel::glb::idepart_info* department = enterprise->add_dep(id.c_str(), parent, nullptr);
            department->set_name((L"部门" + std::to_wstring(made)).c_str());
            department->set_parent_id(parent->get_depart_id());
            department->set_orders(made);
            level.push_back(department);
        }
        departments.insert(departments.end(), level.begin(), level.end());
        above = level;
    }
    // 20 members at the root, a fifth in the large department, the rest over the others in turn.
    for (int i = 0; i < size.members; ++i) {
        // departments[0] is the large one, so the rest are spread over indexes 1 to 399: member
        // 400 goes to 1 + 400 % 399 = 2.
        qel::glb::idepart_info* department =
            i < kRootMembers ? root
            : i < kRootMembers + size.large_members
                ? departments[0]
                : departments[1 + static_cast<size_t>(i) % (departments.size() - 1)];
        const uint32_t user = kFirstUser + static_cast<uint32_t>(i);
        const int32_t sort_no = i;
        qel::glb::iemployee_info* employee =
            enterprise->add_emp(user, department, sort_no, 0, L"工程师", nullptr);
        employee->set_real_name(name_of(i).c_str());
        // The returned list keeps the order of creation, with sort_no equal to the index.
        members.push_back({user, department->get_depart_id(), sort_no});

        qel::glb::iuser_info* record = nullptr;
        if (data.root->create_user_info(&record) && record) {
            record->user_id = user;
            record->nickname->assign(name_of(i).c_str());
            record->signature->assign(L"今天也要加油");
            record->sex = 1 + i % 2;
            data.user_lst_mgr->update_user(record, true);
            // Drops the reference from create_user_info once the manager has been given the
            // record.
            record->release();
        }
        // Members 5 to 8 get statuses 4, 2, 3 and 0.
        data.user_status_mgr->set_status(user, i % 5 == 0 ? 4 : i % 4);
        data.user_status_mgr->set_status_device(user, 1);
    }
    return members;
}

}  // namespace directory_bench
