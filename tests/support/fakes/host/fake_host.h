#pragma once

#include <functional>
#include <map>
#include <string>

#include "interface/event_param.h"
#include "interface/imain.h"

// The host container as modules see it. query_interface_ex goes to `find_interface`; the other
// operations give the neutral answers of a host with nothing loaded.
class fake_host : public qel::kx::imain {
public:
    using finder = std::function<bool(void** out, const std::wstring& module_id, const std::wstring& name)>;
    // Sees every posted system event with its payload; the payload's references are the sink's.
    using event_sink = std::function<void(int32_t event_type, int32_t event_id, intptr_t wparam,
                                          intptr_t lparam, qel::kx::event_param* param)>;

    explicit fake_host(finder find_interface = {}) : find_interface_(std::move(find_interface)) {}
    // For hosts made before the test knows what the other modules answer.
    void set_finder(finder find_interface) { find_interface_ = std::move(find_interface); }
    // Set before modules post and kept until they stop.
    void set_event_sink(event_sink sink) { event_sink_ = std::move(sink); }

    void release() override {}
    bool query_interface(void**, const wchar_t*) override { return false; }
    const wchar_t* name() override { return L"imain"; }
    bool register_item(void*, int32_t, intptr_t) override { return false; }
    int32_t send_message(const wchar_t*, intptr_t, intptr_t, intptr_t) override { return -1; }
    int32_t post_message(const wchar_t*, void*, intptr_t) override { return -1; }
    bool query_interface_ex(void** out, const wchar_t* module_id, const wchar_t* name) override {
        return find_interface_ && module_id && name && find_interface_(out, module_id, name);
    }
    bool query_interface_by_iid_ex(void**, const wchar_t*, int32_t) override { return false; }
    int32_t dispatch_sys_event(int32_t event_type, int32_t event_id, intptr_t wparam, intptr_t lparam,
                               qel::kx::event_param* param) override {
        // Without a sink nothing subscribes: the references go back, as the host does.
        if (event_sink_)
            event_sink_(event_type, event_id, wparam, lparam, param);
        else
            qel::kx::release_payload(param);
        return 0;
    }
    // The folders of get_path: none until set.
    void set_path(int32_t index, std::wstring folder) { paths_[index] = std::move(folder); }
    const wchar_t* get_path(int32_t index) override {
        const auto found = paths_.find(index);
        return found == paths_.end() ? nullptr : found->second.c_str();
    }
    std::wstring get_skin_logo_path(const wchar_t*) override { return {}; }
    const wchar_t* get_version() override { return L""; }
    const wchar_t* get_sid() override { return L""; }
    bool set_account_dir(const wchar_t*) override { return false; }
    // The [section] key numbers of the UI configuration: none until set.
    void set_ui_config_int(const std::wstring& section, const std::wstring& key, int32_t value) {
        ui_ints_[section + L"/" + key] = value;
    }
    int32_t get_ui_config_int(const wchar_t* section, const wchar_t* key, int32_t fallback) override {
        const auto found = ui_ints_.find(std::wstring(section ? section : L"") + L"/" + (key ? key : L""));
        return found == ui_ints_.end() ? fallback : found->second;
    }
    std::wstring get_ui_config_string(const wchar_t*, const wchar_t*, const wchar_t* fallback) override {
        return fallback ? fallback : L"";
    }
    bool is_updating() override { return false; }

private:
    finder find_interface_;
    event_sink event_sink_;
    std::map<int32_t, std::wstring> paths_;
    std::map<std::wstring, int32_t> ui_ints_;
};
