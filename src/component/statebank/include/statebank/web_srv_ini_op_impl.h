#pragma once

#include <mutex>
#include <optional>
#include <string>

#include "interface/imain.h"
#include "interface/ipemo_op.h"
#include "statebank/ini_document.h"
#include "statebank/manager.h"

namespace statebank {

// The service settings: web_srv.ini's values from the start-up read, url_config.dat's on load.
// Shutdown writes url_config.dat only when the settings changed since the start-up read, so a
// run that never loaded or changed them leaves the file as it found it.
class web_srv_ini_op_impl : public manager<qel::glb::iweb_srv_ini_op> {
public:
    web_srv_ini_op_impl();
    ~web_srv_ini_op_impl() override;

    // Keeps `main`, takes the product id from Version.ini and the client_data_config values of
    // web_srv.ini; url_config.dat is not read here.
    bool startup_read(qel::kx::imain* main);

    // A caller holding the lock around several calls holds the one every operation takes.
    void lock() override { settings_lock_.lock(); }
    void unlock() override { settings_lock_.unlock(); }

    void clear() override;
    bool save() override;
    bool load() override;
    void set_ent_id(int32_t ent_id) override;
    int32_t get_master_ent_id() override;
    void get_sid(qel::kx::istr* out) override;
    void get_token(qel::kx::istr* out) override;
    bool get_string(const wchar_t* section, const wchar_t* key, const wchar_t* fallback,
                    qel::kx::istr* out) override;
    bool get_int(const wchar_t* section, const wchar_t* key, int32_t fallback, int32_t* out) override;
    bool get_url_config(const wchar_t* url, qel::kx::istr** out) override;
    bool get_url(const wchar_t* key, const wchar_t* fallback, qel::kx::istr* out) override;
    bool get_url_int(const wchar_t* key, int32_t fallback, int32_t* out) override;
    void set_string(const wchar_t* section, const wchar_t* key, const wchar_t* value) override;
    void set_int(const wchar_t* section, const wchar_t* key, int32_t value) override;

private:
    // The first of the enterprise, product and "DEFAULT" sections that holds `key`.
    std::optional<std::wstring> lookup(const std::wstring& section, const wchar_t* key) const;
    std::optional<std::wstring> layered(const wchar_t* key);
    void store(const wchar_t* section, const wchar_t* key, const std::wstring& value);

    std::recursive_mutex settings_lock_;
    ini_document settings_;
    int32_t ent_id_ = 0;
    std::wstring product_id_;
    qel::kx::imain* main_ = nullptr;
    std::wstring url_config_path_;
    bool changed_ = false;
};

}  // namespace statebank
