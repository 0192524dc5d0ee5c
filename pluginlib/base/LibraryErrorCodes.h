#pragma once
#include <cstdint>

/** Host error codes that the plug-in library answers (signed 16-bit values
 *  widened to 32 bits). */
namespace LibraryError {
inline constexpr int32_t kNotSupported = -7000; ///< not supported, or no text
inline constexpr int32_t kGroupCreationFailed = -7003;
inline constexpr int32_t kNotAvailable = -7026; ///< the request is not served here
inline constexpr int32_t kNullObject = -7053; ///< null object or handle
inline constexpr int32_t kStemFormatNotHandled = -7055;
inline constexpr int32_t kInputConnected = -7100;
inline constexpr int32_t kOutputConnected = -7101;
inline constexpr int32_t kBadListIndex = -7103;
inline constexpr int32_t kBadStreamFormat = -7104;
inline constexpr int32_t kChannelOutOfRange = -7106;
inline constexpr int32_t kNotConnected = -7107;
inline constexpr int32_t kNoProcessType = -7125;
inline constexpr int32_t kNoProcess = -7126;
inline constexpr int32_t kBadDspUserCount = -7150;
inline constexpr int32_t kInputCountFixed = -7152;
inline constexpr int32_t kOutputCountFixed = -7153;
inline constexpr int32_t kChunkNotSupported = -7157; ///< or of another product
inline constexpr int32_t kNoHostCallback = -7175;
inline constexpr int32_t kNoRequestMemory = -7176;
inline constexpr int32_t kNoControl = -7300; ///< no control at that index
inline constexpr int32_t kConsistency = -7400; ///< failed consistency check
inline constexpr int32_t kOther = -7401; ///< any other failure
inline constexpr int32_t kOutOfMemory = -9006;
inline constexpr int32_t kNoSelector = -9007;
inline constexpr int32_t kPortNotCreated = -9013;
inline constexpr int32_t kNoBlock = -9060; ///< a block without fields, or no type
inline constexpr int32_t kOSErrorBase = -9200; ///< -9200 + n: operating-system error n
} // namespace LibraryError
