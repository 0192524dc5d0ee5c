#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

/** A message for the object tracker: words collected one by one (numbers and
 *  object pointers alike; words are pointer-sized here) and packed into one
 *  buffer that the stream owns. [main thread] */
class MessageStream {
public:
    MessageStream& Write(intptr_t word);
    MessageStream& Write(const void* pointer) { return Write(reinterpret_cast<intptr_t>(pointer)); }
    /** Packs the words; the buffer lives as long as the stream. */
    const intptr_t* Finish();
    std::size_t Count() const noexcept { return words.size(); }

private:
    std::vector<intptr_t> words;
    std::vector<intptr_t> packed;
};
