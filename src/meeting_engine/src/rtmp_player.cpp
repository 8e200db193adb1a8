/*
 * Plays one RTMP stream whose two sides are pulled separately: get_frame takes packets from queue
 * 1 and decodes pictures, fill takes them from queue 0 and decodes sound into a mono ring. fill
 * also records the audio timestamp, which get_frame compares with its own packets to decide
 * whether to skip a picture. The stream and the decoding state are used under lock_. Calls into
 * the audio manager are made without it, because fill takes the same lock.
 */
#include "meeting_engine/rtmp_player.h"

#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>
#include <string>
#include <strings.h>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include "meeting_engine/aac_wrappers.h"
#include "meeting_engine/audio_jobs.h"
#include "meeting_engine/audio_manager.h"
#include "meeting_engine/avc_converter.h"
#include "meeting_engine/ffmpeg_video.h"
#include "meeting_engine/render_placement.h"
#include "meeting_engine/rtmp_streams.h"
#include "meeting_engine/sample_rate_converter.h"
#include "meeting_engine/sample_ring.h"

namespace qelconf {
namespace {

// Gains are in 1/512 steps, so 512 is unchanged and 52 about a tenth.
constexpr int kUnityGain = 512;
constexpr int kLowestGain = 52;
// Compared with the sum of left and right before the gain is applied.
constexpr int kLoud = 3300;
// Counts the samples of all channels together, so a stereo frame may hold 2000 pairs.
constexpr unsigned kMaxFrame = 4000;
constexpr unsigned kRing = 4003;
constexpr int kLateRun = 60;               // consecutive late pictures before the player counts as behind
constexpr std::int64_t kLateAverage = 41;  // ms
constexpr unsigned kConfigBuffer = 500;

bool blank(char c) {
    // As signed values, bytes from 0x80 up are negative and count as blank too, so a URL is cut at
    // its first non-ASCII byte.
    return static_cast<signed char>(c) <= ' ';
}

// Leading blanks skipped, cut at the next one.
std::string trimmed(const char* url) {
    std::string text;
    if (!url) return text;
    while (*url && blank(*url)) ++url;
    while (*url && !blank(*url)) text.push_back(*url++);
    return text;
}

// One object serves as player, video job and audio job. The destructor is private and release is
// the way to end it, since the renderer and the audio manager are given this pointer.
class rtmp_player final : public if_rtmp_player,
                          public if_video_render_config,
                          public if_video_renderer::JOB,
                          public if_audio_play_job {
public:
    explicit rtmp_player(audio_manager* audio) : audio_(audio), decoder_(create_h264_context()) {}

    bool play(const char* text) override {
        const std::string url = trimmed(text);
        bool playing = false;
        {
            std::lock_guard<std::mutex> hold(lock_);
            // Asking again for the URL already running, in any letter case, leaves the stream
            // undisturbed. The state must be 2; in other states the stream is rebuilt.
            if (stream_ && !url.empty() && strcasecmp(url.c_str(), url_.c_str()) == 0 &&
                stream_->state() == 2) {
                return true;
            }
            stream_.reset();
            // Zero channels makes decode_audio read the format of the next stream.
            channels_ = 0;
            url_.clear();
            picture_size_ = 0;
            // Null or blank text opens nothing, so play then acts as a stop and returns false.
            if (!url.empty()) {
                video_config_read_ = false;
                stream_ = create_rtmp_stream(url.c_str());
                if (stream_) url_ = url;
            }
            playing = stream_ != nullptr;
        }
        if (audio_) {
            if (playing) {
                audio_->add_play_job(this);
            } else {
                audio_->remove_play_job(this);
            }
        }
        return playing;
    }

    if_video_render_config* get_video_config() override { return this; }
    void set_volume(int volume) override { volume_ = volume; }

    void stop() override {
        // The job is withdrawn before the stream goes. A fill that comes later finds no stream and
        // hands out only what the ring still holds.
        if (audio_) audio_->remove_play_job(this);
        std::lock_guard<std::mutex> hold(lock_);
        stream_.reset();
        picture_size_ = 0;
    }

    void release() override {
        // Both registrations end before the delete; the pointer is invalid once this returns.
        placement_.leave(this);
        stop();
        delete this;
    }

    // Atomic, so it can be read without waiting for a decode; zero until the first picture of a
    // stream.
    std::uint32_t get_video_size() override { return picture_size_; }

    int get_state() override {
        std::lock_guard<std::mutex> hold(lock_);
        return stream_ ? stream_->state() : 0;
    }

    void set_renderer(if_video_renderer* renderer) override { placement_.set_renderer(renderer, this); }
    void set_rect(const RECT* rect) override { placement_.set_rect(rect); }
    void set_layer(int layer) override { placement_.set_layer(layer); }
    void set_fit_mode(int mode) override { placement_.set_fit_mode(mode); }
    void get_rect(RECT* out) override { placement_.get_rect(out); }
    int get_layer() override { return placement_.layer(); }
    int get_fit_mode() override { return placement_.fit_mode(); }
    void on_renderer_gone(if_video_renderer* renderer) override { placement_.renderer_gone(renderer); }
    int get_volume() override { return volume_; }

    // Returns the number of pictures decoded, with the last one in out. Its planes belong to the
    // decoder and last only until the next decode.
    int get_frame(render_frame* out) override {
        if (!decoder_ || !out) return 0;
        std::lock_guard<std::mutex> hold(lock_);
        if (!stream_) return 0;
        int pictures = 0;
        while (if_media_sample* packet = stream_->pop(1)) {
            if (!video_config_read_) read_video_config();
            if (decode(packet, out)) ++pictures;
            track_lateness(packet->timestamp());
            packet->release();
            // One picture per call is normal. When behind, a second is decoded over the first, so
            // each call gains one picture on the sound. Packets that yield no picture do not
            // count.
            if ((pictures >= 1 && !behind()) || pictures >= 2) break;
        }
        return pictures;
    }

    // Returns the mono samples delivered at the requested rate. A short read is padded with zeros
    // up to count; when nothing was read, out is left alone and the result is 0.
    int fill(short* out, unsigned count, int rate) override {
        std::lock_guard<std::mutex> hold(lock_);
        while (stream_ && ring_.count() < count) {
            if_media_sample* packet = stream_->pop(0);
            if (!packet) break;
            decode_audio(packet, rate);
            // The clock follows packets taken from the queue, even ones that fail to decode, and
            // so runs ahead of the sound by what waits in the ring.
            audio_clock_ = static_cast<std::int64_t>(packet->timestamp());
            packet->release();
        }
        const unsigned got = ring_.read(out, count);
        if (got > 0 && got < count) std::fill(out + got, out + count, 0);
        return static_cast<int>(got);
    }

private:
    ~rtmp_player() { delete decoder_; }

    // Runs when the first video packet is at hand, because the converter needs the parameter
    // record before it sees frames. The flag is set whatever the result, so this happens once per
    // stream.
    void read_video_config() {
        std::uint8_t record[kConfigBuffer];
        const int length = stream_->get_config(1, record, sizeof record);
        if (length > 0) avcc_to_annexb(&converter_, record, static_cast<std::size_t>(length));
        video_config_read_ = true;
        late_count_ = 0;
        late_sum_ = 0;
    }

    bool decode(if_media_sample* packet, render_frame* out) {
        const std::uint8_t* annexb = nullptr;
        std::size_t length = 0;
        bool key = false;
        if (avcc_frame_to_annexb(&converter_, packet->data(), packet->size(), &annexb, &length, &key) == 0 ||
            length == 0 || length > INT32_MAX) {
            return false;
        }
        const auto timestamp = static_cast<std::int64_t>(packet->timestamp());
        if (!send_packet(decoder_, {annexb, static_cast<std::int32_t>(length), timestamp})) return false;
        AVFrame* frame = decoder_->frame;
        // Releases the previous picture; plane pointers handed out earlier end here.
        av_frame_unref(frame);
        // Also negative when the decoder merely needs more packets, so this is not necessarily an
        // error.
        if (avcodec_receive_frame(decoder_->context, frame) < 0) return false;
        if (frame->format != AV_PIX_FMT_YUV420P && frame->format != AV_PIX_FMT_YUVJ420P) return false;
        picture_size_ = static_cast<std::uint32_t>(frame->width) << 16 |
                        static_cast<std::uint32_t>(frame->height & 0xFFFF);
        out->kind = render_kind_i420;
        // Only pointers are passed on, without copying pixels. A picture without its own timestamp
        // takes that of the packet just sent, which can differ when the decoder delays output.
        out->i420 = {frame->data[0],
                     frame->data[1],
                     frame->data[2],
                     static_cast<std::uint32_t>(frame->linesize[0]),
                     static_cast<std::uint32_t>(frame->linesize[1]),
                     static_cast<std::uint32_t>(frame->linesize[2]),
                     picture_size_,
                     static_cast<std::uint64_t>(frame->pts == AV_NOPTS_VALUE ? timestamp : frame->pts)};
        return true;
    }

    void track_lateness(std::uint64_t timestamp) {
        const auto at = static_cast<std::int64_t>(timestamp);
        // Lateness must be unbroken: a single packet ahead of the audio clock resets both count
        // and sum.
        if (at <= audio_clock_) {
            late_sum_ += audio_clock_ - at;
            ++late_count_;
        } else {
            late_count_ = 0;
            late_sum_ = 0;
        }
    }

    // Integer average: 61 late packets with 2501 ms in total give 41 and count as behind, while
    // 2500 ms give 40 and do not. The count test comes first and also rules out division by zero.
    bool behind() const { return late_count_ > kLateRun && late_sum_ / late_count_ >= kLateAverage; }

    bool read_audio_format() {
        std::uint8_t config[200];
        const int length = stream_->get_config(0, config, sizeof config);
        if (length < 1) return false;
        aac_stream_info info{};
        // The fields are set only after all three calls succeed. On failure channels_ stays 0, so
        // the next audio packet tries again.
        if (aac_.open(0) != 0 || aac_.config(config, length) != 0 || aac_.info(&info) != 0) return false;
        channels_ = info.channel_config;
        sample_rate_ = info.sample_rate;
        samples_per_frame_ = info.samples_per_frame;
        gain_ = kUnityGain;
        return true;
    }

    void decode_audio(if_media_sample* packet, int rate) {
        if (channels_ == 0 && !read_audio_format()) return;
        if (samples_per_frame_ <= 0 || static_cast<unsigned>(samples_per_frame_) > kMaxFrame ||
            (channels_ != 1 && channels_ != 2) || packet->size() > INT32_MAX) {
            return;
        }
        std::int16_t decoded[kMaxFrame];
        if (aac_.decode(packet->data(), static_cast<int>(packet->size()), decoded, kMaxFrame) != 1) return;
        // The frame just decoded: the decoder counts the samples of all channels together.
        aac_stream_info decoded_info{};
        // Checked again after decoding because the real frame can differ from the configuration. A
        // changed channel count drops the frame, as the downmix relies on channels_.
        if (aac_.info(&decoded_info) != 0 || decoded_info.samples_per_frame <= 0 ||
            decoded_info.samples_per_frame > static_cast<int>(kMaxFrame) ||
            decoded_info.channel_config != channels_) {
            return;
        }
        const auto total = static_cast<unsigned>(decoded_info.samples_per_frame);
        // A stereo frame reporting 2048 samples gives 1024 mono ones.
        const unsigned count = total / static_cast<unsigned>(channels_);
        std::int16_t mono[kMaxFrame];
        if (channels_ == 2) {
            gain_ = downmix_stereo(decoded, count, gain_, total, mono);
        } else {
            std::copy(decoded, decoded + count, mono);
        }
        // The ring holds samples at the output rate, so equal rates skip the converter.
        if (sample_rate_ == rate) {
            ring_.write(mono, count);
            return;
        }
        if (!converter_rate_.configure(static_cast<unsigned>(sample_rate_), static_cast<unsigned>(rate)))
            return;
        // The converter's output per batch of 10 ms: at most (held + count) / batch batches.
        std::vector<std::int16_t> converted(
            ((converter_rate_.held() + count) / (static_cast<unsigned>(sample_rate_) / 100) + 1) *
            (static_cast<unsigned>(rate) / 100));
        // For 1024 samples from 44100 to 48000 with none held, the buffer has (1024 / 441 + 1) *
        // 480 = 1440 places. Zero can come back when the input does not fill a batch.
        const unsigned made = converter_rate_.process(mono, count, converted.data());
        if (made > 0) ring_.write(converted.data(), made);
    }

    audio_manager* const audio_;
    render_placement placement_;
    // Guards stream_, url_ and the decoding state below, for the renderer's and the audio side's
    // calls alike.
    std::mutex lock_;
    std::unique_ptr<rtmp_stream> stream_;
    std::string url_;
    decoding_context* const decoder_;
    avc_converter converter_;
    bool video_config_read_ = false;
    std::atomic<std::uint32_t> picture_size_{0};
    int late_count_ = 0;
    std::int64_t late_sum_ = 0;
    std::int64_t audio_clock_ = 0;
    AACDecoder aac_;
    // Zero means that the audio format has not been read yet.
    int channels_ = 0;
    int sample_rate_ = 0;
    int samples_per_frame_ = 0;
    int gain_ = kUnityGain;
    sample_rate_converter converter_rate_;
    sample_ring ring_{kRing};
    std::atomic<int> volume_{100};
};

}  // namespace

// Adds left and right instead of averaging them, and limits the result with a gain that the caller
// passes back in for the next frame. At 512, the pair 20000 and 20000 sums to 40000, is clipped to
// 32767 and lowers the gain to 511 for the next pair.
int downmix_stereo(const std::int16_t* stereo, unsigned pairs, int gain, unsigned samples_per_frame,
                   std::int16_t* mono) {
    const int start = gain;
    unsigned loud = 0;
    for (unsigned i = 0; i < pairs; ++i) {
        int sum = stereo[2 * i] + stereo[2 * i + 1];
        if (std::abs(sum) > kLoud) ++loud;
        sum = (sum * gain) >> 9;
        if (sum > 32767 || sum < -32767) {
            sum = sum > 0 ? 32767 : -32767;
            if (gain > kLowestGain) --gain;
        }
        mono[i] = static_cast<std::int16_t>(sum);
    }
    // Recovery is one step per frame, and only if nothing lowered the gain and enough pairs were
    // loud: with 2048 samples, more than 409 of the 1024 pairs. Quiet passages therefore leave the
    // gain where it is.
    if (gain == start && gain < kUnityGain && loud > samples_per_frame / 5) ++gain;
    return gain;
}

// Returns null when memory runs out; the caller ends the player with release, not delete.
if_rtmp_player* new_rtmp_player(audio_manager* audio) {
    return new (std::nothrow) rtmp_player(audio);
}

}  // namespace qelconf
