/*
 * Reads and writes the impulse-response file format. The file starts with a header of ten 4-byte
 * words holding the length, three grid dimensions and the kind as floats. The header is followed
 * by 2 x count x length sample floats, and every word is XOR-scrambled with kIRFileKey. ReadIRFile
 * checks each header field, the response count, the body size against a cap and against the file
 * size, and every sample's magnitude before it fills IRFileContents; WriteIRFile scrambles the
 * same layout back out. ReadScrambledFloatFile repackages a read file as separately allocated
 * response arrays, which FreeScrambledFloatResponses releases.
 */
#include "ScrambledFloatFile.h"

#include "FileUtil.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <sys/stat.h>

namespace {

constexpr int kHeaderWords = 10;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};
using FilePtr = std::unique_ptr<std::FILE, FileCloser>;

uint32_t Scramble(float v, uint8_t key)
{
    uint32_t bits = 0;
    std::memcpy(&bits, &v, 4);
    // The multiplication repeats the key byte in all four bytes, so this XOR of the whole word
    // equals the byte-wise XOR of DescrambleBuffer; applying it twice restores the bits.
    const uint32_t k = uint32_t(key) * 0x01010101u;
    return bits ^ k;
}

/** A header field as a whole number in [lo, hi]; false when it is not finite
 *  or out of range. */
bool WholeField(float v, int32_t lo, int32_t hi, int32_t& out)
{
    if (!std::isfinite(v))
        return false;
    // Truncates toward zero: 3.7 is read as 3 and -0.5 as 0, and the bounds are checked on the
    // truncated value.
    const double t = std::trunc(double(v));
    if (t < lo || t > hi)
        return false;
    out = int32_t(t);
    return true;
}

std::string Quote(const std::string& path)
{
    return "impulse-response file \"" + path + "\": ";
}

} // namespace

float DescrambleFloat(uint32_t bits, uint8_t key)
{
    // XOR with the key repeated in every byte, then the bits are reinterpreted as a float.
    const uint32_t plain = bits ^ (uint32_t(key) * 0x01010101u);
    float v = 0;
    std::memcpy(&v, &plain, 4);
    return v;
}

void DescrambleBuffer(float* data, int32_t count, uint8_t key)
{
    if (data == nullptr || count <= 0)
        return;
    auto* bytes = reinterpret_cast<unsigned char*>(data);
    // XORs each of the count x 4 bytes in place, with the byte count computed in 64 bits; this
    // gives the same result as DescrambleFloat on each word.
    for (int64_t i = int64_t(count) * 4 - 1; i >= 0; --i)
        bytes[i] ^= key;
}

int32_t IRFileResponseCount(int32_t kind, const int32_t dims[3])
{
    // Any dimension below 0 or above the maximum gives -1.
    for (int i = 0; i < 3; ++i)
        if (dims[i] < 0 || dims[i] > kIRFileMaxDimension)
            return -1;
    int64_t n = 0;
    // Kind 0 grids hold one extra response: dims 3, 4, 5 give 61. Kind 1 uses two dims, so 3, 4
    // gives 12. Any other kind gives 0.
    if (kind == 0)
        n = int64_t(dims[0]) * dims[1] * dims[2] + 1;
    else if (kind == 1)
        n = int64_t(dims[0]) * dims[1];
    // The cap keeps 2 x count within int32, which ReadScrambledFloatFile uses as its pointer
    // count.
    if (n > INT32_MAX / 2)
        return -1;
    return int32_t(n);
}

bool ReadIRFile(const std::string& path, IRFileContents& out, std::string& error)
{
    // out is reset first, so every failure below leaves it empty.
    out = IRFileContents{};
    FilePtr f(OpenFileUtf8(path, "rb"));
    if (!f) {
        error = Quote(path) + "cannot be opened";
        return false;
    }
    struct stat st { };
    if (fstat(fileno(f.get()), &st) != 0) {
        error = Quote(path) + "cannot be read";
        return false;
    }
    // The size is taken before reading, so the body the header declares can be checked against it.
    const uint64_t fileSize = uint64_t(st.st_size);

    uint32_t words[kHeaderWords];
    if (std::fread(words, 4, kHeaderWords, f.get()) != kHeaderWords) {
        error = Quote(path) + "header is shorter than " + std::to_string(kHeaderWords * 4) + " bytes";
        return false;
    }
    float field[kHeaderWords];
    for (int i = 0; i < kHeaderWords; ++i)
        field[i] = DescrambleFloat(words[i], kIRFileKey);

    IRFileContents c;
    if (!WholeField(field[0], 0, kIRFileMaxLength, c.length)) {
        error = Quote(path) + "response length is not a whole number in 0.." + std::to_string(kIRFileMaxLength);
        return false;
    }
    for (int i = 0; i < 3; ++i) {
        if (!WholeField(field[1 + i], 0, kIRFileMaxDimension, c.dims[i])) {
            error = Quote(path) + "grid dimension " + std::to_string(i) + " is not a whole number in 0.." +
                    std::to_string(kIRFileMaxDimension);
            return false;
        }
    }
    // The kind may be any whole number in a wide range; it only has to fit int32 after truncation.
    if (!WholeField(field[4], INT32_MIN / 2, INT32_MAX / 2, c.kind)) {
        error = Quote(path) + "kind is not a finite number";
        return false;
    }
    c.count = IRFileResponseCount(c.kind, c.dims);
    if (c.count < 0) {
        error = Quote(path) + "grid holds too many responses";
        return false;
    }
    // Kinds other than 0 and 1 get a count of 0 and lose their dims.
    if (c.kind != 0 && c.kind != 1)
        c.dims[0] = c.dims[1] = c.dims[2] = 0;
    // Responses of no samples would take no bytes of the file, so their count
    // would be bounded by nothing the file holds.
    if (c.count > 0 && c.length == 0) {
        error = Quote(path) + "declares " + std::to_string(c.count) + " responses of no samples";
        return false;
    }

    // Two halves of count x length floats each, computed in 64 bits.
    const uint64_t floats = uint64_t(2) * uint64_t(c.count) * uint64_t(c.length);
    const uint64_t bodyBytes = floats * 4;
    if (bodyBytes > kIRFileMaxBodyBytes) {
        error = Quote(path) + "declares " + std::to_string(bodyBytes) + " bytes of responses, more than " +
                std::to_string(kIRFileMaxBodyBytes);
        return false;
    }
    // Checked before allocating, so a header can never cause an allocation larger than the file.
    if (fileSize < kHeaderWords * 4 + bodyBytes) {
        error = Quote(path) + "is truncated: " + std::to_string(fileSize - kHeaderWords * 4) +
                " bytes of responses where the header declares " + std::to_string(bodyBytes);
        return false;
    }

    c.samples.resize(floats);
    if (floats > 0 && std::fread(c.samples.data(), 4, floats, f.get()) != floats) {
        error = Quote(path) + "cannot be read to its end";
        return false;
    }
    // The scrambling is undone in place on the raw words just read.
    DescrambleBuffer(c.samples.data(), int32_t(floats), kIRFileKey);
    for (uint64_t i = 0; i < floats; ++i) {
        // The negated test also rejects NaN, for which every comparison is false.
        if (!(std::fabs(c.samples[i]) <= kIRFileMaxSample)) {
            error = Quote(path) + "sample " + std::to_string(i) + " is not a number within +-" +
                    std::to_string(int(kIRFileMaxSample));
            return false;
        }
    }
    // Only a fully checked file reaches out.
    out = std::move(c);
    error.clear();
    return true;
}

bool WriteIRFile(const std::string& path, const IRFileContents& in, std::string& error)
{
    const int32_t count = IRFileResponseCount(in.kind, in.dims);
    // Refuses contents whose sample count is not 2 x count x length for their kind and dims, or
    // whose length is out of range.
    if (in.length < 0 || in.length > kIRFileMaxLength || count < 0 ||
        in.samples.size() != uint64_t(2) * uint64_t(count) * uint64_t(in.length)) {
        error = Quote(path) + "contents do not match their grid and length";
        return false;
    }
    FilePtr f(OpenFileUtf8(path, "wb"));
    if (!f) {
        error = Quote(path) + "cannot be created";
        return false;
    }
    // The header holds the length, three dims and the kind, followed by five zero words.
    const float header[kHeaderWords] = {
        float(in.length), float(in.dims[0]), float(in.dims[1]), float(in.dims[2]), float(in.kind), 0, 0, 0, 0, 0};
    uint32_t words[kHeaderWords];
    for (int i = 0; i < kHeaderWords; ++i)
        words[i] = Scramble(header[i], kIRFileKey);
    bool ok = std::fwrite(words, 4, kHeaderWords, f.get()) == kHeaderWords;
    std::vector<uint32_t> body(in.samples.size());
    for (size_t i = 0; i < body.size(); ++i)
        body[i] = Scramble(in.samples[i], kIRFileKey);
    ok = ok && (body.empty() || std::fwrite(body.data(), 4, body.size(), f.get()) == body.size());
    // release hands the file to fclose so the deleter does not close it again; a failing close
    // counts as a failed write.
    ok = (std::fclose(f.release()) == 0) && ok;
    if (!ok) {
        error = Quote(path) + "cannot be written";
        return false;
    }
    error.clear();
    return true;
}

bool ReadScrambledFloatFile(const std::string& path, int32_t* length, int32_t dimensions[3], float*** responses)
{
    IRFileContents c;
    std::string error;
    if (length == nullptr || dimensions == nullptr || responses == nullptr)
        return false;
    std::unique_ptr<float*[]> array;
    // made counts the responses allocated so far, so the handler frees exactly those.
    int32_t made = 0;
    try {
        if (!ReadIRFile(path, c, error))
            return false;
        // ReadIRFile bounds the count by the file's size (every response
        // holds at least one sample), so this array is never larger than
        // the file.
        const int32_t pointers = 2 * c.count;
        // One pointer per response of both halves, 2 x count in all.
        array = std::make_unique<float*[]>(size_t(pointers));
        for (; made < pointers; ++made) {
            array[made] = new float[size_t(c.length)];
            // Responses are copied in file order, each into its own array of length samples.
            std::memcpy(array[made], c.Response(made), size_t(c.length) * sizeof(float));
        }
    } catch (const std::bad_alloc&) {
        FreeScrambledFloatResponses(array.release(), made);
        return false;
    }
    *length = c.length;
    // For other kinds, dimensions is left as the caller passed it.
    if (c.kind == 0 || c.kind == 1)
        for (int i = 0; i < 3; ++i)
            dimensions[i] = c.dims[i];
    *responses = array.release();
    return true;
}

void FreeScrambledFloatResponses(float** responses, int32_t pointerCount)
{
    if (responses == nullptr)
        return;
    // pointerCount must not exceed the number of response arrays that were allocated.
    for (int32_t i = 0; i < pointerCount; ++i)
        delete[] responses[i];
    delete[] responses;
}
