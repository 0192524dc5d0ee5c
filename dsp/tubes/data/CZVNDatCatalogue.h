#pragma once
#include "DatFileEntry.h"

#include <cstdint>
#include <map>
#include <string>

/** The catalogue of the amplifier's tube data files (".zvndat"): for each
 *  catalogue index the file's path in the data folder and the circuit
 *  constants from which the stage that the file caches is built.
 *  Construction never fails and touches no file. Threads: [main thread]. */
class CZVNDatCatalogue {
public:
    using EntryMap = std::map<int32_t, DatFileEntry>;

    /** Builds the 45 records on `folder`, which ends with a path separator
     *  (paths are folder + file name, nothing inserted). */
    explicit CZVNDatCatalogue(std::string folder);
    ~CZVNDatCatalogue();

    /** Whether the ten files every instance needs (indices 32, 37, 38 and 0
     *  to 6, in that order) can be opened for reading; stops at the first
     *  that cannot. Files are only opened, never read. */
    bool CheckRequiredFiles() const;

    /** The records by index. */
    const EntryMap& GetEntries() const noexcept { return entries_; }
    /** The record of `index`, or null. */
    const DatFileEntry* FindEntry(int32_t index) const noexcept;
    /** The folder as given. */
    const std::string& GetFolder() const noexcept { return folder_; }
    /** Cursor over the records, at the first one after construction. */
    EntryMap::const_iterator GetCursor() const noexcept { return cursor_; }

private:
    void FillEntries();

    EntryMap entries_;
    std::string folder_;
    EntryMap::const_iterator cursor_;
};
