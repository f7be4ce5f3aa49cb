// Graphics primitives checked pixel by pixel on memory DCs over 32-bit
// bitmaps and on window DCs over surfaces made here.
#include <fontconfig/fontconfig.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "platform/core/handles.h"
#include "platform/gdi/fontface.h"
#include "platform/gdi/surface.h"
#include "platform/resources.h"
#include "platform/winapi.h"

namespace {

// Colours as COLORREF values, which keep red in the low byte, green in the next and blue in the
// third. The bitwise expectations in the raster-operation test depend on that layout.
constexpr COLORREF kRed = RGB(255, 0, 0);
constexpr COLORREF kBlue = RGB(0, 0, 255);
constexpr COLORREF kWhite = RGB(255, 255, 255);
constexpr COLORREF kBlack = RGB(0, 0, 0);

// A memory DC over a colour bitmap, filled with one colour.
struct Canvas {
    // Every field is set by the constructor. The destructor releases the handles in the reverse
    // order.
    HDC dc = nullptr;
    HBITMAP bitmap = nullptr;
    // Holds the object that was selected before the bitmap. The destructor selects it back, so the
    // bitmap is no longer in the DC when it is deleted.
    HGDIOBJ previous = nullptr;
    int w, h;
    // A 32-bit bitmap keeps each colour exactly, so GetPixel returns what was drawn. The fill
    // brush can be deleted right after FillRect because FillRect never selects it into the DC.
    Canvas(int width, int height, COLORREF fill = kWhite) : w(width), h(height) {
        dc = CreateCompatibleDC(nullptr);
        bitmap = CreateBitmap(width, height, 1, 32, nullptr);
        previous = SelectObject(dc, bitmap);
        HBRUSH b = CreateSolidBrush(fill);
        RECT r{0, 0, width, height};
        FillRect(dc, &r, b);
        DeleteObject(b);
    }
    ~Canvas() {
        SelectObject(dc, previous);
        DeleteObject(bitmap);
        DeleteDC(dc);
    }
    // Outside the bitmap this returns CLR_INVALID, as the clipping test checks.
    COLORREF At(int x, int y) const { return GetPixel(dc, x, y); }
    // Walks every pixel, so the cost is w * h GetPixel calls. That is fine for the small canvases
    // used here.
    int Count(COLORREF c) const {
        int n = 0;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                n += At(x, y) == c;
        return n;
    }
    // Counts pixels of any other colour. For example, a 12 x 10 canvas with 120 pixels, of which
    // 112 are the fill colour, gives 8.
    int CountNot(COLORREF c) const { return w * h - Count(c); }
    // Leftmost and rightmost columns holding a pixel other than `bg`.
    std::pair<int, int> InkColumns(COLORREF bg) const {
        // The scan is column by column, so lo is set at the first column that holds ink and hi
        // moves to each later one. Both stay -1 when nothing differs from `bg`.
        int lo = -1, hi = -1;
        for (int x = 0; x < w; ++x)
            for (int y = 0; y < h; ++y)
                if (At(x, y) != bg) {
                    if (lo < 0) lo = x;
                    hi = x;
                }
        return {lo, hi};
    }
    // Same as InkColumns with rows and columns swapped: lo is the topmost row holding ink and hi
    // the lowest, or -1 for both when there is none.
    std::pair<int, int> InkRows(COLORREF bg) const {
        int lo = -1, hi = -1;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (At(x, y) != bg) {
                    if (lo < 0) lo = y;
                    hi = y;
                }
        return {lo, hi};
    }
};

// Width 0 lets the face choose its own widths. As the height test below shows, a positive height
// asks for a cell height, a negative one for an em height and zero for a default.
HFONT Font(int height, const char16_t* face, int weight = FW_NORMAL, bool italic = false,
           bool underline = false) {
    return CreateFontW(height, 0, 0, 0, weight, italic, underline, 0, DEFAULT_CHARSET, OUT_OUTLINE_PRECIS,
                       CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY, 0, face);
}

// Rectangle with the null pen fills without its last column and row; a one-
// pixel pen outlines x, x + w - 1, y, y + h - 1 and fills the inside; the
// null brush leaves the inside alone.
TEST(Gdi, RectangleFillAndOutlineArePixelExact) {
    // The three combinations are: null pen with a blue brush, red pen with a blue brush, and red
    // pen with the null brush.
    struct Case {
        bool nullPen;
        bool nullBrush;
    } cases[] = {{true, false}, {false, false}, {false, true}};
    for (const Case& c : cases) {
        Canvas cv(20, 20, kWhite);
        HPEN pen = c.nullPen ? CreatePen(PS_NULL, 1, 0) : CreatePen(PS_SOLID, 1, kRed);
        HBRUSH brush =
            c.nullBrush ? static_cast<HBRUSH>(GetStockObject(NULL_BRUSH)) : CreateSolidBrush(kBlue);
        // Both previous objects are kept so they can be selected back before the new pen and brush
        // are deleted.
        HGDIOBJ op = SelectObject(cv.dc, pen), ob = SelectObject(cv.dc, brush);
        // The corners 3,4 and 13,12 exclude the right and bottom edge. The pen therefore covers
        // columns 3..12 and rows 4..11, while the null-pen fill stops one pixel sooner, at column
        // 11 and row 10.
        ASSERT_TRUE(Rectangle(cv.dc, 3, 4, 3 + 10, 4 + 8));
        for (int y = 0; y < 20; ++y)
            for (int x = 0; x < 20; ++x) {
                COLORREF want = kWhite;
                const bool inBox = x >= 3 && x <= 12 && y >= 4 && y <= 11;
                if (c.nullPen) {
                    if (x >= 3 && x <= 11 && y >= 4 && y <= 10) want = kBlue;
                } else if (inBox) {
                    const bool edge = x == 3 || x == 12 || y == 4 || y == 11;
                    want = edge ? kRed : (c.nullBrush ? kWhite : kBlue);
                }
                ASSERT_EQ(cv.At(x, y), want)
                    << "pen null " << c.nullPen << " brush null " << c.nullBrush << " at " << x << "," << y;
            }
        SelectObject(cv.dc, op);
        SelectObject(cv.dc, ob);
        DeleteObject(pen);
        // With the null brush this deletes a stock object, which the handle test shows to be a
        // no-op.
        DeleteObject(brush);
    }
}

// Zero and negative sizes draw nothing; drawing past the bitmap is clipped.
TEST(Gdi, EmptyAndOutsideDrawingIsSafe) {
    Canvas cv(10, 10, kWhite);
    HBRUSH b = CreateSolidBrush(kRed);
    // `empty` has zero width and `inverted` has left > right, so neither may paint. `huge` spans
    // every column but only rows 0..2 fall on the bitmap: 10 columns times 3 rows gives the 30 red
    // pixels checked next.
    RECT empty{5, 5, 5, 9}, inverted{8, 8, 2, 2}, huge{-100000, -5, 100000, 3};
    FillRect(cv.dc, &empty, b);
    FillRect(cv.dc, &inverted, b);
    EXPECT_EQ(cv.Count(kWhite), 100);
    FillRect(cv.dc, &huge, b);
    EXPECT_EQ(cv.Count(kRed), 30);
    // Both a write and a read outside the bitmap report CLR_INVALID instead of touching memory.
    EXPECT_EQ(SetPixel(cv.dc, 50, 50, kBlue), CLR_INVALID);
    EXPECT_EQ(GetPixel(cv.dc, -1, 0), CLR_INVALID);
    Canvas src(4, 4, kBlue);
    // A 100 x 100 block at 8,8 is clipped to the 2 x 2 corner, and the 4 x 4 source covers that
    // corner fully.
    EXPECT_TRUE(BitBlt(cv.dc, 8, 8, 100, 100, src.dc, 0, 0, SRCCOPY));
    EXPECT_EQ(cv.At(9, 9), kBlue);
    // A source block starting outside its bitmap copies only what exists.
    Canvas dst(6, 6, kWhite);
    // Destination pixels 0..1 map to source -2..-1, which do not exist, so they stay white. Pixels
    // 2..5 map to source 0..3, giving 4 x 4 = 16 blue pixels.
    EXPECT_TRUE(BitBlt(dst.dc, 0, 0, 6, 6, src.dc, -2, -2, SRCCOPY));
    EXPECT_EQ(dst.At(1, 1), kWhite);
    EXPECT_EQ(dst.At(2, 2), kBlue);
    EXPECT_EQ(dst.Count(kBlue), 16);
    // A block with zero width and negative height still reports success.
    EXPECT_TRUE(BitBlt(cv.dc, 0, 0, 0, -4, src.dc, 0, 0, SRCCOPY));
    DeleteObject(b);
}

// Every raster operation the program uses, on one destination/source pair.
TEST(Gdi, BitBltRasterOperations) {
    // Each channel has a different bit pattern in d, s and p, so AND, OR, XOR and NOT give
    // distinct results. Channels never carry into each other, so whole-word operators on COLORREFs
    // compute the per-channel answer. `~` is masked with 0xFFFFFF to clear the unused top byte.
    const COLORREF d = RGB(0x0F, 0xF0, 0x33), s = RGB(0x55, 0x0F, 0xF0), p = RGB(0x81, 0x42, 0x24);
    struct Case {
        DWORD rop;
        COLORREF want;
    } cases[] = {
        {SRCCOPY, s},
        {SRCAND, s & d},
        {SRCPAINT, s | d},
        {SRCINVERT, s ^ d},
        {NOTSRCCOPY, ~s & 0xFFFFFF},
        {PATCOPY, p},
        {BLACKNESS, 0},
        {WHITENESS, 0xFFFFFF},
        {DSTINVERT, ~d & 0xFFFFFF},
    };
    Canvas src(3, 3, s);
    for (const Case& c : cases) {
        Canvas dst(5, 5, d);
        HBRUSH brush = CreateSolidBrush(p);
        HGDIOBJ old = SelectObject(dst.dc, brush);
        // The 3 x 3 block at 1,1 covers pixels 1..3. Pixel 2,2 is inside it, while 0,0 and 4,4 lie
        // on the untouched border.
        ASSERT_TRUE(BitBlt(dst.dc, 1, 1, 3, 3, src.dc, 0, 0, c.rop));
        EXPECT_EQ(dst.At(2, 2), c.want) << std::hex << "rop " << c.rop;
        EXPECT_EQ(dst.At(0, 0), d) << std::hex << "rop " << c.rop << " wrote outside";
        EXPECT_EQ(dst.At(4, 4), d) << std::hex << "rop " << c.rop << " wrote outside";
        SelectObject(dst.dc, old);
        DeleteObject(brush);
    }
}

// The transparent copy through a mask: black source pixels keep the
// destination exactly, every other source pixel is copied exactly.
TEST(Gdi, TransparentCopyThroughMask) {
    // Builds the mask by copying colour to monochrome: source pixels equal to the source's
    // background colour (black) become 1, all others 0. ANDing the mask keeps the destination
    // under black pixels and clears it elsewhere. ORing the source then leaves cleared pixels
    // equal to the source and kept pixels unchanged, since black ORs to nothing. The AND step
    // turns mask bits back into colour through dst.dc's background and text colours, which Canvas
    // leaves at their defaults.
    auto transparent = [](Canvas& dst, HBITMAP bitmap, int w, int h) {
        HDC src = CreateCompatibleDC(dst.dc), maskDc = CreateCompatibleDC(dst.dc);
        BITMAP bm{};
        // GetObjectW returns the number of bytes written, so a full BITMAP confirms the handle is
        // a bitmap before its size is used.
        ASSERT_EQ(GetObjectW(bitmap, sizeof(bm), &bm), static_cast<int>(sizeof(bm)));
        HBITMAP mask = CreateBitmap(bm.bmWidth, bm.bmHeight, 1, 1, nullptr);
        // A bitmap can be selected into only one DC at a time, which is why the callers first
        // deselect it from the sprite's Canvas.
        HGDIOBJ om = SelectObject(maskDc, mask), os = SelectObject(src, bitmap);
        SetBkColor(src, 0);
        BitBlt(maskDc, 0, 0, bm.bmWidth, bm.bmHeight, src, 0, 0, SRCCOPY);
        BitBlt(dst.dc, 0, 0, w, h, maskDc, 0, 0, SRCAND);
        BitBlt(dst.dc, 0, 0, w, h, src, 0, 0, SRCPAINT);
        SelectObject(maskDc, om);
        SelectObject(src, os);
        DeleteObject(mask);
        DeleteDC(maskDc);
        DeleteDC(src);
    };
    const COLORREF under = RGB(12, 200, 77);
    {
        Canvas sprite(6, 4, kBlack);
        SelectObject(sprite.dc, sprite.previous);  // free the bitmap for the copy
        Canvas dst(6, 4, under);
        transparent(dst, sprite.bitmap, 6, 4);
        // An all-black sprite is transparent everywhere, so all 6 x 4 = 24 pixels keep the colour
        // underneath.
        EXPECT_EQ(dst.Count(under), 24);
        // Selecting the bitmap again stores the DC's own default bitmap in `previous`. The
        // destructor can then restore it and delete the sprite bitmap as usual.
        sprite.previous = SelectObject(sprite.dc, sprite.bitmap);
    }
    {
        Canvas sprite(6, 4, RGB(1, 2, 3));
        SetPixel(sprite.dc, 2, 1, RGB(250, 10, 1));
        SetPixel(sprite.dc, 5, 3, kBlack);  // the one transparent pixel
        SelectObject(sprite.dc, sprite.previous);
        Canvas dst(6, 4, under);
        transparent(dst, sprite.bitmap, 6, 4);
        EXPECT_EQ(dst.At(0, 0), RGB(1, 2, 3));
        EXPECT_EQ(dst.At(2, 1), RGB(250, 10, 1));
        EXPECT_EQ(dst.At(5, 3), under);
        // Of the 24 pixels, one was set to the red-ish colour and one is transparent, leaving 22
        // in the sprite fill.
        EXPECT_EQ(dst.Count(RGB(1, 2, 3)), 22);
        sprite.previous = SelectObject(sprite.dc, sprite.bitmap);
    }
}

// Drawing a focus outline twice restores every pixel; once it changes only
// outline pixels.
TEST(Gdi, FocusRectIsItsOwnInverse) {
    // 12 x 10 = 120 pixels, all in one colour, so any drawing shows up as a pixel of another
    // colour.
    Canvas cv(12, 10, RGB(40, 80, 120));
    RECT r{2, 2, 10, 8};
    DrawFocusRect(cv.dc, &r);
    const int changed = cv.CountNot(RGB(40, 80, 120));
    EXPECT_GT(changed, 0);
    // The outline of an 8 x 6 rectangle has fewer than 2 * (8 + 6) = 28 pixels. A dotted outline
    // changes fewer still, and the interior pixel checked next must not change.
    EXPECT_LT(changed, 2 * (8 + 6));
    EXPECT_EQ(cv.At(5, 5), RGB(40, 80, 120));
    DrawFocusRect(cv.dc, &r);
    // Drawing the same outline a second time inverts the same pixels back, so all 120 pixels match
    // again.
    EXPECT_EQ(cv.Count(RGB(40, 80, 120)), 120);
}

// A window DC writes only inside its clip rectangles, offset by its origin,
// and reports the union of what it drew.
TEST(Gdi, WindowDcClipsAndReportsDrawnBounds) {
    // The surface is 40 x 30 and stored row by row, so pixel x,y sits at index y * 40 + x. Pixels
    // never drawn read as 0.
    platform::gdi::Surface s;
    s.Resize(40, 30);
    HDC dc =
        platform::gdi::CreateWindowDC(&s, nullptr, POINT{5, 5}, {RECT{5, 5, 15, 15}, RECT{20, 5, 25, 10}});
    ASSERT_NE(dc, nullptr);
    HBRUSH b = CreateSolidBrush(kRed);
    RECT all{-10, -10, 100, 100};
    // The fill covers the whole DC, but only the two clip rectangles may receive it: 10 x 10 + 5 x
    // 5 = 125 red pixels. Pixel 7,7 lies in the first rectangle, and pixel 17,7 lies in the gap
    // between the two.
    FillRect(dc, &all, b);
    int red = 0;
    for (auto p : s.pixels)
        red += p == platform::gdi::ToPixel(kRed);
    EXPECT_EQ(red, 100 + 25);
    EXPECT_EQ(s.pixels[7 * 40 + 7], platform::gdi::ToPixel(kRed));
    EXPECT_EQ(s.pixels[7 * 40 + 17], 0u);
    // The drawn bounds are the union of the two clipped areas: left 5, top 5, right 25, bottom 15.
    RECT drawn = platform::gdi::TakeDrawnBounds(dc);
    EXPECT_EQ(drawn.left, 5);
    EXPECT_EQ(drawn.top, 5);
    EXPECT_EQ(drawn.right, 25);
    EXPECT_EQ(drawn.bottom, 15);
    // Taking the bounds resets them, so a second call with no drawing in between yields an empty
    // rectangle.
    drawn = platform::gdi::TakeDrawnBounds(dc);
    EXPECT_EQ(drawn.right - drawn.left, 0);
    // Moving the origin to 0,0 and clipping to the band of rows 20..29 rejects the write at 1,1
    // and accepts the one at 1,21.
    platform::gdi::SetWindowDCGeometry(dc, &s, POINT{0, 0}, {RECT{0, 20, 40, 30}});
    SetPixel(dc, 1, 1, kBlue);
    EXPECT_EQ(s.pixels[1 * 40 + 1], 0u);
    SetPixel(dc, 1, 21, kBlue);
    EXPECT_EQ(s.pixels[21 * 40 + 1], platform::gdi::ToPixel(kBlue));
    DeleteObject(b);
    DeleteDC(dc);
}

// A positive font height is the cell height the metrics report, for every
// face the program names.
TEST(Gdi, PositiveHeightIsCellHeight) {
    Canvas cv(4, 4);
    // Each named face is tried at three heights. The metrics must report the requested height as
    // tmHeight, split exactly into ascent plus descent.
    for (const char16_t* face : {u"Arial", u"Tahoma", u"Lucida Console", u"System"}) {
        for (int height : {14, 22, 37}) {
            HFONT f = Font(height, face);
            HGDIOBJ old = SelectObject(cv.dc, f);
            TEXTMETRICW tm{};
            ASSERT_TRUE(GetTextMetricsW(cv.dc, &tm));
            // The failure message prints only the face's length, since a char16_t string cannot be
            // streamed into it.
            EXPECT_EQ(tm.tmHeight, height) << std::u16string(face).size() << " chars face, height " << height;
            EXPECT_EQ(tm.tmAscent + tm.tmDescent, tm.tmHeight);
            SelectObject(cv.dc, old);
            DeleteObject(f);
        }
    }
    // A negative height asks for the em height. tmHeight therefore exceeds 20, and removing the
    // internal leading gives back exactly 20.
    HFONT em = Font(-20, u"Arial");
    HGDIOBJ old = SelectObject(cv.dc, em);
    TEXTMETRICW tm{};
    GetTextMetricsW(cv.dc, &tm);
    EXPECT_GT(tm.tmHeight, 20);
    EXPECT_EQ(tm.tmHeight - tm.tmInternalLeading, 20);
    SelectObject(cv.dc, old);
    DeleteObject(em);
    // Height 0 asks for the face's default size, which must come out as a 16-pixel cell.
    HFONT def = Font(0, u"Arial");
    old = SelectObject(cv.dc, def);
    GetTextMetricsW(cv.dc, &tm);
    EXPECT_EQ(tm.tmHeight, 16);
    SelectObject(cv.dc, old);
    DeleteObject(def);
}

// Lucida Console is monospaced; Arial is not; bold is wider and darker.
TEST(Gdi, FaceSubstitutionAndStyles) {
    Canvas cv(4, 4);
    // Selects the font only while measuring and then restores the previous one, so the caller can
    // delete the font afterwards.
    auto width = [&](HFONT f, const char16_t* text) {
        HGDIOBJ old = SelectObject(cv.dc, f);
        SIZE sz{};
        GetTextExtentPoint32W(cv.dc, text, static_cast<int>(std::u16string(text).size()), &sz);
        SelectObject(cv.dc, old);
        return sz.cx;
    };
    HFONT mono = Font(16, u"Lucida Console"), arial = Font(16, u"Arial");
    // In a monospaced face three narrow and three wide letters have the same advance. In Arial
    // they must differ.
    EXPECT_EQ(width(mono, u"iii"), width(mono, u"WWW"));
    EXPECT_LT(width(arial, u"iii"), width(arial, u"WWW"));
    DeleteObject(mono);
    DeleteObject(arial);

    // Draws a fixed sample on a fresh white canvas and counts every changed pixel. With
    // TRANSPARENT mode no background cell adds to the count.
    auto ink = [](HFONT f) {
        Canvas c(120, 40, kWhite);
        HGDIOBJ old = SelectObject(c.dc, f);
        SetBkMode(c.dc, TRANSPARENT);
        TextOutW(c.dc, 2, 2, u"Abc 123", 7);
        SelectObject(c.dc, old);
        return c.CountNot(kWhite);
    };
    HFONT regular = Font(22, u"Arial"), bold = Font(22, u"Arial", FW_BOLD);
    // Bold must add more than 10% ink. For example, a regular count of 500 needs a bold count
    // above 550, using integer arithmetic.
    EXPECT_GT(ink(bold), ink(regular) * 11 / 10);
    HFONT unknown = Font(22, u"No Such Face Anywhere");
    // An unknown face still falls back to some face that draws visible text.
    EXPECT_GT(ink(unknown), 20);
    HFONT underlined = Font(22, u"Arial", FW_NORMAL, false, true);
    EXPECT_GT(ink(underlined), ink(regular));
    // The fonts are deleted only after every measurement has used them. `ink` restores the
    // previous font each time, so none is still selected.
    for (HFONT f : {regular, bold, unknown, underlined})
        DeleteObject(f);
}

// The faces of the substitution table open their font files without asking
// fontconfig; they must be the very files fontconfig would choose, in every
// style, with the same fixed pitch. Fontconfig is asked here as the oracle.
TEST(Gdi, KnownFacesOpenTheFilesFontconfigChooses) {
    // Fontconfig must be initialised before the queries below. The test stops if it is not.
    ASSERT_EQ(FcInit(), FcTrue);
    // Builds the pattern a normal fontconfig lookup would use: family, weight, slant and scalable.
    // It applies the configuration and default substitutions before matching, and returns the
    // matched file path, or an empty string when nothing matches. Both patterns are freed on every
    // path.
    auto fontconfigFile = [](const std::string& family, bool bold, bool italic) {
        FcPattern* p = FcPatternCreate();
        FcPatternAddString(p, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
        FcPatternAddInteger(p, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
        FcPatternAddInteger(p, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
        FcPatternAddBool(p, FC_SCALABLE, FcTrue);
        FcConfigSubstitute(nullptr, p, FcMatchPattern);
        FcDefaultSubstitute(p);
        FcResult result = FcResultNoMatch;
        FcPattern* match = FcFontMatch(nullptr, p, &result);
        std::string file;
        FcChar8* path = nullptr;
        if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch)
            file = reinterpret_cast<const char*>(path);
        if (match) FcPatternDestroy(match);
        FcPatternDestroy(p);
        return file;
    };
    // Each face the table resolves is paired with the family that fontconfig is asked for, and
    // with whether the face must report fixed pitch.
    const struct {
        const char16_t* face;
        const char* family;
        bool fixedPitch;
    } cases[] = {
        {u"Arial", "Liberation Sans", false},          {u"Times New Roman", "Liberation Serif", false},
        {u"Courier New", "Liberation Mono", true},     {u"Tahoma", "DejaVu Sans", false},
        {u"Lucida Console", "DejaVu Sans Mono", true},
    };
    for (const auto& c : cases) {
        // Bit 0 selects bold and bit 1 italic, so the four values cover regular, bold, italic and
        // bold italic.
        for (int style = 0; style < 4; ++style) {
            const bool bold = style & 1, italic = style & 2;
            LOGFONTW lf{};
            lf.lfHeight = -13;
            lf.lfWeight = bold ? FW_BOLD : FW_NORMAL;
            lf.lfItalic = italic;
            // Copies at most LF_FACESIZE - 1 units, so the zero-filled last element of lfFaceName
            // stays a terminator.
            std::u16string(c.face).copy(lf.lfFaceName, LF_FACESIZE - 1);
            const platform::gdi::FontInstance* in = platform::gdi::ResolveFont(lf);
            SCOPED_TRACE(std::string(c.family) + (bold ? " bold" : "") + (italic ? " italic" : ""));
            ASSERT_TRUE(in->hasFace);
            // The resolved file must equal fontconfig's choice for the same family and style,
            // compared as a full path.
            EXPECT_EQ(in->file, fontconfigFile(c.family, bold, italic));
            EXPECT_EQ(in->metrics.fixedPitch, c.fixedPitch);
        }
    }
}

// Text is blended in the text colour; TRANSPARENT keeps the background,
// OPAQUE fills the cell; ETO_OPAQUE fills the rectangle.
TEST(Gdi, TextOutAndBackgroundModes) {
    HFONT f = Font(20, u"Tahoma");
    {
        Canvas cv(80, 40, kWhite);
        SelectObject(cv.dc, f);
        SetTextColor(cv.dc, kRed);
        SetBkMode(cv.dc, TRANSPARENT);
        // Red text drawn in TRANSPARENT mode on white must add red pixels inside the 20-pixel cell
        // that starts at 10,5, and so above row 25.
        ASSERT_TRUE(TextOutW(cv.dc, 10, 5, u"88", 2));
        EXPECT_GT(cv.Count(kRed), 10);
        auto [x0, x1] = cv.InkColumns(kWhite);
        auto [y0, y1] = cv.InkRows(kWhite);
        EXPECT_GE(x0, 10);
        EXPECT_GE(y0, 5);
        EXPECT_LT(y1, 25);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 80; ++x) {
                const COLORREF c = cv.At(x, y);
                // Blending red over white can only lower green and blue together while red stays
                // 255. Every pixel, drawn or not, must keep green equal to blue.
                ASSERT_TRUE(GetGValue(c) == GetBValue(c) && GetRValue(c) == 255) << x << "," << y;
            }
        // Selecting a stock font before leaving the block keeps `f` from still being selected when
        // the canvas and later the font are destroyed.
        SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
    }
    {
        Canvas cv(80, 40, kWhite);
        SelectObject(cv.dc, f);
        SetBkColor(cv.dc, kBlue);
        SetBkMode(cv.dc, OPAQUE);
        SIZE sz{};
        GetTextExtentPoint32W(cv.dc, u"88", 2, &sz);
        TextOutW(cv.dc, 10, 5, u"88", 2);
        // OPAQUE mode fills the whole text cell with the background colour. That covers columns 10
        // to 10 + cx - 1 and rows 5 to 24, but not the first column past the extent.
        EXPECT_EQ(cv.At(10, 5), kBlue);
        EXPECT_EQ(cv.At(10 + sz.cx - 1, 5 + 19), kBlue);
        EXPECT_EQ(cv.At(10 + sz.cx, 5), kWhite);
        RECT r{0, 30, 80, 40};
        // ETO_OPAQUE fills the rectangle even with an empty string: 80 columns by rows 30..39 is
        // 800 blue pixels. The cell painted before adds more, hence at least 800.
        ExtTextOutW(cv.dc, 0, 30, ETO_OPAQUE, &r, u"", 0, nullptr);
        EXPECT_EQ(cv.Count(kBlue) >= 800, true);
        EXPECT_EQ(cv.At(79, 39), kBlue);
        SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
    }
    DeleteObject(f);
}

// DrawTextW places a line left, centred or right in its box, breaks lines at
// explicit breaks only, centres vertically for single lines and clips to the
// box.
TEST(Gdi, DrawTextAlignmentAndLines) {
    HFONT f = Font(16, u"Arial");
    struct Case {
        UINT format;
        const char16_t* text;
        int wantLines;
    } cases[] = {{DT_LEFT, u"Wide", 1},
                 {DT_CENTER, u"Wide", 1},
                 {DT_RIGHT, u"Wide", 1},
                 {DT_LEFT, u"a\nb\r\nc", 3},
                 {DT_SINGLELINE | DT_VCENTER | DT_CENTER, u"Mid", 1}};
    for (const Case& c : cases) {
        Canvas cv(100, 60, kWhite);
        SelectObject(cv.dc, f);
        SetBkMode(cv.dc, TRANSPARENT);
        // The box spans columns 10..89, so ink must stay within them, and the margins are measured
        // from both edges.
        RECT box{10, 0, 90, 60};
        const int h = DrawTextW(cv.dc, c.text, -1, &box, c.format);
        auto [x0, x1] = cv.InkColumns(kWhite);
        auto [y0, y1] = cv.InkRows(kWhite);
        ASSERT_GE(x0, 10);
        ASSERT_LE(x1, 89);
        const int left = x0 - 10, right = 89 - x1;
        if (c.format & DT_CENTER) {
            // A centred line must leave margins within 3 pixels of each other.
            EXPECT_NEAR(left, right, 3) << "centred";
        } else if (c.format & DT_RIGHT) {
            EXPECT_LT(right, 3);
            // "Wide" is far narrower than the 80-pixel box, so right alignment leaves more than 30
            // pixels on the left.
            EXPECT_GT(left, 30);
        } else {
            EXPECT_LT(left, 3);
        }
        if (c.format & DT_VCENTER) {
            EXPECT_NEAR(y0, 59 - y1, 6) << "vertically centred";
            // With vertical centring the result is the offset from the box top to the bottom of
            // the text. The 16-pixel line starts (60 - 16) / 2 = 22 pixels down, so the offset is
            // 22 + 16.
            EXPECT_EQ(h, 22 + 16);
        } else {
            // Otherwise the result is the text height at 16 pixels per line. The case with "\n"
            // and "\r\n" breaks gives 3 lines, or 48 pixels, and its lowest ink must fall in the
            // last line, rows 32..47.
            EXPECT_EQ(h, 16 * c.wantLines);
            EXPECT_GT(y1, 16 * (c.wantLines - 1));
            EXPECT_LT(y1, 16 * c.wantLines);
        }
        SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
    }
    {
        Canvas cv(100, 40, kWhite);
        SelectObject(cv.dc, f);
        RECT box{0, 0, 20, 10};
        // The string is much wider than the 20 x 10 box, so all ink must stay inside the box.
        DrawTextW(cv.dc, u"WWWWWWWW", -1, &box, DT_LEFT);
        auto [x0, x1] = cv.InkColumns(kWhite);
        auto [y0, y1] = cv.InkRows(kWhite);
        EXPECT_LE(x1, 19);
        EXPECT_LE(y1, 9);
        RECT calc{0, 0, 0, 0};
        // Word breaks split only at spaces, and only with DT_WORDBREAK.
        RECT narrow{0, 0, 30, 0};
        // At 30 pixels wide, word breaking puts each of the three words on its own line: 3 * 16 =
        // 48. Without DT_WORDBREAK the same text stays on one 16-pixel line.
        EXPECT_EQ(DrawTextW(cv.dc, u"aa bb cc", -1, &narrow, DT_CALCRECT | DT_WORDBREAK), 48);
        RECT wide{0, 0, 30, 0};
        EXPECT_EQ(DrawTextW(cv.dc, u"aa bb cc", -1, &wide, DT_CALCRECT), 16);
        // DT_CALCRECT grows the rectangle to fit: two lines set the bottom to 32, and the right
        // edge to the wider line.
        EXPECT_EQ(DrawTextW(cv.dc, u"a\nbb", -1, &calc, DT_CALCRECT), 32);
        EXPECT_EQ(calc.bottom, 32);
        EXPECT_GT(calc.right, 0);
        SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
    }
    DeleteObject(f);
}

// A character beyond the basic plane (a surrogate pair) is one glyph:
// advances given per code unit move the pen by both of its units, and word
// breaks measure it once, as the text's extent does.
TEST(Gdi, SurrogatePairIsOneGlyph) {
    HFONT f = Font(16, u"Arial");
    // Six code units: 'a', a space, the two units of the pair at indices 2 and 3, a space and 'b'.
    const std::u16string text = u"a \U0001D400 b";
    Canvas plain(100, 30), spaced(100, 30);
    for (Canvas* cv : {&plain, &spaced}) {
        SelectObject(cv->dc, f);
        SetBkMode(cv->dc, TRANSPARENT);
    }
    std::vector<int> dx;
    // Measures each unit alone. The two entries for the pair are then replaced by a split of the
    // pair's measured extent.
    for (std::size_t i = 0; i < text.size(); ++i) {
        SIZE one{};
        GetTextExtentPoint32W(plain.dc, text.data() + i, 1, &one);
        dx.push_back(one.cx);
    }
    SIZE pair{};
    GetTextExtentPoint32W(plain.dc, text.data() + 2, 2, &pair);
    // The two entries sum to the pair's full advance, so after both units the pen stands where
    // TextOutW would put the next glyph. The split itself is arbitrary.
    dx[2] = pair.cx - 3;  // the pair's advance, split over its two units
    dx[3] = 3;
    TextOutW(plain.dc, 2, 2, text.data(), static_cast<int>(text.size()));
    // The per-unit advances must reproduce TextOutW pixel for pixel, and the loop below checks
    // every pixel.
    ExtTextOutW(spaced.dc, 2, 2, 0, nullptr, text.data(), static_cast<UINT>(text.size()), dx.data());
    for (int y = 0; y < 30; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(spaced.At(x, y), plain.At(x, y)) << x << "," << y;
    SIZE whole{};
    GetTextExtentPoint32W(plain.dc, text.data(), static_cast<int>(text.size()), &whole);
    // The box is exactly as wide as the whole text. Word breaking measures the pair once, so the
    // text fits on one 16-pixel line, and a wider measure would break it and return more.
    RECT box{0, 0, whole.cx, 0};
    EXPECT_EQ(
        DrawTextW(plain.dc, text.data(), static_cast<int>(text.size()), &box, DT_CALCRECT | DT_WORDBREAK),
        16);
    for (Canvas* cv : {&plain, &spaced})
        SelectObject(cv->dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// '&' marks an access key: not drawn, next character underlined; "&&" is one
// '&'; DT_NOPREFIX draws it as it is.
TEST(Gdi, DrawTextPrefixes) {
    HFONT f = Font(20, u"Arial");
    Canvas cv(4, 4);
    SelectObject(cv.dc, f);
    // DT_CALCRECT from an empty rectangle sets `right` to the width the formatted text needs.
    auto calcWidth = [&](const char16_t* text, UINT format) {
        RECT r{0, 0, 0, 0};
        DrawTextW(cv.dc, text, -1, &r, format | DT_CALCRECT);
        return r.right;
    };
    SIZE one{}, amp{};
    GetTextExtentPoint32W(cv.dc, u"File", 4, &one);
    GetTextExtentPoint32W(cv.dc, u"&File", 5, &amp);
    // The prefix is dropped, so "&File" measures as "File". "&&File" shows one '&' and measures as
    // the raw "&File", and so does "&File" under DT_NOPREFIX.
    EXPECT_EQ(calcWidth(u"&File", 0), one.cx);
    EXPECT_EQ(calcWidth(u"&&File", 0), amp.cx);
    EXPECT_EQ(calcWidth(u"&File", DT_NOPREFIX), amp.cx);
    // Returns the lowest row holding ink on a fresh canvas, which moves down when an underline is
    // drawn.
    auto rows = [&](const char16_t* text) {
        Canvas c(80, 30, kWhite);
        SelectObject(c.dc, f);
        RECT r{0, 0, 80, 30};
        DrawTextW(c.dc, text, -1, &r, DT_LEFT);
        SelectObject(c.dc, GetStockObject(SYSTEM_FONT));
        return c.InkRows(kWhite).second;
    };
    EXPECT_GT(rows(u"&ace"), rows(u"ace"));  // the underline sits below the letters
    SelectObject(cv.dc, GetStockObject(SYSTEM_FONT));
    DeleteObject(f);
}

// A very long text neither crashes nor takes unbounded time.
TEST(Gdi, HugeDrawTextIsBounded) {
    Canvas cv(200, 100);
    // 100000 'x' characters, with spaces every 97 units as break points and line breaks every
    // 1013. The second loop runs last, so where both hit, as at index 0, the unit is a line break.
    std::u16string text(100000, u'x');
    for (std::size_t i = 0; i < text.size(); i += 97)
        text[i] = u' ';
    for (std::size_t i = 0; i < text.size(); i += 1013)
        text[i] = u'\n';
    const auto start = std::chrono::steady_clock::now();
    RECT r{0, 0, 200, 100};
    // Word breaking into a 200-pixel box must return a positive height.
    EXPECT_GT(DrawTextW(cv.dc, text.c_str(), static_cast<int>(text.size()), &r, DT_WORDBREAK), 0);
    // Length -1 makes DrawTextW find the end itself, which works because c_str ends in a
    // terminator.
    DrawTextW(cv.dc, text.c_str(), -1, &r, DT_SINGLELINE);
    // Both calls together must finish within five seconds.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
}

// Stock objects survive DeleteObject; stale and wrong-kind handles fail with
// ERROR_INVALID_HANDLE; deleting a selected object leaves the DC usable.
TEST(Gdi, HandlesStockAndStale) {
    for (int index :
         {WHITE_BRUSH, BLACK_BRUSH, NULL_BRUSH, BLACK_PEN, NULL_PEN, SYSTEM_FONT, DEFAULT_GUI_FONT}) {
        HGDIOBJ o = GetStockObject(index);
        ASSERT_NE(o, nullptr);
        // Deleting a stock object is ignored, so the handle still reports a type afterwards.
        DeleteObject(o);
        EXPECT_NE(GetObjectType(o), 0u) << "stock " << index;
    }
    HBRUSH sys = GetSysColorBrush(COLOR_BTNFACE);
    // A system colour brush survives deletion like a stock object. Its colour is the fixed value
    // checked next.
    DeleteObject(sys);
    EXPECT_EQ(GetObjectType(sys), static_cast<DWORD>(OBJ_BRUSH));
    EXPECT_EQ(GetSysColor(COLOR_BTNFACE), RGB(0xF0, 0xF0, 0xF0));

    Canvas cv(4, 4, kWhite);
    HBRUSH gone = CreateSolidBrush(kRed);
    ASSERT_TRUE(DeleteObject(gone));
    SetLastError(0);
    // After deletion the brush handle is stale: selecting it fails with a null result and
    // ERROR_INVALID_HANDLE.
    EXPECT_EQ(SelectObject(cv.dc, gone), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0);
    RECT r{0, 0, 2, 2};
    // Filling with the stale brush fails and leaves all 16 pixels white.
    EXPECT_EQ(FillRect(cv.dc, &r, gone), 0);
    EXPECT_EQ(cv.Count(kWhite), 16);
    SetLastError(0);
    // A brush handle passed as a DC is the wrong kind of handle and is rejected the same way.
    EXPECT_EQ(SetBkColor(reinterpret_cast<HDC>(gone), 0), CLR_INVALID);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    SetLastError(0);
    HPEN pen = CreatePen(PS_SOLID, 1, 0);
    EXPECT_FALSE(Rectangle(reinterpret_cast<HDC>(pen), 0, 0, 2, 2));  // a pen is not a DC
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);

    // A selected brush deleted: the DC falls back to its white default brush.
    HBRUSH blue = CreateSolidBrush(kBlue);
    SelectObject(cv.dc, blue);
    // The null pen makes Rectangle paint only its fill, so the fallback brush alone decides the
    // pixels.
    SelectObject(cv.dc, GetStockObject(NULL_PEN));
    DeleteObject(blue);
    Canvas probe(1, 1);
    HBRUSH red = CreateSolidBrush(kRed);
    RECT all{0, 0, 4, 4};
    // Everything is painted red first. Rectangle 0,0 to 3,3 then fills columns and rows 0..2 with
    // the default white brush, which shows at 0,0.
    FillRect(cv.dc, &all, red);
    EXPECT_TRUE(Rectangle(cv.dc, 0, 0, 3, 3));
    EXPECT_EQ(cv.At(0, 0), kWhite);
    EXPECT_EQ(GetCurrentObject(cv.dc, OBJ_BRUSH), GetStockObject(WHITE_BRUSH));
    DeleteObject(red);
    DeleteObject(pen);
}

// A run of creating, selecting and deleting objects leaves none alive.
TEST(Gdi, NothingLeaks) {
    // Taken before the loop, so only objects the loop leaves alive can change the count.
    const std::size_t before = platform::LiveGraphicsObjects();
    for (int i = 0; i < 20; ++i) {
        Canvas cv(8, 8);
        HPEN pen = CreatePen(PS_SOLID, 2, kRed);
        HBRUSH brush = CreateSolidBrush(kBlue);
        HFONT font = Font(14, u"Tahoma");
        HGDIOBJ op = SelectObject(cv.dc, pen), ob = SelectObject(cv.dc, brush),
                of = SelectObject(cv.dc, font);
        Rectangle(cv.dc, 0, 0, 8, 8);
        TextOutW(cv.dc, 0, 0, u"1", 1);
        // Created but never selected, and deleted with the rest.
        HBITMAP extra = CreateCompatibleBitmap(cv.dc, 3, 3);
        SelectObject(cv.dc, op);
        SelectObject(cv.dc, ob);
        SelectObject(cv.dc, of);
        DeleteObject(pen);
        DeleteObject(brush);
        DeleteObject(font);
        DeleteObject(extra);
    }
    EXPECT_EQ(platform::LiveGraphicsObjects(), before);
}

// Memory DCs start with a 1 x 1 monochrome bitmap; colour to monochrome maps
// the source background colour to white; monochrome to colour uses the
// destination's background (1) and text (0) colours.
TEST(Gdi, MonochromeConversions) {
    HDC dc = CreateCompatibleDC(nullptr);
    BITMAP bm{};
    // A new memory DC must already hold a 1 x 1 bitmap with one bit per pixel.
    GetObjectW(GetCurrentObject(dc, OBJ_BITMAP), sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 1);
    EXPECT_EQ(bm.bmBitsPixel, 1);
    DeleteDC(dc);

    const unsigned char bits[] = {0xA0, 0x00};  // 1 0 1 0
    // Monochrome rows are padded to whole 16-bit words, so the 4-pixel row takes two bytes.
    HBITMAP mono = CreateBitmap(4, 1, 1, 1, bits);
    HDC mdc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(mdc, mono);
    Canvas dst(4, 1, kBlack);
    SetBkColor(dst.dc, kRed);
    SetTextColor(dst.dc, kBlue);
    // In a monochrome-to-colour copy, 1 bits take the destination's background (red) and 0 bits
    // its text colour (blue), giving red, blue, red for the first three pixels.
    BitBlt(dst.dc, 0, 0, 4, 1, mdc, 0, 0, SRCCOPY);
    EXPECT_EQ(dst.At(0, 0), kRed);
    EXPECT_EQ(dst.At(1, 0), kBlue);
    EXPECT_EQ(dst.At(2, 0), kRed);
    SelectObject(mdc, old);
    DeleteObject(mono);
    DeleteDC(mdc);
}

// Fixture resources written here: a 3 x 2 24-bit BMP (bottom-up) and an ICO
// with a 16 x 16 and a 32 x 32 image.
std::vector<unsigned char> Le(std::initializer_list<std::pair<std::uint32_t, int>> fields) {
    // Writes each value as n bytes, low byte first. For example, {54, 4} gives 54, 0, 0, 0.
    std::vector<unsigned char> out;
    for (auto [v, n] : fields)
        for (int i = 0; i < n; ++i)
            out.push_back(static_cast<unsigned char>(v >> (8 * i)));
    return out;
}

std::vector<unsigned char> InfoHeader(int w, int h, int bpp) {
    // A 40-byte info header: size 40, width, height, 1 plane and the bit depth, then six zero
    // fields. That is 4 + 4 + 4 + 2 + 2 + 24 = 40 bytes.
    return Le({{40, 4},
               {static_cast<std::uint32_t>(w), 4},
               {static_cast<std::uint32_t>(h), 4},
               {1, 2},
               {static_cast<std::uint32_t>(bpp), 2},
               {0, 4},
               {0, 4},
               {0, 4},
               {0, 4},
               {0, 4},
               {0, 4}});
}

TEST(Gdi, LoadsBitmapAndIconResources) {
    // The 14-byte file header: type "BM", file size and reserved fields as 0, and the pixel data
    // offset 54 = 14 + 40.
    static std::vector<unsigned char> bmp = Le({{'B' | ('M' << 8), 2}, {0, 4}, {0, 4}, {54, 4}});
    auto info = InfoHeader(3, 2, 24);
    bmp.insert(bmp.end(), info.begin(), info.end());
    // Bottom row first: blue green red, then white black (10,20,30); 3 pad bytes each.
    const unsigned char rows[] = {255, 0,   0,   0, 255, 0, 0,  0,  255, 0, 0, 0,
                                  255, 255, 255, 0, 0,   0, 30, 20, 10,  0, 0, 0};
    // Each row holds 3 pixels of 3 bytes, or 9 bytes, padded to 12.
    bmp.insert(bmp.end(), rows, rows + sizeof(rows));

    // The header height is doubled because an icon image stacks the colour rows and the AND mask.
    // The first byte of `bgr` is written first and is blue.
    auto iconImage = [](int size, std::uint32_t bgr) {
        auto img = InfoHeader(size, size * 2, 24);
        for (int y = 0; y < size; ++y)
            for (int x = 0; x < size; ++x) {
                img.push_back(bgr & 0xFF), img.push_back((bgr >> 8) & 0xFF),
                    img.push_back((bgr >> 16) & 0xFF);
            }
        // Mask rows are padded to 32 bits: (16 + 31) / 32 * 4 = 4 bytes for 16 pixels, and also 4
        // for 32. Colour rows of 48 and 96 bytes need no padding.
        const int maskStride = ((size + 31) / 32) * 4;
        for (int y = 0; y < size; ++y)
            for (int i = 0; i < maskStride; ++i)
                img.push_back(y == 0 ? 0xFF : 0x00);  // bottom row transparent
        return img;
    };
    // Given the byte order above, the 16-pixel image is pure blue and the 32-pixel one pure green.
    auto small = iconImage(16, 0x0000FF), big = iconImage(32, 0x00FF00);
    // The icon directory: reserved 0, type 1 and two entries.
    static std::vector<unsigned char> ico = Le({{0, 2}, {1, 2}, {2, 2}});
    // The first image starts after the 6-byte directory and two 16-byte entries: 6 + 32 = 38.
    const std::uint32_t first = 6 + 32;
    // Each entry gives width, height, colour count, reserved, planes, bit depth, byte size and
    // file offset. The second image starts right after the first.
    auto e1 = Le({{16, 1},
                  {16, 1},
                  {0, 1},
                  {0, 1},
                  {1, 2},
                  {24, 2},
                  {static_cast<std::uint32_t>(small.size()), 4},
                  {first, 4}});
    auto e2 = Le({{32, 1},
                  {32, 1},
                  {0, 1},
                  {0, 1},
                  {1, 2},
                  {24, 2},
                  {static_cast<std::uint32_t>(big.size()), 4},
                  {first + static_cast<std::uint32_t>(small.size()), 4}});
    ico.insert(ico.end(), e1.begin(), e1.end());
    ico.insert(ico.end(), e2.begin(), e2.end());
    ico.insert(ico.end(), small.begin(), small.end());
    ico.insert(ico.end(), big.begin(), big.end());
    static const unsigned char junk[] = {'B', 'M', 1, 2, 3};
    // Resource 9003 is a truncated bitmap, so its load must fail.
    const platform::ResourceEntry entries[] = {
        {platform::ResourceType::Bitmap, 9001, bmp.data(), bmp.size()},
        {platform::ResourceType::GroupIcon, 9002, ico.data(), ico.size()},
        {platform::ResourceType::Bitmap, 9003, junk, sizeof(junk)},
    };
    platform::RegisterResources(entries, 3);

    HMODULE module = GetModuleHandleW(nullptr);
    HBITMAP b = static_cast<HBITMAP>(
        LoadImageW(module, MAKEINTRESOURCEW(9001), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    ASSERT_NE(b, nullptr);
    BITMAP bm{};
    GetObjectW(b, sizeof(bm), &bm);
    EXPECT_EQ(bm.bmWidth, 3);
    EXPECT_EQ(bm.bmHeight, 2);
    HDC dc = CreateCompatibleDC(nullptr);
    HGDIOBJ old = SelectObject(dc, b);
    // The file is bottom-up, so the second stored row (white, black, 10,20,30) is row 0 when read
    // back.
    const COLORREF want[2][3] = {{kWhite, kBlack, RGB(10, 20, 30)}, {kBlue, RGB(0, 255, 0), kRed}};
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(GetPixel(dc, x, y), want[y][x]) << x << "," << y;
    SelectObject(dc, old);
    DeleteDC(dc);
    DeleteObject(b);

    SetLastError(0);
    // A truncated resource fails to load. An id never registered fails with
    // ERROR_RESOURCE_NAME_NOT_FOUND.
    EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCEW(9003), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION), nullptr);
    EXPECT_EQ(LoadImageW(module, MAKEINTRESOURCEW(4242), IMAGE_BITMAP, 0, 0, 0), nullptr);
    EXPECT_EQ(GetLastError(), ERROR_RESOURCE_NAME_NOT_FOUND);

    HICON icon = LoadIconW(module, MAKEINTRESOURCEW(9002));
    ASSERT_NE(icon, nullptr);
    std::vector<std::uint32_t> argb;
    int w = 0, h = 0;
    // The 32-pixel image is chosen. Pixel 0 is opaque green, and row 31, the bottom row in this
    // top-down array, has alpha 0 because its mask bits are set.
    ASSERT_TRUE(platform::gdi::IconPixels(icon, &argb, &w, &h));
    EXPECT_EQ(w, 32);
    EXPECT_EQ(argb[0], 0xFF00FF00u);
    EXPECT_EQ(argb[31 * 32] >> 24, 0u);  // the masked bottom row is transparent
    // Loading the same resource again yields the same icon handle.
    EXPECT_EQ(LoadIconW(module, MAKEINTRESOURCEW(9002)), icon);
    DeleteObject(icon);
    // The icon must still report its pixels after DeleteObject.
    EXPECT_TRUE(platform::gdi::IconPixels(icon, nullptr, &w, &h));

    HICON question = LoadIconW(nullptr, IDI_QUESTION);
    ASSERT_TRUE(platform::gdi::IconPixels(question, &argb, &w, &h));
    EXPECT_EQ(w, 32);
    DestroyIcon(question);
    // System icons and cursors load from a null module. The cursors map to fixed shape numbers.
    EXPECT_TRUE(platform::gdi::IconPixels(LoadIconW(nullptr, IDI_APPLICATION), nullptr, &w, &h));
    EXPECT_EQ(platform::gdi::SystemCursorShape(LoadCursorW(nullptr, IDC_HAND)), 1);
    EXPECT_EQ(platform::gdi::SystemCursorShape(LoadCursorW(nullptr, IDC_IBEAM)), 3);
}

}  // namespace
