/*
 * Checks the built shared library from outside, through its dynamic symbol table and through
 * dlopen. One case reads the exported names with nm; the other looks both entry points up with
 * dlsym, asks for the factory from two threads and makes a session. The session is released and
 * the factory closed before dlclose, because their code lives in the library and can't be called
 * once it is unloaded.
 */
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <thread>

#include "meeting_engine/qelconf.h"

// libQelConf.so as the conference plug-in uses it: loaded by name, its two exports called.
namespace {

using create_fn = qelconf::if_video_conf* (*)(qelconf::if_video_conf::event_dispatch*);
using factory_fn = qelconf::if_media_factory* (*)();
const std::string library_path = std::string(QELCONF_LIBRARY_FOLDER) + "/libQelConf.so";

class ignored_events final : public qelconf::if_video_conf::event_dispatch {
public:
    void send_conf_event(std::int32_t, std::int32_t) override {}
};

TEST(QelConfLibrary, ExportsOnlyTheSessionAndTheFactory) {
    std::set<std::string> exported;
    if (FILE* nm = popen(("nm -D --defined-only " + library_path).c_str(), "r")) {
        char line[512];
        while (std::fgets(line, sizeof line, nm)) {
            char type = 0;
            char name[400] = {};
            // The address column is skipped, so two conversions mean a full line:
            // "0000000000001139 T create_video_conf" gives 'T' and the name. Uppercase letters
            // include 'W', so a weak symbol that leaks out, such as an inline function, fails the
            // test too.
            if (std::sscanf(line, "%*s %c %399s", &type, name) == 2 && type >= 'A' && type <= 'Z')
                exported.insert(name);
        }
        pclose(nm);
    }
    // If nm can't be run, the set stays empty and this comparison fails, so a missing tool doesn't
    // pass unnoticed.
    EXPECT_EQ(exported, (std::set<std::string>{"create_video_conf", "get_media_factory"}));
}

TEST(QelConfLibrary, OneFactoryForEveryThreadAndSessionsMadeAndReleased) {
    setenv("QEL_SOUND", "null", 1);
    void* library = dlopen(library_path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto get_factory = reinterpret_cast<factory_fn>(dlsym(library, "get_media_factory"));
    auto create = reinterpret_cast<create_fn>(dlsym(library, "create_video_conf"));
    ASSERT_NE(get_factory, nullptr);
    ASSERT_NE(create, nullptr);

    // Each thread writes its own element and both are read after the joins, so no lock is needed.
    qelconf::if_media_factory* seen[2] = {};
    std::thread one([&] { seen[0] = get_factory(); });
    std::thread two([&] { seen[1] = get_factory(); });
    one.join();
    two.join();
    ASSERT_NE(seen[0], nullptr);
    EXPECT_EQ(seen[0], seen[1]);
    qelconf::if_media_factory* factory = seen[0];
    qelconf::if_video_renderer* renderer = nullptr;
    EXPECT_EQ(factory->new_video_renderer(nullptr, 0, &renderer), 0);
    EXPECT_EQ(renderer, nullptr);
    EXPECT_EQ(factory->new_rtmp_player(nullptr), 0);
    qelconf::if_image_player* image = nullptr;
    ASSERT_EQ(factory->new_image_player(&image), 1);
    image->release();
    EXPECT_NE(factory->get_audio_manager(), nullptr);
    EXPECT_NE(factory->get_avcodec_factory(), nullptr);

    ignored_events events;
    EXPECT_EQ(create(nullptr), nullptr);
    qelconf::if_video_conf* conf = create(&events);
    ASSERT_NE(conf, nullptr);
    EXPECT_EQ(conf->get_login_id(), 0);
    EXPECT_EQ(conf->set_video_size(640u << 16 | 480), 0x028001E0u);
    conf->release();
    factory->close();
    factory->close();  // a second close finds everything stopped
    unsetenv("QEL_SOUND");
    // Unloaded as the plug-in's end unloads it: the factory goes with the library (a block left
    // behind fails the program's leak check at its end under the address sanitizer).
    EXPECT_EQ(dlclose(library), 0) << dlerror();
}

}  // namespace
