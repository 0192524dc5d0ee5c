#pragma once
// Compares a rendered cairo image with a golden PNG under tests/, with a
// tolerance for anti-aliasing and font hinting. KG_UPDATE_GOLDEN=1 writes
// the golden instead (then look at it before committing).
#include <cairo.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

namespace kgtest {

/** Premultiplied ARGB of one pixel of an image surface. */
inline uint32_t PixelAt(cairo_surface_t* s, int x, int y)
{
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    return *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
}

/** The golden file `relative` (to the source tree's tests/ folder). */
inline std::filesystem::path GoldenPath(const std::string& relative)
{
    const char* src = std::getenv("KG_SOURCE_DIR");
    return std::filesystem::path(src ? src : ".") / "tests" / relative;
}

/** Passes when at most `maxBadFraction` of the pixels differ by more than
 *  `channelTolerance` in any channel. */
inline ::testing::AssertionResult MatchesGolden(cairo_surface_t* image, const std::string& relative,
                                                int channelTolerance = 24, double maxBadFraction = 0.01)
{
    const auto path = GoldenPath(relative);
    if (const char* update = std::getenv("KG_UPDATE_GOLDEN"); update && std::string(update) == "1") {
        std::filesystem::create_directories(path.parent_path());
        cairo_surface_write_to_png(image, path.c_str());
        return ::testing::AssertionSuccess() << "golden written";
    }
    cairo_surface_t* golden = cairo_image_surface_create_from_png(path.c_str());
    if (cairo_surface_status(golden) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(golden);
        return ::testing::AssertionFailure() << "no golden image " << path;
    }
    const int w = cairo_image_surface_get_width(image);
    const int h = cairo_image_surface_get_height(image);
    if (w != cairo_image_surface_get_width(golden) || h != cairo_image_surface_get_height(golden)) {
        cairo_surface_destroy(golden);
        return ::testing::AssertionFailure() << "size differs from " << path;
    }
    long bad = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = PixelAt(image, x, y);
            const uint32_t b = PixelAt(golden, x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                const int d = std::abs(int((a >> shift) & 0xff) - int((b >> shift) & 0xff));
                if (d > channelTolerance) {
                    ++bad;
                    break;
                }
            }
        }
    cairo_surface_destroy(golden);
    const double fraction = double(bad) / double(w * h);
    if (fraction > maxBadFraction) {
        const auto out = std::filesystem::temp_directory_path() / (path.stem().string() + "-actual.png");
        cairo_surface_write_to_png(image, out.c_str());
        return ::testing::AssertionFailure()
               << bad << " of " << w * h << " pixels differ from " << path << " (render written to " << out << ")";
    }
    return ::testing::AssertionSuccess();
}

} // namespace kgtest
