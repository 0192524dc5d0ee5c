#pragma once
#include <stdexcept>
#include <string>

/** A property list that cannot be written or read: ill-formed XML, a missing
 *  element the reader requires, a number or Base64 text that does not convert.
 *  Thrown inside the property-list store; the dictionary's text and file
 *  operations catch it and answer 1.
 *
 *  Threads: any thread (a plain exception). */
class CZVNPlistError : public std::runtime_error {
public:
    explicit CZVNPlistError(const std::string& what) : std::runtime_error(what) { }
};
