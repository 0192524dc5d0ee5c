#pragma once
// Colours and fonts of the drawing layer.
#include <cstdint>
#include <string>

/** An 8-bit RGBA colour; alpha 255 is opaque. */
struct CColor {
    uint8_t red = 0;
    uint8_t green = 0;
    uint8_t blue = 0;
    uint8_t alpha = 255;
    constexpr bool operator==(const CColor&) const = default;
};

inline constexpr CColor kTransparentCColor{255, 255, 255, 0};
inline constexpr CColor kBlackCColor{0, 0, 0, 255};
inline constexpr CColor kWhiteCColor{255, 255, 255, 255};
inline constexpr CColor kGreyCColor{127, 127, 127, 255};
inline constexpr CColor kRedCColor{255, 0, 0, 255};
inline constexpr CColor kGreenCColor{0, 255, 0, 255};
inline constexpr CColor kBlueCColor{0, 0, 255, 255};
inline constexpr CColor kYellowCColor{255, 255, 0, 255};

/** Font styles (bits). */
enum CTxtFace : int32_t { kNormalFace = 0, kBoldFace = 1 << 1, kItalicFace = 1 << 2, kUnderlineFace = 1 << 3 };

/** A font by family name and pixel size. "Arial" is drawn in a metric
 *  compatible face (Liberation Sans) through fontconfig. */
struct CFontDesc {
    std::string name = "Arial";
    int32_t size = 12;
    int32_t style = kNormalFace;
    bool operator==(const CFontDesc&) const = default;
};

/** The standard fonts. */
inline const CFontDesc kSystemFont{"Arial", 12, kBoldFace};
inline const CFontDesc kNormalFontVeryBig{"Arial", 18, kNormalFace};
inline const CFontDesc kNormalFontBig{"Arial", 14, kNormalFace};
inline const CFontDesc kNormalFont{"Arial", 12, kNormalFace};
inline const CFontDesc kNormalFontSmall{"Arial", 11, kNormalFace};
inline const CFontDesc kNormalFontSmaller{"Arial", 10, kNormalFace};
inline const CFontDesc kNormalFontVerySmall{"Arial", 9, kNormalFace};

/** Horizontal text alignment. */
enum CHoriTxtAlign : int32_t { kLeftText = 0, kCenterText, kRightText };
