#pragma once

/** Makes and attaches a new host object for the scope; throws CDAEError
 *  -7401 when the host makes none. */
class NewHostObjectHolder {
public:
    NewHostObjectHolder();
    NewHostObjectHolder(const NewHostObjectHolder&) = delete;
    NewHostObjectHolder& operator=(const NewHostObjectHolder&) = delete;
    ~NewHostObjectHolder();

    /** The host object. */
    void* Get() const noexcept { return object; }

private:
    void* object;
};
