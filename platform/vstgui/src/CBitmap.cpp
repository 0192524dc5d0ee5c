/*
 * CBitmap holds a cairo ARGB32 image surface, made empty, decoded from PNG bytes, read from a file
 * or taken from the registered PNG resources by id. decode uses libpng's simplified API to write
 * straight into the surface's pixels, then converts them to premultiplied alpha. Drawing clips to
 * the destination rectangle and places the bitmap so that the given offset lands at its top-left
 * corner. A bitmap whose decoding failed keeps no surface, and its draw calls do nothing.
 */
#include "vstgui/CBitmap.h"

#include <cairo.h>
#include <png.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <vector>

#include "vstgui/CDrawContext.h"
#include "vstgui/PngResources.h"

CBitmap::CBitmap(const CResourceDescription& desc) : resourceId(desc.id)
{
    // An id with no registered resource leaves the bitmap without a surface.
    if (const PngResource* r = FindPngResource(desc.id))
        decode({r->data, r->size});
}

CBitmap::CBitmap(int32_t w, int32_t h)
{
    // A zero or negative size, or a surface cairo could not make, leaves the bitmap empty with no
    // surface.
    if (w <= 0 || h <= 0)
        return;
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        return;
    }
    surface = s;
    width = w;
    height = h;
}

CBitmap::CBitmap(std::span<const unsigned char> png)
{
    decode(png);
}

CBitmap::~CBitmap()
{
    if (surface)
        cairo_surface_destroy(surface);
}

CBitmap* CBitmap::fromFile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    if (!in)
        return nullptr;
    // The whole file is read into memory. An empty or non-PNG file makes decode fail, and the
    // half-made bitmap is released.
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto* b = new CBitmap(std::span<const unsigned char>(bytes));
    if (!b->isLoaded()) {
        b->forget();
        return nullptr;
    }
    return b;
}

bool CBitmap::decode(std::span<const unsigned char> png)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    // Empty input fails before libpng is called.
    if (png.empty() || !png_image_begin_read_from_memory(&image, png.data(), png.size()))
        return false;
    // Limits a broken or hostile header before allocating.
    if (image.width == 0 || image.height == 0 || image.width > 16384 || image.height > 65536) {
        png_image_free(&image);
        return false;
    }
    image.format = PNG_FORMAT_BGRA; // byte order of cairo's ARGB32 on little-endian
    const int w = static_cast<int>(image.width);
    const int h = static_cast<int>(image.height);
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        png_image_free(&image);
        return false;
    }
    // The surface is flushed before its pixels are written directly and marked dirty afterwards,
    // so cairo knows the memory changed behind its back.
    cairo_surface_flush(s);
    unsigned char* data = cairo_image_surface_get_data(s);
    const int stride = cairo_image_surface_get_stride(s);
    // libpng writes each row at the surface's stride, which may be wider than 4 × width.
    if (!png_image_finish_read(&image, nullptr, data, stride, nullptr)) {
        png_image_free(&image);
        cairo_surface_destroy(s);
        return false;
    }
    // cairo wants premultiplied alpha.
    for (int y = 0; y < h; ++y) {
        unsigned char* p = data + y * stride;
        for (int x = 0; x < w; ++x, p += 4) {
            const unsigned a = p[3];
            // Fully opaque pixels stay as they are. For example, a channel of 200 at alpha 128
            // becomes (200 × 128 + 127) / 255 = 100, rounded to nearest.
            if (a != 255) {
                p[0] = static_cast<unsigned char>((p[0] * a + 127) / 255);
                p[1] = static_cast<unsigned char>((p[1] * a + 127) / 255);
                p[2] = static_cast<unsigned char>((p[2] * a + 127) / 255);
            }
        }
    }
    cairo_surface_mark_dirty(s);
    surface = s;
    width = w;
    height = h;
    return true;
}

void CBitmap::draw(CDrawContext* context, const CRect& dest, const CPoint& offset) const
{
    drawAlphaBlend(context, dest, offset, 255);
}

void CBitmap::drawTransparent(CDrawContext* context, const CRect& dest, const CPoint& offset) const
{
    // drawTransparent paints exactly as draw does, at full alpha.
    drawAlphaBlend(context, dest, offset, 255);
}

void CBitmap::drawAlphaBlend(CDrawContext* context, const CRect& dest, const CPoint& offset, uint8_t alpha) const
{
    if (!surface || !context || dest.isEmpty())
        return;
    cairo_t* cr = context->cairo();
    cairo_save(cr);
    cairo_rectangle(cr, dest.left, dest.top, dest.width(), dest.height());
    cairo_clip(cr);
    // Placing the source at dest minus offset puts bitmap pixel (offset.h, offset.v) at dest's
    // top-left. For example, dest.left = 10 and offset.h = 30 put the source origin at −20. The
    // clip keeps the rest of the bitmap out of dest.
    cairo_set_source_surface(cr, surface, dest.left - offset.h, dest.top - offset.v);
    if (alpha == 255)
        cairo_paint(cr);
    else
        cairo_paint_with_alpha(cr, alpha / 255.0);
    cairo_restore(cr);
}
