#pragma once

#include <memory>

#include "interface/data_interface.h"

namespace recstore {

class write_thread;

// The data component's six handles as registration found them; null until then, and for every
// handle the component did not answer. The store never releases them.
struct database_handles {
    isqlite3_db* user = nullptr;         // "isqlite3_db"
    isqlite3_db* system = nullptr;       // "isys_cfg", the system settings
    isqlite3_db* enterprise = nullptr;   // "ient_db"
    isqlite3_db* business = nullptr;     // "ibiz_db"
    isqlite3_db* ui_settings = nullptr;  // "iui_cfg_db"
    isqlite3_db* browser = nullptr;      // "icef_db"
};

// The one set of the process.
database_handles& databases();

enum class write_queue { user, enterprise, business };

// The write threads of the live module object; a post after the object is gone finds none.
void attach_write_threads(write_thread* user, write_thread* enterprise, write_thread* business);
void detach_write_threads();

// Hands `item` to the thread of `queue`: true once queued; false, the item freed, when the
// module object is gone. Data-access objects may outlive the module object.
bool post_write(write_queue queue, std::unique_ptr<qel::data::thrd_data_t> item);

}  // namespace recstore
