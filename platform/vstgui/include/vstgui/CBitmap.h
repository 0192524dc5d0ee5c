#pragma once
#include <cstdint>
#include <filesystem>
#include <span>

#include "vstgui/CBaseObject.h"
#include "vstgui/CRect.h"

typedef struct _cairo_surface cairo_surface_t;
class CDrawContext;

/** Names a bitmap resource by its integer id. */
struct CResourceDescription {
    int32_t id = 0;
    explicit constexpr CResourceDescription(int32_t resourceId) : id(resourceId) { }
};

/** A picture in premultiplied 32-bit ARGB, decoded once from a PNG resource
 *  (libpng) or made empty of a size. Reference counted. A bitmap whose
 *  resource is missing or broken is not loaded: 0 x 0 and draws nothing.
 *  [main thread] */
class CBitmap : public CBaseObject {
public:
    /** Decodes the registered PNG resource of the id. */
    explicit CBitmap(const CResourceDescription& desc);
    /** An empty (transparent) bitmap of a size. */
    CBitmap(int32_t width, int32_t height);
    /** Decodes PNG bytes (tests, files). */
    explicit CBitmap(std::span<const unsigned char> png);
    ~CBitmap() override;
    CBitmap(const CBitmap&) = delete;
    CBitmap& operator=(const CBitmap&) = delete;

    /** Loads a PNG file (null when it cannot be read or decoded). */
    static CBitmap* fromFile(const std::filesystem::path& file);

    bool isLoaded() const noexcept { return surface != nullptr; }
    int32_t getWidth() const noexcept { return width; }
    int32_t getHeight() const noexcept { return height; }
    int32_t getResourceId() const noexcept { return resourceId; }

    /** Copies the part of the bitmap that starts at `offset` into `dest`
     *  (alpha respected). */
    void draw(CDrawContext* context, const CRect& dest, const CPoint& offset = CPoint()) const;
    /** Same as draw: PNG pixels carry their own transparency. */
    void drawTransparent(CDrawContext* context, const CRect& dest, const CPoint& offset = CPoint()) const;
    /** Draws with an extra opacity (0 to 255). */
    void drawAlphaBlend(CDrawContext* context, const CRect& dest, const CPoint& offset, uint8_t alpha) const;

    /** The cairo surface (null when not loaded). */
    cairo_surface_t* getSurface() const noexcept { return surface; }

private:
    bool decode(std::span<const unsigned char> png);

    cairo_surface_t* surface = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t resourceId = 0;
};
