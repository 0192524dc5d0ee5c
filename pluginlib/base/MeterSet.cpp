/*
 * Owns an instance's meters and serves their levels with a held peak, so readers that poll at
 * different times each see a peak that happened between their polls. ReadPeak pulls fresh levels
 * through the MeterClient at most once every two ticks, merges each level into the meter's held
 * value and tags the meter with the reader. Between refreshes, readers get the held values.
 * Initialize must run first, because ReadPeak throws -7053 while no process is set.
 */
#include "MeterSet.h"

#include "LibraryErrors.h"
#include "hostlibs/DigiExt.h"

void MeterSet::Initialize(MeterClient* client)
{
    process = client;
    typeWord = client ? client->GetTypeWord() : 0;
}

void MeterSet::AddMeter(Meter* meter)
{
    ThrowIfNull(meter);
    meters.emplace_back(meter);
}

Meter& MeterSet::GetMeter(int32_t index) const
{
    if (index < 1 || index > GetCount())
        throw CDAEError(LibraryError::kOther);
    return *meters[size_t(index) - 1];
}

int32_t MeterSet::CountOfType(int32_t type) const
{
    int32_t n = 0;
    for (const auto& m : meters)
        n += m->Type() == type;
    return n;
}

int32_t MeterSet::IndexOfType(int32_t type, int32_t n) const
{
    int32_t seen = 0;
    for (int32_t i = 0; i < GetCount(); ++i)
        if (meters[size_t(i)]->Type() == type && ++seen == n)
            return i + 1;
    return 0;
}

void MeterSet::ReadPeak(uint8_t reader, int32_t* values, uint8_t* clips, int32_t index, int32_t* out, bool reset)
{
    ThrowIfNull(process);
    if (reset) {
        process->UpdateMeters(values, clips);
        for (auto& m : meters) {
            m->SetHeldValue(0);
            m->SetClip(0);
        }
        return;
    }
    const bool all = index == kAllMeters;
    if (!all && (index < 1 || index > GetCount()))
        throw CDAEError(LibraryError::kOther);
    if (!all && out)
        *out = 0;
    const int32_t now = int32_t(digiext::TickCount());
    // A real-time process (type word 3) is refreshed only after it has rendered, so the same
    // levels are not read again.
    const bool ready = typeWord != 3 || process->HasRendered();
    // The comparison is widened to 64 bits so that adding 1 cannot overflow; with a last refresh
    // at 100, a refresh happens at tick 102 but not at 101.
    if (int64_t(now) > int64_t(lastRefreshTick) + 1 && ready) {
        lastRefreshTick = now;
        process->UpdateMeters(values, clips);
        process->ClearRendered();
        for (int32_t i = 0; i < GetCount(); ++i) {
            Meter& m = *meters[size_t(i)];
            const bool merge = all || i == index - 1;
            if (merge && m.ReaderTag() != reader && m.HeldValue() > values[i]) {
                // This reader gets the peak held since its last read; the meter
                // keeps the fresh value for the others.
                const int32_t held = m.HeldValue();
                m.SetHeldValue(values[i]);
                values[i] = held;
            } else {
                m.SetHeldValue(values[i]);
            }
            m.SetReaderTag(reader);
            m.SetClip(clips[i]);
        }
        if (!all && out)
            *out = values[index - 1];
    } else if (all) {
        for (int32_t i = 0; i < GetCount(); ++i) {
            values[i] = meters[size_t(i)]->HeldValue();
            clips[i] = meters[size_t(i)]->Clip();
        }
    } else if (out) {
        *out = meters[size_t(index) - 1]->HeldValue();
    }
}
