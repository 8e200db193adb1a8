/*
 * Loads the viewer library, resolves its entry points by name and registers the module it creates
 * with the host; the destructor undoes this in reverse. Failures show up as failed test
 * expectations, not exceptions, and the readers then fall back to marker values. The host is held
 * by reference and must outlive this object.
 */
#pragma once

// The fake image viewer loaded and registered with a recording host as "idll.picview.dll" while
// this object lives; the calls it received are read as text lines (fake_picview_control.h).
#include <cstdint>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <winport/module.h>

#include "fake_picview_control.h"
#include "interface/module_exports.h"
#include "interface/module_ids.h"
#include "recording_host.h"
#include "test_folders.h"

class fake_picview_in_host {
public:
    explicit fake_picview_in_host(bridge_test::RecordingHost& host) : host_(host) {
        std::string error;
        library_ = winport::load_module(test_folders::test_bin(L"/fake_picview/picview.dll"), &error);
        EXPECT_NE(library_, nullptr) << error;
        // The expectation above does not stop the constructor, so this keeps the symbol lookups
        // away from a null handle.
        if (!library_) return;
        auto create =
            reinterpret_cast<qel::kx::f_create_obj_t>(winport::find_symbol(library_, "f_create_obj"));
        calls_ = reinterpret_cast<fake_picview_calls_t>(winport::find_symbol(library_, "fake_picview_calls"));
        live_ = reinterpret_cast<fake_picview_live_t>(winport::find_symbol(library_, "fake_picview_live"));
        qel::kx::idll* module = create ? create(0) : nullptr;
        EXPECT_TRUE(module && calls_ && live_);
        if (module) host_.add_module(qel::kx::module_ids::picview, module);
    }
    ~fake_picview_in_host() {
        // The host must drop its pointer first: after the release and the unloading below, the
        // module's object and code are gone.
        host_.add_module(qel::kx::module_ids::picview, nullptr);
        if (!library_) return;
        if (auto release =
                reinterpret_cast<qel::kx::f_release_obj_t>(winport::find_symbol(library_, "f_release_obj")))
            release(0, 0);
        winport::free_module(library_);
    }
    fake_picview_in_host(const fake_picview_in_host&) = delete;
    fake_picview_in_host& operator=(const fake_picview_in_host&) = delete;

    // "?" here and -1 below mean that the function was not found, which no real journal text or
    // count looks like.
    std::wstring calls() const { return calls_ ? calls_() : L"?"; }
    int32_t live() const { return live_ ? live_() : -1; }

private:
    bridge_test::RecordingHost& host_;
    winport::ModuleHandle library_ = nullptr;
    fake_picview_calls_t calls_ = nullptr;
    fake_picview_live_t live_ = nullptr;
};
