#pragma once

#include <memory>
#include <string>
#include <vector>

#include "conf_manager.h"
#include "recording_session.h"

// A conference manager started on a recording session, the session made at once: for tests of
// what the manager tells the engine.
struct recorded_conference {
    explicit recorded_conference(qel::meetroom::conf_context context = {}) {
        context.create_session = [this](qelconf::if_video_conf::event_dispatch* sink) {
            session = std::make_unique<recording_session>(sink);
            session->calls = &calls;
            session->released = &released;
            return session.get();
        };
        manager.Start(std::move(context));
        manager.CreateSession();
    }

    UiLib::EventCenter events, process_events;
    qel::meetroom::ConfManager manager{events, process_events};
    std::unique_ptr<recording_session> session;
    std::vector<std::string> calls;
    bool released = false;
};
