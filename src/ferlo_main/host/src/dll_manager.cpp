/*
 * Loads the program's modules, registers them with the main object, finds them by id and takes
 * them down again. The log module has a fixed name; components and plug-ins are listed in
 * modules.xml. Some components wait for load_later_components, and some plug-ins until find_module
 * first asks for them. Loading a section comes before registering it, and unregist_plugins comes
 * before the objects are destroyed. Registration and walks over modules use snapshots of the
 * lists, so module code can look up others without meeting a held lock.
 */
#include "ferlo_host/dll_manager.h"

#include <algorithm>
#include <atomic>
#include <cwchar>

#include "ferlo_host/main_object.h"
#include "ferlo_host/module_file_check.h"
#include "ferlo_host/module_preload.h"
#include "ferlo_host/sip_line.h"
#include "framework/mutex.h"
#include "interface/log_interface.h"
#include "uilib/dispatcher.h"
#include "uilib/language.h"
#include "uilib/message_box.h"
#include "winport/known_folders.h"

namespace ferlo {

namespace {

// Atomic so that current() can read it without the lock; the guard is only handed to the creation.
std::atomic<dll_manager*> process_manager{nullptr};
vq::mutex_adapter<vq::thread_mutex> process_manager_guard;

// Deletes records last first, logging each unload first.
void delete_records(module_list& records) {
    while (!records.empty()) {
        QEL_LOG_DEBUG(L"release [%ls] dll ok", records.back()->file_path.c_str());
        records.pop_back();
    }
}

// Releases the objects, last first, but keeps the records; deleting those is a separate, later
// step.
void destroy_objects(module_list& records) {
    for (auto it = records.rbegin(); it != records.rend(); ++it) {
        (*it)->release_object();
        QEL_LOG_DEBUG(L"destroy [%ls] obj ok", (*it)->file_path.c_str());
    }
}

// Skips records without an object, and the first matching name wins. The pointer is borrowed from
// the list, and the caller takes whatever lock that list has.
dll_module* find_in(const module_list& records, const wchar_t* id) {
    for (const auto& record : records) {
        if (record->object && std::wcscmp(record->object->name(), id) == 0) return record.get();
    }
    return nullptr;
}

}  // namespace

dll_manager::dll_manager(std::wstring program_folder)
    : main_(std::make_unique<main_object>(*this, std::move(program_folder))) {
    // Done here because module_path and the reading of modules.xml depend on the paths in main_.
    main_->init_paths();
    main_->read_version();
}

// Tears down against the order of use: pending loads first, then plug-ins, components and the log
// modules, with the main object, which modules were given at registration, at the very end.
dll_manager::~dll_manager() {
    preload_.reset();
    drop_later_components();
    {
        std::lock_guard guard(plugin_lock_);
        delete_records(plugins_);
    }
    delete_records(components_);
    // Logged in a loop of its own, since after detach() there is no log module left to write these
    // lines. Detaching must in turn come before the modules are unloaded.
    for (auto it = logs_.rbegin(); it != logs_.rend(); ++it) {
        QEL_LOG_DEBUG(L"release [%ls] dll ok", (*it)->file_path.c_str());
    }
    log_interface::instance()->detach();
    while (!logs_.empty()) logs_.pop_back();
    main_.reset();
}

dll_manager* dll_manager::instance() {
    // Asked for all the time: the program's folder (a read of /proc/self/exe) only matters to the
    // first call.
    if (dll_manager* made = current()) return made;
    return create_instance(winport::program_folder());
}

dll_manager* dll_manager::create_instance(std::wstring program_folder) {
    return vq::lazy_create(process_manager, process_manager_guard,
                           [&] { return new dll_manager(std::move(program_folder)); });
}

dll_manager* dll_manager::current() {
    return process_manager.load();
}

void dll_manager::destroy_instance() {
    // The pointer is cleared before the delete starts, so current() returns null while the
    // destructor runs. A second call deletes null, which does nothing.
    delete process_manager.exchange(nullptr);
}

std::wstring dll_manager::module_path(const std::wstring& name) const {
    // No separator is added between the root and the name, so the root path has to end in one.
    return main_->get_path(qel::kx::path_root) + name;
}

// Returns false only when the data root is unusable. A log module that is missing, refuses
// registration or has no ilog interface still gives true: the program goes on without it.
bool dll_manager::load_log_module() {
    if (!main_->data_root_ok()) return false;
    auto record = std::make_unique<dll_module>();
    qel::kx::regist_info info;
    info.main = main_.get();
    info.module = record.get();
    if (!record->load(module_path(std::wstring(L"bin/") + qel::kx::module_files::log))) return true;
    if (!record->object->on_regist(&info, nullptr)) return true;
    // Taken before the move, which leaves record empty.
    dll_module* log_record = record.get();
    logs_.push_back(std::move(record));
    auto* log = qel::kx::query_as<qel::kx::ilog>(log_record->object);
    if (!log) return true;
    log_interface::instance()->attach(log);
    const std::wstring ini = main_->get_path(qel::kx::path_data) + std::wstring(L"log.ini");
    log->init_global(L"global", ini.c_str());
    log->init(qel::kx::imain::interface_name, nullptr);
    QEL_LOG_DEBUG(L"loading [%ls] ok !", log_record->file_path.c_str());
    return true;
}

bool dll_manager::read_modules_xml(std::vector<module_entry>& out, const wchar_t* section) {
    return read_modules_section(main_->get_path(qel::kx::path_data) + std::wstring(L"modules.xml"), section,
                                out);
}

// Checks the files of both sections, including those that load later, before any is loaded. The
// first bad one is reported to the user and ends the check.
bool dll_manager::get_modules_info(const std::wstring& host_version) {
    std::vector<module_entry> entries;
    if (!read_modules_xml(entries, L"component") || !read_modules_xml(entries, L"plugins")) {
        QEL_LOG(QEL_ERROR | QEL_LM_EMERG, L"dll_manager::get_modules_info() %ls",
                L"get_modules_info failed !");
        return false;
    }
    for (const module_entry& entry : entries) {
        switch (check_module_file(module_path(entry.name), host_version)) {
            case module_file_state::usable:
                break;
            case module_file_state::missing:
                check_modules_version(L"not exist", entry.name);
                return false;
            case module_file_state::other_version:
                check_modules_version(L"version mismatch", entry.name);
                return false;
        }
    }
    return true;
}

// The key serves twice: it picks the translated text for the message box and goes into the log as
// it is. The box shows the file name directly followed by that text.
void dll_manager::check_modules_version(const wchar_t* key, const std::wstring& entry_name) {
    const UiLib::CDuiString caption = UiLib::CLanguageUI::GetString(L"message_box", L"note_title");
    const UiLib::CDuiString text = UiLib::CLanguageUI::GetString(L"main_dlg", key);
    const std::wstring file_name = entry_file_name(entry_name);
    QEL_LOG(QEL_ERROR | QEL_LM_EMERG, L"dll_manager::check_modules_version() %ls[%ls]", file_name.c_str(),
            key);
    const std::wstring message = file_name + text.GetData();
    UiLib::MessageBoxW::Show(nullptr, message.c_str(), caption.GetData(), UiLib::MessageBoxW::MBB_OK,
                             UiLib::MessageBoxW::MBI_STOP, 0);
}

bool dll_manager::load_section(section_kind kind) {
    std::vector<module_entry> entries;
    if (!read_modules_xml(entries, kind == section_kind::component ? L"component" : L"plugins")) {
        QEL_LOG(QEL_ERROR | QEL_LM_EMERG, L"%ls", L"get_modules_info failed !");
        return false;
    }
    if (kind == section_kind::component) {
        // The result counts the leading entries needed before the first paint. With five entries
        // and a result of 3, three are loaded now and two are kept for load_later_components.
        const auto later =
            entries.begin() + static_cast<std::ptrdiff_t>(components_before_first_paint(entries));
        later_components_.assign(later, entries.end());
        entries.erase(later, entries.end());
    } else {
        first_use_plugins_.clear();
        // Stable, so both groups keep their order from the file: of A, B and C with only B marked
        // on_first_use, A and C load now and B waits.
        const auto first_use = std::stable_partition(entries.begin(), entries.end(),
                                                     [](const module_entry& entry) { return !entry.on_first_use; });
        first_use_plugins_.assign(first_use, entries.end());
        entries.erase(first_use, entries.end());
    }
    load_entries(kind, entries);
    return true;
}

// A module that can't be loaded or has another ABI tag is logged and skipped, and the rest still
// load. Callers get no result and must look at the list to see what was added.
void dll_manager::load_entries(section_kind kind, const std::vector<module_entry>& entries) {
    for (const module_entry& entry : entries) {
        auto record = std::make_unique<dll_module>();
        if (kind == section_kind::plugins) record->can_mgr = entry.can_mgr;
        const std::wstring path = module_path(entry.name);
        QEL_LOG_DEBUG(L"enter loading [%ls] ok !", path.c_str());
        if (!record->load(path)) {
            QEL_LOG(QEL_ERROR | QEL_LM_ALERT, L"loading %ls failed !", path.c_str());
            continue;
        }
        QEL_LOG_DEBUG(L"leave loading [%ls] ok !", path.c_str());
        const std::wstring module_tag = record->object->abi_tag();
        // Compared before the record joins a list. On a mismatch, continue destroys the record, so
        // the module is never registered.
        if (module_tag != main_->abi_tag()) {
            QEL_LOG(QEL_ERROR | QEL_LM_ALERT, L"loading %ls failed !\n main[%ls] != dll[%ls]",
                    entry.name.c_str(), main_->abi_tag(), module_tag.c_str());
            continue;
        }
        if (kind == section_kind::component) {
            std::lock_guard guard(component_lock_);
            components_.push_back(std::move(record));
        } else {
            // Held just for the insertion, not while the module loads, so look-ups from other
            // threads are not held up.
            std::lock_guard guard(plugin_lock_);
            plugins_.push_back(std::move(record));
        }
    }
}

void dll_manager::take_preload(std::unique_ptr<module_preload> preload) {
    // The first one wins; a later one is destroyed on return.
    if (!preload_) preload_ = std::move(preload);
}

bool dll_manager::init_component() {
    QEL_TRACE_SCOPE(L"dll_manager::init_component");
    // Loading starts once the preload is through, and the preload is dropped only after the
    // components have been loaded.
    if (preload_) preload_->wait();
    const bool read = load_section(section_kind::component);
    preload_.reset();
    return read;
}

bool dll_manager::init_plugins() {
    QEL_TRACE_SCOPE(L"dll_manager::init_plugins");
    return load_section(section_kind::plugins);
}

bool dll_manager::regist_component(qel::kx::regist_info* info) {
    QEL_TRACE_SCOPE(L"dll_manager::regist_component");
    const std::vector<dll_module*> records = components_snapshot();
    // The counter is a member and carries on where the last call stopped. With three components
    // registered at start and two loaded later, the second call handles only indices 3 and 4. This
    // depends on components_ being appended to and never reordered.
    for (; registered_components_ < records.size(); ++registered_components_) {
        dll_module* record = records[registered_components_];
        info->module = record;
        QEL_LOG_INFO(L"enter on_regist: %ls", record->file_path.c_str());
        qel::kx::regist_out out;
        // The value is stored only if registration succeeds; the return value stays true either
        // way.
        if (record->object->on_regist(info, &out)) record->regist_value = out.words[0];
        QEL_LOG_INFO(L"leave on_regist: %ls", record->file_path.c_str());
    }
    return true;
}

// Does nothing if no component was put off or a load is already under way.
void dll_manager::load_later_components() {
    if (later_components_.empty() || later_preload_) return;
    std::vector<std::wstring> paths;
    for (const module_entry& entry : later_components_) paths.push_back(module_path(entry.name));
    // The UI thread paints meanwhile. The hand-off finds the manager only while this load is
    // still its own: dropped, or gone with the manager, it does nothing.
    later_token_ = std::make_shared<char>();
    const auto hand_off = [this, token = std::weak_ptr<char>(later_token_)] {
        UiLib::Dispatcher::Post([this, token] {
            if (!token.expired()) finish_later_components();
        });
    };
    // The paths are captured by copy, so the preload does not read later_components_, which
    // cancel_later_components may clear meanwhile.
    later_preload_ = std::make_unique<module_preload>([paths] { return paths; }, hand_off);
}

void dll_manager::finish_later_components() {
    QEL_TRACE_SCOPE(L"dll_manager::finish_later_components");
    later_preload_->wait();
    // Emptied before loading, so a call to load_later_components made from within returns at once.
    const std::vector<module_entry> entries = std::move(later_components_);
    later_components_.clear();
    load_entries(section_kind::component, entries);
    later_preload_.reset();
    later_token_.reset();
    qel::kx::regist_info info;
    info.main = main_.get();
    // Registers just the newcomers, since regist_component skips what it has already handled.
    regist_component(&info);
}

// Does not wait for a running preload. Dropping the token is enough to make its posted hand-off do
// nothing.
void dll_manager::cancel_later_components() {
    later_components_.clear();
    later_token_.reset();
}

void dll_manager::drop_later_components() {
    // The token goes before the preload is destroyed, so a hand-off posted in the meantime finds
    // it expired.
    cancel_later_components();
    later_preload_.reset();
}

bool dll_manager::regist_plugins(qel::kx::regist_info* info) {
    QEL_TRACE_SCOPE(L"dll_manager::regist_plugins");
    for (dll_module* record : plugins_snapshot()) register_plugin(record, *info);
    // Set only after the loop: until then load_on_first_use returns null, so no plug-in is loaded
    // in the middle of registration.
    plugins_registered_ = true;
    return true;
}

// Fills the window fields anew for each plug-in, with null when there is no main window yet. The
// main field must already be set by the caller.
void dll_manager::register_plugin(dll_module* record, qel::kx::regist_info& info) {
    host_main_window* window = main_->main_window();
    info.module = record;
    info.paint_manager = window ? window->paint_manager() : nullptr;
    info.main_window = window ? window->window_object() : nullptr;
    QEL_LOG_INFO(L"enter on_regist: %ls", record->file_path.c_str());
    qel::kx::regist_out out;
    // A refusal takes back the handle kept by the main object, but the record stays in plugins_
    // and can still be found.
    if (!record->object->on_regist(&info, &out)) main_->remove_registered_handle(record);
    QEL_LOG_INFO(L"leave on_regist: %ls", record->file_path.c_str());
}

dll_module* dll_manager::load_on_first_use(const wchar_t* id) {
    // The list and the flag are the UI thread's: another thread asks nothing of them.
    if (!UiLib::Dispatcher::IsMainThread() || !plugins_registered_ || first_use_plugins_.empty()) return nullptr;
    const auto entry = std::find_if(first_use_plugins_.begin(), first_use_plugins_.end(),
                                    [id](const module_entry& listed) { return entry_module_id(listed.name) == id; });
    if (entry == first_use_plugins_.end()) return nullptr;
    // Taken off the list first: a plug-in that fails to load is not tried again, and one its
    // own registration looks up again is found among the plug-ins.
    const module_entry listed = *entry;
    first_use_plugins_.erase(entry);
    QEL_LOG_INFO(L"first use of %ls", listed.name.c_str());
    // load_entries does not report failure, so success is read from the list having grown.
    const size_t before = plugins_snapshot().size();
    load_entries(section_kind::plugins, {listed});
    const std::vector<dll_module*> plugins = plugins_snapshot();
    if (plugins.size() == before) return nullptr;
    dll_module* record = plugins.back();
    qel::kx::regist_info info;
    info.main = main_.get();
    register_plugin(record, info);
    std::lock_guard guard(plugin_lock_);
    // Searched again by the object's own name, which need not equal the id derived from the file
    // name; if they differ, the caller gets null.
    return find_in(plugins_, id);
}

void dll_manager::unregist_plugins() {
    // Cleared first, so a look-up made while plug-ins unregister can't load another one.
    plugins_registered_ = false;
    const std::vector<dll_module*> plugins = plugins_snapshot();
    for (auto it = plugins.rbegin(); it != plugins.rend(); ++it) {
        if ((*it)->object) (*it)->object->on_unregist();
    }
}

bool dll_manager::get_main_object(main_object** out) {
    *out = main_.get();
    return true;
}

// The pointers are borrowed. They stay valid when a list grows, because each record has its own
// allocation, and the records in the manager's lists are deleted only in its destructor.
std::vector<dll_module*> dll_manager::records_of(const module_list& list) {
    std::vector<dll_module*> records;
    records.reserve(list.size());
    for (const auto& record : list) records.push_back(record.get());
    return records;
}

std::vector<dll_module*> dll_manager::plugins_snapshot() {
    std::lock_guard guard(plugin_lock_);
    return records_of(plugins_);
}

std::vector<dll_module*> dll_manager::components_snapshot() {
    std::lock_guard guard(component_lock_);
    return records_of(components_);
}

// Searches plug-ins, then components and log modules, and loads a first-use plug-in only if all of
// these fail. The plug-in lock is released before that, since loading takes it again.
dll_module* dll_manager::find_module(const wchar_t* id) {
    if (!id) return nullptr;
    {
        std::lock_guard guard(plugin_lock_);
        if (dll_module* found = find_in(plugins_, id)) return found;
    }
    if (dll_module* found = find_component(id)) return found;
    return load_on_first_use(id);
}

// Unlike find_module, this never loads anything and does not look at plug-ins.
dll_module* dll_manager::find_component(const wchar_t* id) {
    if (!id) return nullptr;
    {
        std::lock_guard guard(component_lock_);
        if (dll_module* found = find_in(components_, id)) return found;
    }
    return find_in(logs_, id);
}

// Works on a copy of the plug-in list, so no lock is held while a module runs (a module may
// wait for a thread that looks modules up meanwhile).
bool dll_manager::any_module(const std::function<bool(qel::kx::idll&)>& ask) {
    // All three snapshots are taken before the first module is asked, so a module loaded during
    // the walk is not visited. The walk ends at the first true answer.
    for (const std::vector<dll_module*>& list :
         {plugins_snapshot(), components_snapshot(), records_of(logs_)}) {
        for (dll_module* record : list) {
            if (record->object && ask(*record->object)) return true;
        }
    }
    return false;
}

void dll_manager::for_each_module(const std::function<void(qel::kx::idll&)>& visit) {
    // Answering false each time keeps any_module going to the end.
    any_module([&](qel::kx::idll& module) {
        visit(module);
        return false;
    });
}

void dll_manager::destroy_plugin_objs() {
    // The SIP line's queued calls reach the call plug-in: they end first (outside the lock, which
    // their interface look-ups take).
    sip_line::drain();
    std::lock_guard guard(plugin_lock_);
    destroy_objects(plugins_);
}

// The records themselves stay in components_ until the destructor deletes them.
void dll_manager::destroy_component_objs() {
    destroy_objects(components_);
}

void dll_manager::destroy_log_objs() {
    destroy_objects(logs_);
}

}  // namespace ferlo
