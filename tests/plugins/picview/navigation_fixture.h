#pragma once

#include <list>
#include <string>

#include "interface/pub/message_record_results.h"
#include "module_stand_ins.h"
#include "picview_fixture.h"

// The viewer with the bridge's and the chat plug-in's stand-ins: a conversation (session 77,
// single chat) whose picture n is message "m<n>" at time n·1000 with the URL
// "http://pics/pic_<nnn>.png", served as a local PNG of its own colour.
class NavigationTest : public PicviewTest {
protected:
    static constexpr uint32_t session = 77;

    void SetUp() override;
    void TearDown() override;

    static parlo::types::ImageRecord image(int n, uint32_t index = 0, uint32_t in_session = session);
    static std::wstring url(int n);
    static QColor colour(int n);
    // The local file of picture n (written on first use) and served for its URL.
    QString picture(int n);
    // The bridge answers request `id` with pictures `from`..`to` (either order), as it posts them.
    void answer(uint32_t id, std::list<parlo::types::ImageRecord> images, bool has_more, bool front);
    static std::list<parlo::types::ImageRecord> images(int from, int to);
    // Opens picture n in history mode and waits for it.
    bool open_history(int n);
    // Waits until the view shows picture n (by its colour).
    bool shows(int n);
    std::wstring current_msg_id();

    stand_ins::recording_im im_;
    stand_ins::serving_chat chat_;
    stand_ins::stand_in_module bridge_module_{L"IImIm", &im_};
    stand_ins::stand_in_module chat_module_{L"talkpane_interface", &chat_};
};
