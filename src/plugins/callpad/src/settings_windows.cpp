/*
 * Runs three settings pages: audio devices, camera, and the outer page that switches between those
 * two and holds the answer mode. Control notifications arrive through each class's message map,
 * and the handlers tell controls apart by name. The audio page also listens to two sound events,
 * so a device or volume change made elsewhere reaches its combos and sliders. Its guard bits keep
 * a selection made by code from being applied as if the user had made it. The camera page owns a
 * capture and a render, made when a preview is needed and released together. The outer page starts
 * and stops that preview as its pages are switched.
 */
#include "settings_windows.h"

#include "callpad_events.h"
#include "callpad_plugin.h"
#include "camera_manager.h"
#include "interface/ilog.h"
#include "interface/ipemo_op.h"
#include "interface/log_interface.h"
#include "interface/sound_card_interface.h"
#include "no_camera_card.h"
#include "page_control.h"
#include "session_manager.h"
#include "uilib/button.h"
#include "uilib/combo.h"
#include "uilib/list.h"
#include "uilib/slider.h"
#include "uilib/window_impl_base.h"

namespace qel::callpad {

namespace {

constexpr int32_t setting_log = QEL_DEBUG | QEL_LM_DEBUG;
// These values go to the sound service as its device kind. The message types in on_device_change
// run the other way round (1 is the speaker, 2 the microphone), so the two numberings must not be
// mixed.
constexpr int kind_mic = 1;
constexpr int kind_speaker = 2;
constexpr int32_t user_setting_answer_mode = 26;

// Gives null both for a missing control and for one of another type, since a dynamic_cast of null
// is null; callers test the result once.
UiLib::COptionUI* option(const UiLib::IVirtualWindow& page, const wchar_t* name) {
    return dynamic_cast<UiLib::COptionUI*>(page_control(page, name));
}

}  // namespace

// The handlers capture this and are members, because registering and removing both go by their
// address. They must stay at that address for as long as they are registered.
dlg_audio_setting::dlg_audio_setting(callpad_plugin& plugin) : plugin_(plugin) {
    device_change_ = [this](UiLib::EventArgs& args) { on_device_change(args); };
    test_level_ = [this](UiLib::EventArgs& args) { on_test_level(args); };
}

// Both handlers are taken out before the members die; an event delivered later would otherwise
// call into a destroyed page.
dlg_audio_setting::~dlg_audio_setting() {
    plugin_.events().RemoveEvent(UiLib::UINT(kx::events::EVT_SND_DEV_CHANGE), &device_change_);
    plugin_.events().RemoveEvent(UiLib::UINT(kx::events::EVT_SND_OUT_LEVEL), &test_level_);
}

// No flag records a running test: the visible stop button is the record, kept so by swap() in
// on_click. Code that starts a test without swapping the buttons would leave it running here.
void dlg_audio_setting::stop_tests() {
    const UiLib::CControlUI* mic_stop = page_control(*this, L"btn_test_mic_stop");
    const UiLib::CControlUI* speaker_stop = page_control(*this, L"btn_test_speaker_stop");
    sound::isound_card_svc* sound = plugin_.sound();
    if (sound && mic_stop && mic_stop->IsVisible()) sound->stop_device_test();
    session_manager* manager = plugin_.sessions();
    if (manager && speaker_stop && speaker_stop->IsVisible()) manager->stop_ring_sound(ring_test);
}

const UiLib::CNotifyPump::MessageMap* dlg_audio_setting::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &dlg_audio_setting::on_click),
                                 On(L"itemselect", nullptr, &dlg_audio_setting::on_item_select),
                                 On(L"valuechanged", nullptr, &dlg_audio_setting::on_value_changed)}};
    return &map;
}

void dlg_audio_setting::DoInitVirtualWnd() {
    // Registered before the combos are filled, with the same addresses the destructor hands to
    // RemoveEvent.
    plugin_.events().RegisterEvent(UiLib::UINT(kx::events::EVT_SND_DEV_CHANGE), &device_change_);
    plugin_.events().RegisterEvent(UiLib::UINT(kx::events::EVT_SND_OUT_LEVEL), &test_level_);
    fill_device_combo(kind_mic);
    fill_device_combo(kind_speaker);
    sound::isound_card_svc* sound = plugin_.sound();
    if (!sound) return;
    const auto set_slider = [this](const wchar_t* name, int32_t value) {
        auto* slider = dynamic_cast<UiLib::CSliderUI*>(page_control(*this, name));
        // A volume of -1 is not a position: the slider then keeps the value it has from the skin.
        // A value of 0 is set like any other.
        if (slider && value != -1) slider->SetValue(value);
    };
    set_slider(L"sld_mic", sound->get_volume_a(1));
    set_slider(L"sld_speaker", sound->get_volume_b(1));
}

// Rebuilds one combo from the service's list and marks the current device. It serves the first
// fill as well as later device changes, so it must not apply a device itself.
void dlg_audio_setting::fill_device_combo(int kind) {
    sound::isound_card_svc* sound = plugin_.sound();
    if (!sound) return;
    kx::ivec_str* names = nullptr;
    if (!sound->get_device_list(&names, kind) || !names) return;
    // Set before the combo is touched: the itemselect that SelectItem raises below finds the bit,
    // skips select_audio_device and clears it. Without it, each refill would apply a device as if
    // the user had picked it.
    guards_ |= kind == kind_mic ? guard_mic : guard_speaker;
    const std::wstring current = sound->get_current_device(kind);
    auto* combo =
        dynamic_cast<UiLib::CComboUI*>(page_control(*this, kind == kind_mic ? L"cmb_mic" : L"cmb_speaker"));
    if (combo) {
        combo->RemoveAll();
        // Stays 0 when the current device is not in the list, so the first entry is selected then.
        int chosen = 0;
        int count = 0;
        for (names->move_first(); !names->is_end(); names->move_next()) {
            const std::wstring name = names->get() ? names->get() : L"";
            auto* item = new UiLib::CListLabelElementUI;
            item->SetText(name.c_str());
            // The combo owns an item once Add succeeds; a refused one is still ours and is
            // deleted. Skipping ++count keeps chosen a combo index: with names A, B, C, B refused
            // and C current, C gets index 1, not 2.
            if (!combo->Add(item)) {
                delete item;
                continue;
            }
            if (name == current) chosen = count;  // the last of equal names
            ++count;
        }
        if (count > 0) combo->SelectItem(chosen, false);
    }
    // Every path past the successful fetch comes through here, even without a combo, so the list
    // is released once. A return added above would leak it.
    names->release();
}

// Maps the sender to its guard bit and device kind. A set bit swallows one notification and is
// then cleared, so the next selection in that combo is applied.
void dlg_audio_setting::on_item_select(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName().str();
    uint32_t bit = 0;
    int kind = 0;
    if (name == L"cmb_mic") {
        bit = guard_mic;
        kind = kind_mic;
    } else if (name == L"cmb_speaker") {
        bit = guard_speaker;
        kind = kind_speaker;
    } else if (name == L"cmb_ring") {
        // The kind stays 0 for this combo, and select_audio_device returns at once for it; only
        // the guard bit changes.
        bit = guard_ring;
    } else {
        return;
    }
    if (!(guards_ & bit)) select_audio_device(kind);
    guards_ &= ~bit;
}

void dlg_audio_setting::select_audio_device(int kind) {
    if (kind != kind_mic && kind != kind_speaker) return;
    auto* combo =
        dynamic_cast<UiLib::CComboUI*>(page_control(*this, kind == kind_mic ? L"cmb_mic" : L"cmb_speaker"));
    UiLib::CControlUI* item =
        combo && combo->GetCurSel() >= 0 ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
    if (!item) return;
    const std::wstring name = item->GetText().str();
    // The combo's user data holds the name applied last. Picking "A" stores and applies it; a
    // second notification for "A" ends here, without another call to the service or the session
    // manager.
    if (name == combo->GetUserData().str()) return;
    combo->SetUserData(name.c_str());
    if (sound::isound_card_svc* sound = plugin_.sound())
        sound->select_device_apply(name.c_str(), kind, false);
    session_manager* manager = plugin_.sessions();
    // Device names are no private content: they go to the log as they are.
    if (kind == kind_mic) {
        QEL_LOG(setting_log, L"dlg_audio_setting::select_audio_device(): set mic dev[%ls]", name.c_str());
        if (manager) manager->set_mic_dev(name);
    } else {
        QEL_LOG(setting_log, L"dlg_audio_setting::select_audio_device(): set speaker dev[%ls]", name.c_str());
        if (manager) manager->set_speaker_dev(name);
    }
}

// Volumes are applied while the slider moves, with no separate confirm step. A sender that is not
// a slider casts to null and is ignored.
void dlg_audio_setting::on_value_changed(UiLib::TNotifyUI& msg) {
    auto* slider = dynamic_cast<UiLib::CSliderUI*>(msg.pSender);
    sound::isound_card_svc* sound = plugin_.sound();
    if (!slider || !sound) return;
    const std::wstring name = slider->GetName().str();
    if (name == L"sld_mic") sound->set_volume_a(slider->GetValue());
    if (name == L"sld_speaker") sound->set_volume_b(slider->GetValue());
}

void dlg_audio_setting::swap(const wchar_t* hide, const wchar_t* show) {
    if (UiLib::CControlUI* shown = page_control(*this, show)) shown->SetVisible(true);
    if (UiLib::CControlUI* hidden = page_control(*this, hide)) hidden->SetVisible(false);
}

void dlg_audio_setting::on_click(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName().str();
    sound::isound_card_svc* sound = plugin_.sound();
    session_manager* manager = plugin_.sessions();
    if (name == L"btn_test_mic") {
        // The buttons are swapped even when the service is absent, so the page always answers the
        // click; the service call itself is guarded on its own.
        swap(L"btn_test_mic", L"btn_test_mic_stop");
        if (sound) sound->start_device_test();
    } else if (name == L"btn_test_mic_stop") {
        swap(L"btn_test_mic_stop", L"btn_test_mic");
        if (sound) sound->stop_device_test();
        // The bar shows the last level reported by on_test_level, so it is put back to 0 once the
        // test is stopped.
        if (auto* level = dynamic_cast<UiLib::CProgressUI*>(page_control(*this, L"prg_test_mic")))
            level->SetValue(0);
    } else if (name == L"btn_test_speaker") {
        swap(L"btn_test_speaker", L"btn_test_speaker_stop");
        if (manager) manager->play_ring_sound(ring_test);
    } else if (name == L"btn_test_speaker_stop") {
        swap(L"btn_test_speaker_stop", L"btn_test_speaker");
        if (manager) manager->stop_ring_sound(ring_test);
    }
}

void dlg_audio_setting::on_device_change(UiLib::EventArgs& args) {
    // The event carries a pointer in wParam. It is read only during this call and not kept.
    auto* change = reinterpret_cast<sound::isound_card_msg*>(args.wParam);
    if (!change) return;
    const auto set_slider = [this](const wchar_t* name, int32_t value) {
        if (auto* slider = dynamic_cast<UiLib::CSliderUI*>(page_control(*this, name)))
            slider->SetValue(value);
    };
    switch (change->snd_msg_type) {
        case 1:
            // A changed device list rebuilds just the combo it concerns, and the guard set inside
            // keeps that from applying a device. Types 4 and 5 carry a volume in dev_vol and touch
            // only a slider.
            fill_device_combo(kind_speaker);
            break;
        case 2:
            fill_device_combo(kind_mic);
            break;
        case 4:
            set_slider(L"sld_speaker", change->dev_vol);
            break;
        case 5:
            set_slider(L"sld_mic", change->dev_vol);
            break;
        default:
            break;
    }
}

void dlg_audio_setting::on_test_level(UiLib::EventArgs& args) {
    if (auto* level = dynamic_cast<UiLib::CProgressUI*>(page_control(*this, L"prg_test_mic")))
        level->SetValue(int(args.wParam));
}

const UiLib::CNotifyPump::MessageMap* dlg_setting::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"click", nullptr, &dlg_setting::on_click),
                                 On(L"selectchanged", nullptr, &dlg_setting::on_select_changed)}};
    return &map;
}

void dlg_setting::DoInitVirtualWnd() {
    // The audio page is chosen first, which also stops a preview if the camera page is already
    // attached.
    show_page(0);
    // Selecting an option here does not save the mode again: on_select_changed finds the stored
    // mode equal to the option's own. With mode 0 neither option is selected.
    const int32_t mode = answer_mode();
    if (mode == 1)
        if (UiLib::COptionUI* pickup = option(*this, L"opt_auto_pickup")) pickup->Selected(true);
    if (mode == 2)
        if (UiLib::COptionUI* quiet = option(*this, L"opt_no_disturb")) quiet->Selected(true);
}

const UiLib::CNotifyPump::MessageMap* dlg_camera_setting::GetMessageMap() const {
    static const MessageMap map{nullptr,
                                {On(L"itemselect", nullptr, &dlg_camera_setting::on_camera_selected)}};
    return &map;
}

// Fills the combo and, through the selection at the end, starts the preview. It is meant to run
// with the camera page visible, as show_page does it, since the preview takes its place from the
// laid-out area.
void dlg_camera_setting::fill_camera_list() {
    auto* combo = dynamic_cast<UiLib::CComboUI*>(page_control(*this, L"cmb_camera"));
    camera_manager* cameras = plugin_.cameras();
    if (!combo) return;
    combo->RemoveAll();
    std::vector<camera_entry> present;
    if (cameras) cameras->list_cameras(present);
    const bool any = !present.empty();
    const UiLib::DWORD text = any ? 0xff333333 : 0xffff0000;
    // One flag decides the colours of the list and of the combo's own text, so the notice of a
    // missing camera looks different from a camera name. They are set on each fill because a
    // camera may come or go between two.
    combo->GetListInfo()->dwTextColor = text;
    combo->GetListInfo()->dwHotTextColor = any ? 0xff000000 : text;
    combo->GetListInfo()->dwSelectedTextColor = any ? 0xffffffff : text;
    combo->SetTextColor(text);
    if (!any) {
        auto* item = new UiLib::CListLabelElementUI;
        item->SetText(plugin_.language(L"callpad", L"cmb_no_camera_dev").c_str());
        // The tag marks the notice as no camera. on_camera_selected returns on it, so the text is
        // never passed to select_camera as a name.
        item->SetTag(UiLib::UINT_PTR(-1));
        if (!combo->Add(item)) delete item;
        // The preview without a camera: the card alone, as a call's pane without one shows it.
        stop_preview();
        show_preview();
    }
    for (const camera_entry& camera : present) {
        auto* item = new UiLib::CListLabelElementUI;
        item->SetText(camera.name.c_str());
        // The tag carries the camera's own index, which may differ from its row in the combo;
        // on_camera_selected opens the device by this tag.
        item->SetTag(UiLib::UINT_PTR(camera.index));
        if (!combo->Add(item)) delete item;
    }
    // The itemselect from this call leads to on_camera_selected, which opens the first camera.
    combo->SelectItem(0, false);
}

void dlg_camera_setting::stop_preview() {
    if (!capture_) return;
    // The capture goes before the render, because it was given that render to draw into.
    capture_->release();
    capture_ = nullptr;
    if (render_) render_->release();
    render_ = nullptr;
}

void dlg_camera_setting::on_camera_selected(UiLib::TNotifyUI& msg) {
    auto* combo = dynamic_cast<UiLib::CComboUI*>(msg.pSender);
    UiLib::CControlUI* item =
        combo && combo->GetCurSel() >= 0 ? combo->GetItemAt(combo->GetCurSel()) : nullptr;
    if (!item || item->GetTag() == UiLib::UINT_PTR(-1)) return;
    const int32_t index = int32_t(item->GetTag());
    // The choice is stored before any preview work, so it holds even when no render or capture can
    // be made.
    if (camera_manager* cameras = plugin_.cameras()) cameras->select_camera(item->GetText().str(), index);
    sipua::play_factory* play = play_factory();
    // show_preview comes first because it creates render_, which the capture is given below.
    if (!play || !show_preview()) return;
    // One capture serves successive choices: switching from index 0 to index 1 opens the new
    // camera on the same object. It is made again only after stop_preview.
    if (!capture_) {
        auto* devices = static_cast<sipua::if_device_manager*>(play->object_by_id(sipua::device_manager_id));
        capture_ = devices ? devices->new_camera_capture() : nullptr;
        if (!capture_) return;
    }
    if (capture_->open(index, 640, 480)) capture_->set_preview_render(render_);
}

sipua::play_factory* dlg_camera_setting::play_factory() const {
    session_manager* manager = plugin_.sessions();
    return manager ? manager->play() : nullptr;
}

// Creates the render on first use and places it on every call, so calling it again just moves the
// existing one.
bool dlg_camera_setting::show_preview() {
    sipua::play_factory* play = play_factory();
    UiLib::WindowImplBase* window = GetWindowBase();
    UiLib::CControlUI* area = page_control(*this, L"camera_preview_layout");
    if (!play || !window || !area) return false;
    if (!render_) {
        render_ = play->new_video_render(window->GetHWND());
        if (!render_) return false;
        // Until the camera's first picture, and for good from one that gives none.
        no_camera_card::give(render_);
    }
    // The page may have been shown just now: its preview area takes its place first.
    window->GetPaintManager().UpdateLayout();
    // Read after the layout update; before it, a page that was hidden until now could still give
    // an old or empty rectangle.
    const UiLib::RECT box = area->GetPos();
    render_->place({{box.left, box.top, box.right, box.bottom}, 0, 0, 1, 0xff636363});
    return true;
}

void dlg_setting::show_page(int page) {
    UiLib::COptionUI* chosen = option(*this, page == 0 ? L"opt_dev_audio" : L"opt_dev_video");
    // Visibility is set before the camera list is filled below, as the preview's position depends
    // on the page being laid out.
    if (UiLib::CControlUI* audio = page_control(*this, L"setting_page_0")) audio->SetVisible(page == 0);
    if (UiLib::CControlUI* camera = page_control(*this, L"setting_page_1")) camera->SetVisible(page == 1);
    // The camera page shown first: its preview takes the place the page's layout gives it.
    if (camera_) page == 1 ? camera_->fill_camera_list() : camera_->stop_preview();
    // The test keeps an option that is already selected from being selected again when its own
    // click led here.
    if (chosen && !chosen->IsSelected()) chosen->Selected(true);
}

void dlg_setting::on_click(UiLib::TNotifyUI& msg) {
    if (!msg.pSender) return;
    const std::wstring name = msg.pSender->GetName().str();
    if (name == L"btn_back") {
        // Leaving is only announced as an event; this page neither hides nor destroys itself.
        plugin_.events().PostEvent(UiLib::UINT(EVT_PHONE_CLOSE_SETTINGS), 0, 0);
    } else if (name == L"opt_dev_audio") {
        show_page(0);
    } else if (name == L"opt_dev_video") {
        show_page(1);
    }
}

// Copies the value under the settings lock. Without a configuration it gives 0, the same as
// neither option selected.
int32_t dlg_setting::answer_mode() const {
    auto* settings = plugin_.globals().cfg_mgr.get();
    if (!settings) return 0;
    settings->lock();
    const int32_t mode = settings->audio_answer_mode;
    settings->unlock();
    return mode;
}

// The value is in the settings before save_user_settings runs, and both steps hold the lock.
void dlg_setting::set_answer_mode(int32_t mode) {
    auto* settings = plugin_.globals().cfg_mgr.get();
    if (!settings) return;
    settings->lock();
    settings->audio_answer_mode = mode;
    settings->unlock();
    settings->lock();
    settings->save_user_settings(user_setting_answer_mode);
    settings->unlock();
}

// The two answer options are a pair of which at most one is selected.
void dlg_setting::on_select_changed(UiLib::TNotifyUI& msg) {
    auto* changed = dynamic_cast<UiLib::COptionUI*>(msg.pSender);
    if (!changed) return;
    const std::wstring name = changed->GetName().str();
    const bool pickup = name == L"opt_auto_pickup";
    if (!pickup && name != L"opt_no_disturb") return;
    const int32_t mode = pickup ? 1 : 2;
    if (changed->IsSelected()) {
        // The new mode is stored before the other option is cleared. Going from 1 to 2, the
        // clearing notification for opt_auto_pickup then finds mode 2, not its own 1, and leaves
        // it alone; in the reverse order it would write 0 first.
        if (answer_mode() != mode) set_answer_mode(mode);
        UiLib::COptionUI* other = option(*this, pickup ? L"opt_no_disturb" : L"opt_auto_pickup");
        if (other && other->IsSelected()) other->Selected(false);
    } else if (answer_mode() == mode) {
        // Reached when the user clears the option that is in force: its mode still equals the
        // stored one, so no answer mode remains.
        set_answer_mode(0);
    }
}

}  // namespace qel::callpad
