/*
 * A process-wide registry of driver factories (JACK and Null built in) can be replaced or reset by
 * tests. Each AsioDriverList copies that registry into entries numbered from 0 when it is
 * constructed. An entry owns at most one driver object: its factory makes it on open, and closing
 * destroys it. LoadDriver finds an entry by its displayed name, closes the current driver, opens
 * the new one, and on failure tries once to reopen the one it replaced. CanOpenDriver checks an
 * entry by making and initialising a throwaway instance.
 */
#include "asio/AsioDriverList.h"

#include "asio/AsioJackDriver.h"
#include "asio/AsioNullDriver.h"

#include <algorithm>
#include <utility>

namespace {

// Entry names keep at most this many UTF-16 units of a registration's name.
constexpr size_t kEntryNameLength = 127;

std::vector<AsioDriverRegistration> BuiltInDrivers()
{
    // A first start takes the first driver that opens: JACK, the one that
    // plays, before the silent Null driver kept for tests and machines
    // without a server.
    return {
        {u"JACK", [] { return std::unique_ptr<IAsioDriver>(new AsioJackDriver()); }},
        {u"Null", [] { return std::unique_ptr<IAsioDriver>(new AsioNullDriver()); }},
    };
}

std::vector<AsioDriverRegistration>& Installed()
{
    static std::vector<AsioDriverRegistration> drivers = BuiltInDrivers();
    return drivers;
}

std::u16string NameOf(const char16_t* text)
{
    return text ? std::u16string(text) : std::u16string();
}

} // namespace

std::vector<AsioDriverRegistration> GetInstalledAsioDrivers()
{
    return Installed();
}

void SetInstalledAsioDrivers(std::vector<AsioDriverRegistration> drivers)
{
    Installed() = std::move(drivers);
}

void ResetInstalledAsioDrivers()
{
    Installed() = BuiltInDrivers();
}

AsioDriverList::AsioDriverList()
{
    for (const AsioDriverRegistration& registration : Installed()) {
        // Registrations without a factory are skipped, so entry numbers count only usable drivers
        // and stay dense from 0.
        if (!registration.factory)
            continue;
        AsioDriverEntry entry;
        entry.number = static_cast<int32_t>(entries_.size());
        entry.name = registration.name.substr(0, kEntryNameLength);
        entry.factory = registration.factory;
        entries_.push_back(std::move(entry));
    }
}

AsioDriverList::~AsioDriverList()
{
    // Drivers go before the list, each waiting for its callbacks to end.
    for (AsioDriverEntry& entry : entries_)
        entry.driver.reset();
}

int32_t AsioDriverList::OpenDriverEntry(int32_t number, IAsioDriver** driver)
{
    if (!driver)
        return kAsioListInvalidParameter;
    if (number < 0 || number >= GetDriverCount())
        return kAsioListNoSuchEntry;
    AsioDriverEntry& entry = entries_[static_cast<size_t>(number)];
    // An entry with a live object reports an error rather than making a second one.
    if (entry.driver)
        return kAsioListDriverAlreadyOpen;
    std::unique_ptr<IAsioDriver> made;
    try {
        // A factory that throws is treated like one that returns null.
        made = entry.factory();
    } catch (...) {
        made.reset();
    }
    if (!made)
        return kAsioListCreateFailed;
    entry.driver = std::move(made);
    *driver = entry.driver.get();
    return 0;
}

int32_t AsioDriverList::CloseDriverEntry(int32_t number)
{
    // Numbers out of range are ignored, and closing always reports 0.
    if (number >= 0 && number < GetDriverCount())
        entries_[static_cast<size_t>(number)].driver.reset();
    return 0;
}

int32_t AsioDriverList::GetDriverEntryName(int32_t number, char16_t* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return kAsioListInvalidParameter;
    if (number < 0 || number >= GetDriverCount())
        return kAsioListNoSuchEntry;
    const std::u16string& name = entries_[static_cast<size_t>(number)].name;
    // The name fits together with its terminator. Otherwise the name is cut and three dots are
    // added. For size 32 and a 40-unit name: 28 units are kept, dots go at 28 to 30, and the
    // terminator at 31. For size 3: nothing is kept, two dots, terminator at 2.
    if (static_cast<int32_t>(name.size()) < size) {
        std::copy(name.begin(), name.end(), buffer);
        buffer[name.size()] = u'\0';
        return 0;
    }
    const int32_t kept = std::max(0, size - 4);
    std::copy_n(name.begin(), kept, buffer);
    int32_t at = kept;
    for (int32_t dot = 0; dot < 3 && at < size - 1; ++dot)
        buffer[at++] = u'.';
    buffer[at] = u'\0';
    return 0;
}

IAsioDriver* AsioDriverList::GetCurrentDriver() const
{
    if (currentIndex_ < 0 || currentIndex_ >= GetDriverCount())
        return nullptr;
    return entries_[static_cast<size_t>(currentIndex_)].driver.get();
}

void AsioDriverList::RemoveCurrentDriver()
{
    if (currentIndex_ != -1)
        CloseDriverEntry(currentIndex_);
    currentIndex_ = -1;
}

int32_t AsioDriverList::FindDriverEntry(const std::u16string& wanted) const
{
    char16_t text[32];
    // Names are compared as they appear in a 32-unit buffer. A name longer than 31 units matches
    // only its shortened form, for example its first 28 units followed by "...".
    for (int32_t number = 0; number < GetDriverCount(); ++number)
        if (GetDriverEntryName(number, text, 32) == 0 && wanted == text)
            return number;
    return -1;
}

bool AsioDriverList::CanOpenDriver(const char16_t* name, std::string& reason) const
{
    reason.clear();
    const int32_t match = FindDriverEntry(NameOf(name));
    if (match < 0)
        return false;
    // The current driver counts as openable without a check, so no second object is ever made for
    // the entry in use.
    if (match == currentIndex_)
        return true;
    std::unique_ptr<IAsioDriver> driver;
    try {
        driver = entries_[static_cast<size_t>(match)].factory();
    } catch (...) {
        driver.reset();
    }
    if (!driver)
        return false;
    // The check passes a null sysRef. The throwaway driver is destroyed on return, whether init
    // succeeds or fails.
    if (driver->init(nullptr))
        return true;
    char message[124] = {};
    driver->getErrorMessage(message);
    message[sizeof message - 1] = '\0';
    // reason stays empty when no entry matches or the factory fails.
    reason = message;
    return false;
}

bool AsioDriverList::LoadDriver(const char16_t* name)
{
    const std::u16string wanted = NameOf(name);
    const int32_t match = FindDriverEntry(wanted);
    if (match < 0)
        return false;

    char16_t text[32];
    std::u16string previous;
    // The previous driver's name is kept so the function can fall back to it if the new one cannot
    // be opened.
    if (currentIndex_ != -1 && GetDriverEntryName(currentIndex_, text, 32) == 0)
        previous = text;
    // From here until the open succeeds no entry is current. On failure currentIndex_ stays -1
    // unless the fallback reopens the previous driver.
    RemoveCurrentDriver();

    IAsioDriver* driver = nullptr;
    if (OpenDriverEntry(match, &driver) == 0) {
        currentIndex_ = match;
        return true;
    }
    // The recursive call starts with no current driver, so its own previous name is empty and the
    // fallback goes at most one level deep. previous != wanted keeps it from retrying the entry
    // that just failed.
    if (!previous.empty() && previous != wanted)
        LoadDriver(previous.c_str());
    // This answers false even when the fallback brought the previous driver back.
    return false;
}
