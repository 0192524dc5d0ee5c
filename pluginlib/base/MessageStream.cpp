/*
 * Appends words in order; Finish copies them into a separate buffer and returns its data.
 */
#include "MessageStream.h"

MessageStream& MessageStream::Write(intptr_t word)
{
    words.push_back(word);
    return *this;
}

const intptr_t* MessageStream::Finish()
{
    packed = words;
    return packed.data();
}
