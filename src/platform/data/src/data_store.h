#pragma once

#include <array>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>

#include "database_handle.h"

namespace data_dll {

enum class user_part { enterprise, business, browser };

// The six databases of the component. The settings and UI databases are plain files under the
// data root; the signed-in user's four are encrypted under a random per-user secret, in a folder
// named by the user id. Another user's login closes the four first.
//
//   <data root>database/settings.db, ui_settings.db
//   <data root>database/<user id>/user.db, enterprise.db, business.db, browser.db
class data_store {
public:
    explicit data_store(std::chrono::milliseconds busy_timeout = std::chrono::seconds(5));

    // Opens the settings and UI databases under `data_root` ("\" read as "/").
    bool open_shared(const std::wstring& data_root);
    // Opens the user database of `user_id`; only decimal digits are taken (the id names a folder).
    bool open_user(const wchar_t* user_id);
    // Opens that part for the user whose database is open.
    bool open_user_part(user_part part);

    // The handle of that name ("isqlite3_db", "isys_cfg", "ient_db", "ibiz_db", "iui_cfg_db",
    // "icef_db"), null for any other.
    isqlite3_db* find(const wchar_t* handle_name);

private:
    database_handle& user() { return *handles_[0]; }
    database_handle& handle_of(user_part part);
    std::string user_folder() const;

    std::array<std::unique_ptr<database_handle>, 6> handles_;
    std::mutex lock_;      // the two fields below
    std::string folder_;   // "<data root>database/", empty until open_shared
    std::string user_id_;  // whose files the per-user handles may hold
};

}  // namespace data_dll
