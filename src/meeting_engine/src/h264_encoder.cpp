#include "meeting_engine/h264_encoder.h"

#include <algorithm>
#include <cstring>
#include <wels/codec_api.h>

namespace qelconf {

int h264_encoder::target_bit_rate(int width, int height) {
    const int macroblocks = (width * height) >> 8;
    const double factor = std::max(0.2, 3600.0 / (macroblocks + 3600));
    return static_cast<int>(macroblocks * factor * 1000) + 1000;
}

h264_encoder::~h264_encoder() {
    destroy();
}

void h264_encoder::destroy() {
    if (encoder_) {
        encoder_->Uninitialize();
        WelsDestroySVCEncoder(encoder_);
        encoder_ = nullptr;
    }
    pending_ = {};
}

bool h264_encoder::open(video_encoder_params* params) {
    destroy();
    if (!params || params->width <= 0 || params->height <= 0 || params->width % 2 || params->height % 2)
        return false;
    const int bit_rate = target_bit_rate(params->width, params->height);
    params->bit_rate = bit_rate / 1000;
    if (WelsCreateSVCEncoder(&encoder_) != 0 || !encoder_) return false;
    const bool screen = params->content_mode == 1;
    SEncParamExt p;
    encoder_->GetDefaultParams(&p);
    p.iUsageType = screen ? SCREEN_CONTENT_REAL_TIME : CAMERA_VIDEO_REAL_TIME;
    p.iPicWidth = params->width;
    p.iPicHeight = params->height;
    p.iTargetBitrate = bit_rate;
    p.iRCMode = RC_BITRATE_MODE;
    p.fMaxFrameRate = 30.0f;
    p.iTemporalLayerNum = 1;
    p.iSpatialLayerNum = 1;
    SSpatialLayerConfig& layer = p.sSpatialLayers[0];
    layer.iVideoWidth = params->width;
    layer.iVideoHeight = params->height;
    layer.fFrameRate = 30.0f;
    layer.iSpatialBitrate = bit_rate;
    layer.iMaxSpatialBitrate = p.iMaxBitrate;
    layer.uiProfileIdc = PRO_HIGH;
    layer.sSliceArgument.uiSliceMode = SM_SINGLE_SLICE;
    p.iComplexityMode = HIGH_COMPLEXITY;
    if (params->idr_period > 0) p.uiIntraPeriod = static_cast<unsigned>(std::max(params->idr_period, 30));
    p.eSpsPpsIdStrategy = CONSTANT_ID;
    p.bPrefixNalAddingCtrl = false;
    p.iEntropyCodingModeFlag = 1;
    p.bEnableFrameSkip = screen;
    p.bEnableLongTermReference = false;
    p.iLoopFilterDisableIdc = 0;
    p.bEnableDenoise = false;
    p.bEnableBackgroundDetection = true;
    p.bEnableAdaptiveQuant = true;
    p.bEnableSceneChangeDetect = true;
    p.bIsLosslessLink = true;
    if (encoder_->InitializeExt(&p) != 0) {
        WelsDestroySVCEncoder(encoder_);
        encoder_ = nullptr;
        return false;
    }
    // Option 24 is ENCODER_OPTION_DUMP_FILE in OpenH264 2.3; it is given a zeroed dump record (no
    // file), never a bare integer the library would read a record through.
    SDumpLayer no_dump{};
    encoder_->SetOption(static_cast<ENCODER_OPTION>(24), &no_dump);
    annexb_ = params->annexb != 0;
    width_ = params->width;
    height_ = params->height;
    return true;
}

// Replaces every NAL unit's 4-byte start code with its length (big-endian, the 4 bytes excluded);
// false when a unit runs past the frame's bitstream.
static bool start_codes_to_lengths(SFrameBSInfo& info, const std::uint8_t* begin, std::size_t total) {
    for (int l = 0; l < info.iLayerNum; ++l) {
        SLayerBSInfo& layer = info.sLayerInfo[l];
        std::uint8_t* nal = layer.pBsBuf;
        for (int n = 0; n < layer.iNalCount; ++n) {
            const int length = layer.pNalLengthInByte[n];
            if (length < 4 || nal < begin ||
                static_cast<std::size_t>(nal - begin) + static_cast<std::size_t>(length) > total) {
                return false;
            }
            const auto body = static_cast<std::uint32_t>(length - 4);
            nal[0] = static_cast<std::uint8_t>(body >> 24);
            nal[1] = static_cast<std::uint8_t>(body >> 16);
            nal[2] = static_cast<std::uint8_t>(body >> 8);
            nal[3] = static_cast<std::uint8_t>(body);
            nal += length;
        }
    }
    return true;
}

bool h264_encoder::encode(std::int64_t timestamp, const i420_planes* picture, bool force_key_frame) {
    if (!encoder_ || !picture) return false;
    SSourcePicture source{};
    source.iColorFormat = videoFormatI420;
    source.iStride[0] = width_;
    source.iStride[1] = source.iStride[2] = width_ / 2;
    source.pData[0] = picture->y;
    source.pData[1] = picture->u;
    source.pData[2] = picture->v;
    source.iPicWidth = width_;
    source.iPicHeight = height_;
    source.uiTimeStamp = timestamp;
    if (force_key_frame) encoder_->ForceIntraFrame(true);
    SFrameBSInfo info{};
    if (encoder_->EncodeFrame(&source, &info) != cmResultSuccess) return false;
    // The layers' NAL units follow each other in the first layer's buffer.
    const std::uint8_t* data = info.iLayerNum > 0 ? info.sLayerInfo[0].pBsBuf : nullptr;
    const auto total = static_cast<std::size_t>(std::max(info.iFrameSizeInBytes, 0));
    if (!annexb_ && !start_codes_to_lengths(info, data, total)) return false;
    const bool empty =
        info.eFrameType == videoFrameTypeInvalid || info.eFrameType == videoFrameTypeSkip || !data;
    pending_ = {data, empty ? 0 : static_cast<std::int32_t>(total),
                info.eFrameType == videoFrameTypeIDR ? 1 : 0, timestamp, timestamp};
    return pending_.bytes > 0;
}

std::uint32_t h264_encoder::size() const {
    return static_cast<std::uint32_t>(width_) << 16 | static_cast<std::uint32_t>(height_);
}

bool h264_encoder::output(video_encoder_output* out) {
    if (!out || pending_.bytes <= 0) return false;
    *out = pending_;
    pending_.bytes = 0;
    return true;
}

}  // namespace qelconf
