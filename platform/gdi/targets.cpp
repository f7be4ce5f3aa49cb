// Where a device context's pixels go (its target: a bitmap's surface or a
// window's, with the origin and clip), and the fills every drawing call is
// built from.
#include <algorithm>

#include "platform/gdi/gdi_internal.h"

namespace platform::gdi {

// A memory DC draws into its selected bitmap and fails without one; its clip is the whole bitmap
// and its origin is zero. A window DC fails without a surface and keeps its own origin. Each of
// its clip rects is cut to the surface bounds, and pieces that end up empty are dropped.
bool ResolveTarget(Dc* dc, Target* t) {
    t->dc = dc;
    t->clip.clear();
    if (dc->memory) {
        Bitmap* b = CurrentBitmap(dc);
        if (!b) return false;
        t->surface = &b->surface;
        t->mono = b->mono;
        t->origin = POINT{0, 0};
        t->clip.push_back(RECT{0, 0, b->surface.width, b->surface.height});
        return true;
    }
    if (!dc->surface) return false;
    t->surface = dc->surface;
    t->mono = false;
    t->origin = dc->origin;
    const RECT bounds{0, 0, dc->surface->width, dc->surface->height};
    for (const RECT& c : dc->clip) {
        const RECT piece = Intersect(c, bounds);
        if (!IsEmpty(piece)) t->clip.push_back(piece);
    }
    return true;
}

void NoteDrawn(Target& target, const RECT& r) {
    // Only window DCs collect the union of drawn rects; memory DCs are skipped.
    if (target.dc && !target.dc->memory) target.dc->drawn = Union(target.dc->drawn, r);
}

// On a mono target the colour becomes whichever of white or black is nearer by squared RGB
// distance, and a tie goes to white. For example, (128,128,128) gives 48387 to white and 49152 to
// black, so it becomes white.
std::uint32_t PixelFor(const Target& target, COLORREF c) {
    const std::uint32_t p = ToPixel(c & 0xFFFFFF);
    if (!target.mono) return p;
    const int r = GetRValue(c), g = GetGValue(c), b = GetBValue(c);
    const int toBlack = r * r + g * g + b * b;
    const int toWhite = (255 - r) * (255 - r) + (255 - g) * (255 - g) + (255 - b) * (255 - b);
    return toWhite <= toBlack ? 0xFFFFFFu : 0u;
}

void FillLogical(Target& target, int l, int t, int r, int b, std::uint32_t pixel) {
    Surface* s = target.surface;
    // The piece rects index the surface rows directly, so they are in surface pixels, and their
    // right and bottom edges are exclusive.
    ForEachPiece(target, l, t, r, b, [&](const RECT& p) {
        for (int y = p.top; y < p.bottom; ++y) {
            std::uint32_t* row = s->pixels.data() + static_cast<std::size_t>(y) * s->width;
            std::fill(row + p.left, row + p.right, pixel);
        }
    });
}

}  // namespace platform::gdi
