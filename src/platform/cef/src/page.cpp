#include "qelcef/page.h"

#include "engine_state.h"

namespace qelcef {

std::unique_ptr<page> page::create(QWidget* parent, const page_options& options, page_events events) {
    const detail::engine_entry* engine = detail::running_engine();
    if (!engine || !parent) return nullptr;
    return engine->create_page(parent, options, std::move(events));
}

page::~page() = default;

}  // namespace qelcef
