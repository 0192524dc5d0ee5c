/*
 * Runs the main-thread side of a chain and the close of each block. Configuration, audio
 * properties, links and parameters edit the model, and each edit either calls Publish or leaves
 * the gains to the subclass's UpdateChannels. Publish copies buses, bound content, gains, channel
 * lists and links into a fresh block state for the rendering thread. SetAudioProperties builds a
 * new pair of buses and swaps them in only when both allocate. FinishBlock meters both buses,
 * clears the work bus and posts the levels.
 */
#include "CZVNChain.h"

#include "CZVNASIOCfg.h"
#include "CZVNAudioPropertiesCfg.h"
#include "CZVNChainCfg.h"
#include "CZVNChainContent.h"
#include "CZVNEvent.h"
#include "CZVNHostController.h"
#include "IZVNChainContentSource.h"
#include "ZVNEventVocabulary.h"

#include <cmath>
#include <iostream>
#include <limits>
#include <new>

namespace {

// Key address of the audio module's configuration, whose audio properties RefreshAudioProperties
// reads.
constexpr const char* kAsioHost = "<dict><key>ASIO Host Configuration</key></dict>";

/** Truncates toward zero; values outside 32 bits (and NaN) become 0 so a
 *  wild value from a peer cannot make the conversion undefined. */
int32_t Truncated(double value)
{
    // Written as a negated in-range test so NaN, which fails every comparison, also gives 0; the
    // bounds sit one past each limit so every value that truncates into range passes, e.g. 3.7
    // gives 3, -2.9 gives -2 and 3e9 gives 0.
    if (!(value > double(std::numeric_limits<int32_t>::min()) - 1.0 &&
          value < double(std::numeric_limits<int32_t>::max()) + 1.0))
        return 0;
    return int32_t(value);
}

bool IsTrue(ZVNTribool value)
{
    // Only a value that compares equal to true counts; every other state of the tribool reads as
    // false.
    return bool(value == true);
}

std::vector<uint32_t> AsChannels(const std::vector<int32_t>& list)
{
    // Negative entries wrap to large unsigned values, e.g. -1 becomes 4294967295, which the bus
    // reads as selecting no channel.
    return std::vector<uint32_t>(list.begin(), list.end());
}

std::vector<uint32_t> Identity(size_t n)
{
    // Builds 0, 1, ..., n-1; Identity(3) is {0, 1, 2}, pairing list position k with bus channel k.
    std::vector<uint32_t> list(n);
    for (size_t k = 0; k < n; ++k)
        list[k] = uint32_t(k);
    return list;
}

} // namespace

CZVNChain::CZVNChain(std::shared_ptr<CZVNHostController> controller, std::string name, Kind kind)
    : CZVNModule(std::move(controller), std::move(name)), kind_(kind)
{
    // Subscribes on the engine connection to chain and audio-interface events; the destructor's
    // unregistering undoes it.
    RegisterWithController(zvnevent::kEngineConnection, {zvnevent::kChainEvent, zvnevent::kAudioInterfaceEvent});
}

CZVNChain::~CZVNChain()
{
    UnregisterFromController();
}

int32_t CZVNChain::Configure(std::shared_ptr<IZVNConfiguration> configuration)
{
    // A null configuration is still passed to the base, but the chain keeps its gains, buses and
    // block state and answers 1.
    if (!configuration) {
        CZVNModule::Configure(nullptr);
        return 1;
    }
    // The cast comes before the move below, which empties `configuration`; a configuration of
    // another type leaves chainConfiguration_ null and the gains as they were.
    chainConfiguration_ = std::dynamic_pointer_cast<CZVNChainCfg>(configuration);
    const int32_t result = CZVNModule::Configure(std::move(configuration));
    if (chainConfiguration_) {
        // Raw levels, without mutes applied; mutes only enter the gains when UpdateInputGains or
        // UpdateChannels runs.
        inputGains_ = chainConfiguration_->GetInputLevels();
        outputGains_ = chainConfiguration_->GetOutputLevels();
    }
    // Builds buses from the audio module's settings; the Publish after it carries the new gains
    // into the block state even when no buses were built.
    RefreshAudioProperties();
    Publish();
    return result;
}

void CZVNChain::SetConfiguration(std::shared_ptr<IZVNConfiguration> configuration)
{
    // Same cast-before-move order as in Configure.
    chainConfiguration_ = std::dynamic_pointer_cast<CZVNChainCfg>(configuration);
    CZVNModule::SetConfiguration(std::move(configuration));
    if (!chainConfiguration_) {
        // Without a chain configuration the state is republished with empty channel lists, so
        // blocks see both consistency flags false.
        Publish();
        return;
    }
    // Binding comes first so the setup below reaches the content named by the new Content ID.
    BindContents();
    if (contents_)
        contents_->SetChannelSetup(chainConfiguration_->GetInputChannelsSetup(),
                                   chainConfiguration_->GetOutputChannelsSetup());
    UpdateChannels();
}

void CZVNChain::BindContents()
{
    if (!GetController() || !chainConfiguration_)
        return;
    // The current program is looked up on each call; when it is missing or is no content source,
    // contents_ keeps the content bound before.
    auto* program = dynamic_cast<IZVNChainContentSource*>(GetController()->FindModule(kZVNCurrentProgramName));
    if (program)
        contents_ = program->GetChainContent(chainConfiguration_->GetContentID());
}

void CZVNChain::RefreshAudioProperties()
{
    if (!GetController())
        return;
    // A missing audio module configuration, or one without audio properties, leaves the buses as
    // they are.
    auto asio = std::dynamic_pointer_cast<CZVNASIOCfg>(GetController()->GetConfiguration(kAsioHost));
    if (asio && asio->GetAudioProperties())
        SetAudioProperties(*asio->GetAudioProperties());
}

int32_t CZVNChain::SetAudioProperties(CZVNAudioPropertiesCfg properties)
{
    // The frame count serves as both capacity and frames in use, so each bus starts fully in use.
    const int32_t frames = properties.GetBufferSize();
    const int32_t channels = ChannelCount(properties);
    const char* kindName = kind_ == Kind::Input ? "Input" : kind_ == Kind::Group ? "Group" : "Output";
    // New buses are built aside and swapped in only after both resize, so a failure leaves the
    // published pair running.
    auto work = std::make_shared<CZVNAudioBus<float>>(0, properties.GetSampleRate());
    auto destination = std::make_shared<CZVNAudioBus<float>>(1, properties.GetSampleRate());
    try {
        // Out-of-range sizes join the allocation failure path so one message covers both, e.g.
        // 2097152 frames is above kMaxBufferSize and is refused before anything is allocated.
        if (frames < 0 || frames > kMaxBufferSize)
            throw std::bad_alloc();
        work->Resize(channels, frames, frames);
        destination->Resize(channels, frames, frames);
    } catch (const std::bad_alloc&) {
        // kZVNUnsetLong is shown as (not set) rather than as a number.
        const std::string size = frames == kZVNUnsetLong ? std::string("(not set)") : std::to_string(frames);
        PostErrorToGui("Can't allocate audio buffers: Buffer Size " + size + " is not between 0 and " +
                       std::to_string(kMaxBufferSize) + " frames!");
        return 1;
    }
    work->SetName(kindName);
    destination->SetName(kindName);
    workBus_ = std::move(work);
    destinationBus_ = std::move(destination);
    // active_ is set only here, so a chain's block states stay inactive until a first pair of
    // buses succeeds.
    active_ = true;
    Publish();
    return 0;
}

void CZVNChain::OnDriverPropsChanged(const std::shared_ptr<CZVNAudioPropertiesCfg>& properties)
{
    // The broadcast goes out whether or not properties came and whether or not the new buses
    // allocated.
    if (properties)
        SetAudioProperties(*properties);
    if (auto controller = GetController())
        controller->SendMessage(std::make_shared<CZVNEvent>(zvnevent::kEngineConnection, GetId(), zvnevent::kBroadcast,
                                                            zvnevent::kChainEvent, zvnevent::kChainBusRearranged));
}

void CZVNChain::AddLinkedChain(int32_t id, std::shared_ptr<CZVNAudioBus<float>> bus)
{
    if (kind_ == Kind::Output)
        return;
    // emplace leaves an existing id's bus in place; replacing one takes ClearLinkedChains followed
    // by AddLinkedChain.
    linkedChains_.emplace(id, std::move(bus));
    Publish();
}

void CZVNChain::ClearLinkedChains()
{
    if (kind_ == Kind::Output)
        return;
    linkedChains_.clear();
    Publish();
}

void CZVNChain::UpdateInputGains()
{
    inputGains_.clear();
    if (chainConfiguration_) {
        const auto& levels = chainConfiguration_->GetInputLevels();
        const auto& mutes = chainConfiguration_->GetChannelsMute();
        const bool muted = bool(chainConfiguration_->GetMute() == true);
        // A chain mute zeroes every channel; a mute list shorter than the levels leaves the extra
        // channels unmuted. Example: levels {0.5, 0.8}, mutes {false, true} and no chain mute give
        // {0.5, 0}.
        for (size_t i = 0; i < levels.size(); ++i)
            inputGains_.push_back(muted || (i < mutes.size() && bool(mutes[i] == true)) ? 0.0f : levels[i]);
    }
    Publish();
}

int32_t CZVNChain::SetParameter(const std::string&, int32_t index, double value)
{
    // Without a chain configuration every index is ignored; the answer is 0 in every case.
    if (!chainConfiguration_)
        return 0;
    CZVNChainCfg& cfg = *chainConfiguration_;
    // Bounds test for the list parameters: an index past the current list length is dropped and
    // the list never grows.
    auto entry = [](auto& list, int32_t i) { return i >= 0 && size_t(i) < list.size(); };
    // Rebinds through the current program and publishes; the channel setup is not sent to the
    // newly bound content here.
    if (index == kContentId) {
        cfg.SetContentID(Truncated(value));
        BindContents();
        Publish();
    } else if (index == kSolo || index == kMute) {
        (index == kSolo ? cfg.GetSolo() : cfg.GetMute()) = ZVNTribool(value != 0.0);
        // The chosen flag is true for any nonzero value; UpdateChannels turns solo and mute into
        // gains.
        UpdateChannels();
    } else if (index >= kInputSetup && index < kOutputSetup) {
        if (entry(cfg.GetInputChannelsSetup(), index - kInputSetup)) {
            cfg.GetInputChannelsSetup()[size_t(index - kInputSetup)] = Truncated(value);
            Publish(); // the next block takes it; the gains stay as they are
        }
    } else if (index >= kOutputSetup && index < kInputLevels) {
        if (entry(cfg.GetOutputChannelsSetup(), index - kOutputSetup))
            cfg.GetOutputChannelsSetup()[size_t(index - kOutputSetup)] = Truncated(value);
        // UpdateChannels runs even when the index was past the list, recomputing gains from
        // unchanged lists.
        UpdateChannels();
    } else if (index >= kInputLevels && index < kOutputLevels) {
        if (entry(cfg.GetInputLevels(), index - kInputLevels))
            cfg.GetInputLevels()[size_t(index - kInputLevels)] = float(value);
        UpdateChannels();
    } else if (index >= kOutputLevels && index < kChannelsMute) {
        auto& levels = cfg.GetOutputLevels();
        // With Link true the index only selects the range: every output level takes the value,
        // e.g. index 775 with 0.5 sets all of them to 0.5.
        if (IsTrue(cfg.GetLink()))
            std::fill(levels.begin(), levels.end(), float(value));
        else if (entry(levels, index - kOutputLevels))
            levels[size_t(index - kOutputLevels)] = float(value);
        UpdateChannels();
    } else if (index == kMetersEnabled) {
        // Stored without publishing; the block state carries no such flag.
        cfg.SetMetersEnabled(ZVNTribool(value != 0.0));
    } else if (index >= kWorkLevel && index < kWorkLevel + 512) {
        // Levels are posted only.
    } else {
        // Channels Mute (1027 to 1282) and any index outside the known ranges land here;
        // SetChannelParameter drops whatever is not a mute index.
        SetChannelParameter(index, value);
    }
    return 0;
}

int32_t CZVNChain::GetParameter(int32_t index, double& value)
{
    // value is written only for a readable index; otherwise the caller's value stands and the
    // answer is still 0.
    if (!chainConfiguration_)
        return 0;
    const CZVNChainCfg& cfg = *chainConfiguration_;
    // Out-of-range entries leave value unchanged, e.g. index 520 with five input levels reads
    // nothing.
    auto read = [&value](const auto& list, int32_t i) {
        if (i >= 0 && size_t(i) < list.size())
            value = double(list[size_t(i)]);
    };
    auto readFlags = [&value](const std::vector<ZVNTribool>& list, int32_t i) {
        if (i >= 0 && size_t(i) < list.size())
            value = IsTrue(list[size_t(i)]) ? 1.0 : 0.0;
    };
    // Indices from 1283 up, other than Meters Enabled, read nothing back, since levels are posted
    // only.
    if (index == kContentId)
        value = double(cfg.GetContentID());
    else if (index == kSolo)
        value = IsTrue(cfg.GetSolo()) ? 1.0 : 0.0;
    else if (index == kMute)
        value = IsTrue(cfg.GetMute()) ? 1.0 : 0.0;
    else if (index >= kInputSetup && index < kOutputSetup)
        read(cfg.GetInputChannelsSetup(), index - kInputSetup);
    else if (index >= kOutputSetup && index < kInputLevels)
        read(cfg.GetOutputChannelsSetup(), index - kOutputSetup);
    else if (index >= kInputLevels && index < kOutputLevels)
        read(cfg.GetInputLevels(), index - kInputLevels);
    else if (index >= kOutputLevels && index < kChannelsMute)
        read(cfg.GetOutputLevels(), index - kOutputLevels);
    else if (index >= kChannelsMute && index < kWorkLevel)
        readFlags(cfg.GetChannelsMute(), index - kChannelsMute);
    else if (index == kMetersEnabled)
        value = IsTrue(cfg.GetMetersEnabled()) ? 1.0 : 0.0;
    return 0;
}

void CZVNChain::SetChannelParameter(int32_t index, double value)
{
    // i = index - 1027, so index 1030 addresses mute 3; below 0 or above 255 lies outside the
    // Channels Mute range.
    const int32_t i = index - kChannelsMute;
    if (i < 0 || i > 255 || !chainConfiguration_)
        return;
    auto& mutes = chainConfiguration_->GetChannelsMute();
    const ZVNTribool muted(value != 0.0);
    if (IsTrue(chainConfiguration_->GetLink())) {
        // When linked, an in-range index sets every channel's mute; an out-of-range one changes
        // nothing, yet UpdateChannels still runs.
        if (size_t(i) < mutes.size())
            std::fill(mutes.begin(), mutes.end(), muted);
        UpdateChannels();
    } else if (size_t(i) < mutes.size()) {
        mutes[size_t(i)] = muted;
        UpdateChannels();
    }
}

void CZVNChain::Publish()
{
    // Each Publish builds a fresh state and copies the vectors, so later main-thread edits never
    // touch a state a block may be reading.
    auto state = std::make_shared<BlockState>();
    state->work = workBus_;
    state->destination = destinationBus_;
    state->contents = contents_;
    state->inputGains = inputGains_;
    state->outputGains = outputGains_;
    state->linked = linkedChains_;
    // A state counts as active only with both buses present, so a block that checks active has
    // both.
    state->active = active_ && workBus_ && destinationBus_;
    if (chainConfiguration_) {
        const CZVNChainCfg& cfg = *chainConfiguration_;
        // One 1.0 gain per input setup entry, matching the length of inputSetup and inputTargets.
        state->unityGains.assign(cfg.GetInputChannelsSetup().size(), 1.0f);
        state->inputSetup = AsChannels(cfg.GetInputChannelsSetup());
        // Input setup entry k pairs with work channel k, and work channel k with output setup
        // entry k, e.g. input setup {4, 5} reads source channels 4 and 5 into work channels 0 and
        // 1.
        state->inputTargets = Identity(state->inputSetup.size());
        state->outputSetup = AsChannels(cfg.GetOutputChannelsSetup());
        state->outputSources = Identity(state->outputSetup.size());
        // Consistency compares list lengths only, e.g. three input levels with two input setup
        // entries is inconsistent.
        state->inputConsistent = cfg.GetInputLevels().size() == cfg.GetInputChannelsSetup().size();
        state->outputConsistent = cfg.GetOutputLevels().size() == cfg.GetOutputChannelsSetup().size();
        // A mismatch skips this chain's input or output in every block; the
        // audio thread writes nothing, so it is said here, once per change.
        if ((kind_ == Kind::Input && !state->inputConsistent) || (kind_ == Kind::Output && !state->outputConsistent))
            std::cout << "Error" << std::endl;
    }
    state_.Publish(std::move(state));
}

void CZVNChain::FinishBlock(const BlockState& state) noexcept
{
    // Levels are taken before Clear, which would otherwise leave the work meters reading silence;
    // both buses must be present, as in an active state.
    const std::vector<float>& workLevels = state.work->GetLevels();
    const std::vector<float>& destinationLevels = state.destination->GetLevels();
    state.work->Clear();
    // Work channel k posts as parameter 1283 + k and destination channel k as 1539 + k, one record
    // per channel each block.
    for (size_t k = 0; k < workLevels.size(); ++k)
        PostLevel(kWorkLevel + int32_t(k), workLevels[k]);
    for (size_t k = 0; k < destinationLevels.size(); ++k)
        PostLevel(kDestinationLevel + int32_t(k), destinationLevels[k]);
}
