#pragma once
#include <cstdint>

/**
 * The amplifier's controls by name. One numbering serves the DSP's parameter
 * ids, the effect's control indexes and the editor's control tags: 1 to 4 are
 * the effect's own switches (they drive the DSP's bypass, input mode,
 * oversampling and learning), 5 to 34 the DSP parameters (5 to 23 built by
 * the parent chain, 24 to 34 by the model). Settings chunks, presets and
 * host automation keep values by these numbers: they never change.
 */
enum class AmpParameter : int32_t {
    Bypass = 1,
    Input = 2,
    Quality = 3,
    Learn = 4,
    InputVolume = 5,
    LeftSpeakerModel = 6,
    LeftMicModel = 7,
    LeftXPosition = 8,
    LeftYPosition = 9,
    LeftDistance = 10,
    LeftMicAngle = 11,
    LeftSpeakerPan = 12,
    LeftSpeakerOutput = 13,
    RightSpeakerModel = 14,
    RightMicModel = 15,
    RightXPosition = 16,
    RightYPosition = 17,
    RightDistance = 18,
    RightMicAngle = 19,
    RightSpeakerPan = 20,
    RightSpeakerOutput = 21,
    NoiseGateThreshold = 22,
    NoiseGateRelease = 23,
    PowerAmpType = 24,
    Presence = 25,
    Reverb = 26,
    MasterOutput = 27,
    Channel = 28,
    Gain = 29,
    Bass = 30,
    Middle = 31,
    Treble = 32,
    Volume = 33,
    Rectifier = 34,
};

/** The number a control or parameter goes by. */
constexpr int32_t ParameterId(AmpParameter p) noexcept
{
    return static_cast<int32_t>(p);
}

/** The effect's switches, first and last. */
inline constexpr AmpParameter kFirstAmpSwitch = AmpParameter::Bypass;
inline constexpr AmpParameter kLastAmpSwitch = AmpParameter::Learn;
/** The DSP parameters, first and last (a factory preset holds them all). */
inline constexpr AmpParameter kFirstDspParameter = AmpParameter::InputVolume;
inline constexpr AmpParameter kLastDspParameter = AmpParameter::Rectifier;

/** The controls of one speaker-and-microphone side. */
struct SpeakerSide {
    AmpParameter speakerModel;
    AmpParameter micModel;
    AmpParameter xPosition;
    AmpParameter yPosition;
    AmpParameter distance;
    AmpParameter micAngle;
    AmpParameter pan;
    AmpParameter output;

    /** Whether `id` is one of the controls that choose the side's cabinet
     *  response: speaker and microphone model, X, Y, distance, angle. */
    constexpr bool ChoosesResponse(int32_t id) const noexcept
    {
        return id >= ParameterId(speakerModel) && id <= ParameterId(micAngle);
    }
    /** Whether `id` is one of the four that place the microphone: X, Y,
     *  distance, angle. */
    constexpr bool PlacesMic(int32_t id) const noexcept
    {
        return id >= ParameterId(xPosition) && id <= ParameterId(micAngle);
    }
};

inline constexpr SpeakerSide kLeftSpeakerSide{AmpParameter::LeftSpeakerModel, AmpParameter::LeftMicModel,
                                              AmpParameter::LeftXPosition,    AmpParameter::LeftYPosition,
                                              AmpParameter::LeftDistance,     AmpParameter::LeftMicAngle,
                                              AmpParameter::LeftSpeakerPan,   AmpParameter::LeftSpeakerOutput};
inline constexpr SpeakerSide kRightSpeakerSide{AmpParameter::RightSpeakerModel, AmpParameter::RightMicModel,
                                               AmpParameter::RightXPosition,    AmpParameter::RightYPosition,
                                               AmpParameter::RightDistance,     AmpParameter::RightMicAngle,
                                               AmpParameter::RightSpeakerPan,   AmpParameter::RightSpeakerOutput};

// The range tests of SpeakerSide rely on this order within a side.
static_assert(ParameterId(AmpParameter::LeftMicModel) == ParameterId(AmpParameter::LeftSpeakerModel) + 1 &&
              ParameterId(AmpParameter::LeftXPosition) == ParameterId(AmpParameter::LeftMicModel) + 1 &&
              ParameterId(AmpParameter::LeftMicAngle) == ParameterId(AmpParameter::LeftXPosition) + 3);
static_assert(ParameterId(AmpParameter::RightMicModel) == ParameterId(AmpParameter::RightSpeakerModel) + 1 &&
              ParameterId(AmpParameter::RightXPosition) == ParameterId(AmpParameter::RightMicModel) + 1 &&
              ParameterId(AmpParameter::RightMicAngle) == ParameterId(AmpParameter::RightXPosition) + 3);
