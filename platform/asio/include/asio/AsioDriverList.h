#pragma once
#include "asio/IAsioDriver.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

/** Result codes of the driver list. */
inline constexpr int32_t kAsioListInvalidParameter = -5001;
inline constexpr int32_t kAsioListDriverAlreadyOpen = -5002;
inline constexpr int32_t kAsioListNoSuchEntry = -5003;
/** A driver factory that made no object. */
inline constexpr int32_t kAsioListCreateFailed = -5004;

/** One installed driver: the name it is listed under and how to make it.
 *  The factory answers null when the driver cannot be made. */
struct AsioDriverRegistration {
    std::u16string name;
    std::function<std::unique_ptr<IAsioDriver>()> factory;
};

/** The drivers this machine offers, in list order: "Null" and "JACK" unless
 *  replaced. [main thread] */
std::vector<AsioDriverRegistration> GetInstalledAsioDrivers();
/** Replaces the installed drivers (tests install their own); lists made
 *  afterwards read the new ones. [main thread] */
void SetInstalledAsioDrivers(std::vector<AsioDriverRegistration> drivers);
/** Back to the built-in "Null" and "JACK". [main thread] */
void ResetInstalledAsioDrivers();

/** One listed driver. */
struct AsioDriverEntry {
    int32_t number = 0;
    /** At most 127 characters. */
    std::u16string name;
    std::function<std::unique_ptr<IAsioDriver>()> factory;
    /** Set while the driver is open. */
    std::unique_ptr<IAsioDriver> driver;
};

/** The installed drivers and the one whose object is current. Used from the
 *  audio module's thread only. */
class AsioDriverList {
public:
    /** Reads the installed drivers; no driver is current. */
    AsioDriverList();
    /** Releases every driver object still held. */
    ~AsioDriverList();
    AsioDriverList(const AsioDriverList&) = delete;
    AsioDriverList& operator=(const AsioDriverList&) = delete;

    int32_t GetDriverCount() const { return static_cast<int32_t>(entries_.size()); }
    /** Makes the driver object of entry `number`: 0, or a list code. */
    int32_t OpenDriverEntry(int32_t number, IAsioDriver** driver);
    /** Releases the entry's driver object, if any; 0. */
    int32_t CloseDriverEntry(int32_t number);
    /** Copies the entry's name with its terminator into `buffer` of `size`
     *  characters; a name that does not fit is cut to size - 4 characters
     *  followed by "...". 0, or a list code. */
    int32_t GetDriverEntryName(int32_t number, char16_t* buffer, int32_t size) const;
    /** Makes the named driver (exact name, first match) the current one,
     *  releasing the current one first; on failure the previous driver is
     *  loaded again when it had another name. */
    bool LoadDriver(const char16_t* name);
    /** Releases the current driver object. */
    void RemoveCurrentDriver();
    /** Whether the named driver (exact name, first match) opens now: a
     *  driver object of its own is made, initialised and released, and the
     *  current driver is left alone (the current one itself answers true).
     *  `reason` gets the driver's error message when it does not open. */
    bool CanOpenDriver(const char16_t* name, std::string& reason) const;
    int32_t GetCurrentIndex() const { return currentIndex_; }
    /** The current entry's driver object; null when none. */
    IAsioDriver* GetCurrentDriver() const;

private:
    /** The first entry whose (cut) name is `wanted`; -1 when none. */
    int32_t FindDriverEntry(const std::u16string& wanted) const;

    std::vector<AsioDriverEntry> entries_;
    int32_t currentIndex_ = -1;
};
