#include <dlfcn.h>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "fake_host.h"
#include "interface/event_param.h"
#include "interface/idll.h"
#include "interface/module_exports.h"
#include "sndio/local_backend.h"
#include "sound_card_msg_impl.h"
#include "sound_card_svc_impl.h"

using namespace qel::sound;

namespace {

struct posted_change {
    int32_t type, id, code, mute, volume, agc;
    std::wstring name;
    bool same_record;  // wparam and the payload's first pointer are one record
};

// The service on scripted null devices, its events recorded by a fake host, its timer in the test's hand.
struct service_rig {
    explicit service_rig(const std::string& script) {
        host.set_event_sink(
            [this](int32_t type, int32_t id, intptr_t wparam, intptr_t, qel::kx::event_param* param) {
                auto* record = reinterpret_cast<isound_card_msg*>(wparam);
                events.push_back({type, id, record->snd_msg_type, record->dev_mute, record->dev_vol,
                                  record->dev_agc, qel::kx::istr_text(record->dev_name),
                                  param && param->obj1 == record});
                if (param && param->obj1) param->obj1->release();
            });
        sndio::local_backend::options options;
        options.devices = sndio::parse_device_script(script);
        auto owned = std::make_unique<sndio::local_backend>(options);
        backend = owned.get();
        service_context context;
        context.main = &host;
        context.read_agc = [] { return 1; };
        context.start_refresh_timer = [this](std::function<void()> run) {
            tick = std::move(run);
            return std::make_shared<int>(0);
        };
        service = std::make_unique<sound_card_svc_impl>(std::move(owned), std::move(context));
    }
    std::vector<int32_t> codes() {
        std::vector<int32_t> out;
        for (const auto& e : events) out.push_back(e.code);
        events.clear();
        return out;
    }

    fake_host host;
    std::vector<posted_change> events;
    sndio::local_backend* backend = nullptr;
    std::function<void()> tick;
    std::unique_ptr<sound_card_svc_impl> service;
};

}  // namespace

TEST(SoundCardService, LoadSelectionPostsTheChangeRecordsInOrder) {
    service_rig rig("out:Speakers;in:Mic");
    EXPECT_FALSE(rig.service->load_selection(true));
    EXPECT_TRUE(rig.events.empty());
    ASSERT_TRUE(rig.service->init());
    EXPECT_FALSE(rig.service->init());
    ASSERT_TRUE(rig.service->load_selection(true));

    ASSERT_EQ(rig.events.size(), 4u);
    for (const auto& e : rig.events) {
        EXPECT_EQ(e.type, 1);
        EXPECT_EQ(e.id, 23032);
        EXPECT_TRUE(e.same_record);
    }
    const auto& agc = rig.events[0];
    EXPECT_EQ(agc.code, 7);
    EXPECT_EQ(agc.agc, 1);
    EXPECT_EQ(agc.volume, -1);
    EXPECT_EQ(agc.mute, -1);
    EXPECT_EQ(agc.name, L"");
    EXPECT_EQ(rig.events[1].code, 2);
    EXPECT_EQ(rig.events[1].name, L"Mic");
    EXPECT_EQ(rig.events[1].agc, -1);
    EXPECT_EQ(rig.events[2].code, 1);
    EXPECT_EQ(rig.events[2].name, L"Speakers");
    EXPECT_EQ(rig.events[3].code, 3);
    EXPECT_EQ(rig.events[3].name, L"");
    rig.events.clear();

    // The timer's tick is the device check: the speaker unplugged and headphones in their place.
    ASSERT_TRUE(rig.tick);
    rig.tick();
    rig.codes();
    rig.backend->set_devices(sndio::parse_device_script("out:Headphones;in:Mic"));
    rig.tick();
    ASSERT_FALSE(rig.events.empty());
    EXPECT_EQ(rig.events[0].name, L"Headphones");
    EXPECT_EQ(rig.codes(), (std::vector<int32_t>{1, 4}));

    qel::kx::ivec_str* list = nullptr;
    ASSERT_TRUE(rig.service->get_device_list(&list, device_microphone));
    ASSERT_EQ(list->size(), 1);
    list->move_first();
    EXPECT_STREQ(list->get(), L"Mic");
    list->release();
    EXPECT_FALSE(rig.service->move_device_down(nullptr, device_speaker));
    EXPECT_TRUE(rig.service->start_device_test());
    EXPECT_TRUE(rig.service->stop_device_test());
    EXPECT_FALSE(rig.service->stop_device_test());

    void* out = nullptr;
    EXPECT_TRUE(rig.service->query_interface(&out, L"isound_card_svc"));
    EXPECT_FALSE(rig.service->query_interface(&out, L"isound_card_msg"));
    rig.service->release();  // a singleton: still usable
    EXPECT_TRUE(rig.service->get_agc());
}

TEST(SoundCardService, AChangeRecordClonesIntoItsOwnName) {
    auto* record = new sound_card_msg_impl(4);
    record->dev_vol = 30;
    record->dev_mute = 1;
    record->dev_name->assign(L"Speakers");
    record->add_ref();
    record->add_ref();
    isound_card_msg* copy = nullptr;
    ASSERT_TRUE(record->clone(&copy));
    EXPECT_EQ(copy->add_ref(), 2);  // a new record starts with one reference
    copy->dec_ref();
    EXPECT_EQ(copy->snd_msg_type, 4);
    EXPECT_EQ(copy->dev_vol, 30);
    EXPECT_EQ(copy->dev_mute, 1);
    EXPECT_NE(copy->dev_name, record->dev_name);
    EXPECT_EQ(qel::kx::istr_text(copy->dev_name), L"Speakers");
    EXPECT_FALSE(copy->copy_from(nullptr));
    EXPECT_EQ(copy->snd_msg_type, 4);
    copy->release();
    record->dec_ref();
    record->dec_ref();
    record->release();
}

TEST(SoundCardModule, CreateTwiceGivesOneObject) {
    void* library = dlopen(SOUND_CARD_MODULE, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    auto create = reinterpret_cast<qel::kx::f_create_obj_t>(dlsym(library, "f_create_obj"));
    ASSERT_NE(create, nullptr);
    EXPECT_EQ(dlsym(library, "f_release_obj"), nullptr);
    qel::kx::idll* first = create(0);
    qel::kx::idll* second = create(0);
    EXPECT_EQ(first, second);
    EXPECT_STREQ(first->name(), L"idll.qel_sound_card.dll");
    EXPECT_STREQ(first->file_name(), L"qel_sound_card.dll");
    second->release();
    first->release();
    dlclose(library);
}
