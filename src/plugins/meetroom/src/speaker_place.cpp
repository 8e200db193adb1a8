#include "speaker_place.h"

#include <QImage>
#include <algorithm>
#include <mutex>
#include <optional>
#include <uilib/language.h>
#include <uilib/no_picture_card.h>
#include <uilib/picture.h>

#include "conf_manager.h"

namespace qel::meetroom {

namespace {

constexpr int thumb_width = 192;
constexpr int thumb_height = 144;
constexpr int thumb_gap = 2;
// The videos lie on layer 0 over their cards, the stage's card with them while none is shown; the
// speakers' cards above them, the speakers' own pictures above the cards.
constexpr int under_video_layer = -1;
constexpr int stage_layer = 0;
constexpr int card_layer = 1;
constexpr int speaker_layer = 2;
constexpr int fit_stretch = 1;
constexpr int not_drawn = -1;
constexpr int card_text_pixels = 14;
// The stage's card, stretched over the stage: its text grows with the window.
constexpr int stage_width = 480;
constexpr int stage_height = 360;
constexpr int stage_text_pixels = 20;

int device_pixels(int logical) {
    return UiLib::CDpiAware::LogicalToDevice(logical);
}

// The client's no-camera card (uilib/no_picture_card.h) of that size on this screen, in the
// plug-in's words.
QImage card_picture(int width, int height, int text_pixels) {
    const std::wstring text = UiLib::CLanguageUI::GetString(L"meetroom", L"no_camera_picture").GetData();
    const UiLib::NoPictureCard card =
        UiLib::MakeNoPictureCard(text, device_pixels(text_pixels), device_pixels(width), device_pixels(height));
    return QImage(reinterpret_cast<const uchar*>(card.pixels.data()), card.width, card.height,
                  QImage::Format_RGB32)
        .copy();
}

}  // namespace

// One card: a still picture the render thread reads, placed from the UI thread.
class speaker_panes::card final : public qelconf::if_video_renderer::JOB {
public:
    card(qelconf::if_video_renderer* renderer, QImage picture, int layer)
        : renderer_(renderer), picture_(std::move(picture)), layer_(layer) {
        if (renderer_->attach(this) == 0) renderer_ = nullptr;
    }
    ~card() {
        if (renderer_) renderer_->detach(this);
    }
    card(const card&) = delete;
    card& operator=(const card&) = delete;

    // Drawn in `rect`, or not at all.
    void place(const std::optional<UiLib::RECT>& rect) {
        std::lock_guard hold(lock_);
        shown_ = rect.has_value();
        if (rect) rect_ = *rect;
    }

    int get_frame(qelconf::render_frame* out) override {
        out->kind = qelconf::render_kind_rgb32;
        out->rgb.pixels = picture_.constBits();
        out->rgb.size = static_cast<std::uint32_t>(picture_.width()) << 16 | static_cast<std::uint32_t>(picture_.height());
        out->rgb.timestamp = 1;  // the picture never changes
        return 1;
    }
    void get_rect(UiLib::RECT* out) override {
        std::lock_guard hold(lock_);
        *out = rect_;
    }
    int get_layer() override { return layer_; }
    int get_fit_mode() override {
        std::lock_guard hold(lock_);
        return shown_ ? fit_stretch : not_drawn;
    }
    void on_renderer_gone(qelconf::if_video_renderer* renderer) override {
        if (renderer == renderer_) renderer_ = nullptr;
    }

private:
    qelconf::if_video_renderer* renderer_;
    const QImage picture_;  // read on the render thread: never changed, never detached
    const int layer_;
    std::mutex lock_;
    UiLib::RECT rect_{};
    bool shown_ = false;
};

speaker_panes::speaker_panes(qelconf::if_video_renderer* renderer) : renderer_(renderer) {
    if (!renderer_) return;
    const QImage picture = card_picture(thumb_width, thumb_height, card_text_pixels);
    for (auto& card : cards_) card = std::make_unique<speaker_panes::card>(renderer_, picture, card_layer);
    const QImage stage = card_picture(stage_width, stage_height, stage_text_pixels);
    stage_ = std::make_unique<speaker_panes::card>(renderer_, stage, stage_layer);
    for (auto& card : under_videos_) card = std::make_unique<speaker_panes::card>(renderer_, stage, under_video_layer);
}

speaker_panes::~speaker_panes() = default;

void speaker_panes::place(ConfManager& manager, const UiLib::RECT& area) {
    // Each card is told once where it now lies, or that it goes: a speaker who left takes his.
    std::array<std::optional<UiLib::RECT>, 4> cards;
    qelconf::if_video_conf* session = manager.GetTalkingMemberRenderConfig();
    const int32_t count = session ? manager.GetSpeakerUserCount() : 0;
    if (count > 0) {
        const int step = device_pixels(thumb_width + thumb_gap);
        int start = (area.right - area.left - step * count) / 2;
        if (start < 0) start = device_pixels(thumb_gap);
        int skipped = 0;
        for (int slot = 0; slot < 4; ++slot) {
            if (session->get_stream_user(slot) == 0) {
                ++skipped;
                continue;
            }
            qelconf::if_video_render_config* config = session->get_stream_render_config(slot);
            if (!config) continue;
            const int position = std::max(slot - skipped, 0);
            UiLib::RECT rect{};
            rect.left = area.left + start + step * position;
            rect.right = rect.left + device_pixels(thumb_width);
            rect.bottom = area.bottom - device_pixels(thumb_gap);
            rect.top = rect.bottom - device_pixels(thumb_height);
            config->set_renderer(renderer_);
            config->set_rect(&rect);
            config->set_layer(speaker_layer);
            config->set_fit_mode(fit_stretch);
            cards[slot] = rect;
        }
    }
    for (int slot = 0; slot < 4; ++slot)
        if (cards_[slot]) cards_[slot]->place(cards[slot]);
}

void speaker_panes::place_stage(const std::optional<UiLib::RECT>& stage) {
    if (stage_) stage_->place(stage);
}

void speaker_panes::place_under_videos(const std::array<std::optional<UiLib::RECT>, 2>& videos) {
    for (std::size_t kind = 0; kind < videos.size(); ++kind)
        if (under_videos_[kind]) under_videos_[kind]->place(videos[kind]);
}

}  // namespace qel::meetroom
