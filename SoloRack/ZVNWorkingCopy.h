#pragma once
#include <memory>

class IZVNConfiguration;

/** A preferences page's configuration and the working copy its controls
 *  edit: the page keeps the engine's configuration, edits the copy, and
 *  commits the copy on accept or resets it from the configuration on reject.
 *  `Cfg` is the configuration class of the page. [main thread] */
template <class Cfg>
class ZVNWorkingCopy {
public:
    ZVNWorkingCopy() : working_(std::make_shared<Cfg>()) { }

    /** Keeps `configuration` when it is a `Cfg` (else keeps nothing) and
     *  resets the working copy from it. */
    void Keep(const std::shared_ptr<IZVNConfiguration>& configuration)
    {
        kept_ = std::dynamic_pointer_cast<Cfg>(configuration);
        Reset();
    }
    /** Drops the working copy's changes. */
    void Reset()
    {
        if (kept_)
            *working_ = *kept_;
    }
    /** Copies the working copy into the kept configuration; false when none
     *  is kept. */
    bool Commit()
    {
        if (!kept_)
            return false;
        *kept_ = *working_;
        return true;
    }

    const std::shared_ptr<Cfg>& Kept() const { return kept_; }
    Cfg& Working() { return *working_; }
    const Cfg& Working() const { return *working_; }

private:
    std::shared_ptr<Cfg> kept_;
    std::shared_ptr<Cfg> working_;
};
