#pragma once

#include <memory>
#include <uilib/dialog_builder.h>
#include <uilib/paint_manager.h>

namespace qel::homeview {

// Builds controls of one kind from their skin: the skin is parsed at the first use and later
// controls are stamped from the kept markup. The kind's prototype (a default object, never shown)
// is the builder callback that makes the skin's own tags. Tests reset the cache.
template <class Control>
class skin_factory {
public:
    // The new control (the caller adds it to a tree), or null for no skin or a skin that does not
    // make a `Control`.
    static Control* create(UiLib::CPaintManagerUI* manager, const wchar_t* skin) {
        if (!skin) return nullptr;
        state& kept = cache();
        if (!kept.builder) {
            kept.builder = std::make_unique<UiLib::CDialogBuilder>();
            kept.prototype = std::make_unique<Control>();
        }
        UiLib::CControlUI* made = kept.parsed ? kept.builder->Create(kept.prototype.get(), manager)
                                              : kept.builder->Create(skin, kept.prototype.get(), manager);
        kept.parsed = kept.parsed || made != nullptr;
        auto* control = dynamic_cast<Control*>(made);
        if (!control) delete made;
        return control;
    }
    static void reset() {
        cache().builder.reset();
        cache().prototype.reset();
        cache().parsed = false;
    }

private:
    struct state {
        std::unique_ptr<UiLib::CDialogBuilder> builder;
        std::unique_ptr<Control> prototype;
        bool parsed = false;
    };
    static state& cache() {
        static state kept;
        return kept;
    }
};

}  // namespace qel::homeview
