// The pieces the reference screens rest on: PNG files that give back exactly
// the pixels written, a reader that refuses a damaged file with a reason, a
// comparison that finds a single changed pixel, and a renderer record whose
// differences are named.
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "platform/host/headless/png.h"
#include "tests/screens/review.h"

namespace {

using platform::headless::DecodePng;
using platform::headless::EncodePng;
using platform::headless::Picture;

Picture Make(int w, int h, std::uint32_t (*colour)(int x, int y)) {
    Picture p;
    p.width = w;
    p.height = h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            p.pixels.push_back(colour(x, y) & 0xFFFFFF);
    return p;
}

// The filter byte of every row of an encoded picture (from its one IDAT chunk).
std::set<int> FiltersUsed(const std::vector<std::uint8_t>& file, const Picture& p) {
    const std::size_t idat = 8 + 25;  // signature, IHDR chunk
    const std::uint32_t length =
        (std::uint32_t{file[idat]} << 24) | (file[idat + 1] << 16) | (file[idat + 2] << 8) | file[idat + 3];
    std::vector<std::uint8_t> raw(static_cast<std::size_t>(p.width * 3 + 1) * p.height);
    uLongf size = static_cast<uLongf>(raw.size());
    EXPECT_EQ(uncompress(raw.data(), &size, &file[idat + 8], length), Z_OK);
    std::set<int> used;
    for (int y = 0; y < p.height; ++y)
        used.insert(raw[static_cast<std::size_t>(p.width * 3 + 1) * y]);
    return used;
}

// Pictures of every kind a screen has (flat areas, gradients, noise, odd
// sizes) come back pixel for pixel, through every row filter.
TEST(ScreenFiles, PngKeepsEveryPixel) {
    const Picture pictures[] = {
        Make(1, 1, [](int, int) -> std::uint32_t { return 0x123456; }),
        Make(3, 2, [](int x, int y) -> std::uint32_t { return 0xFF0000u >> (8 * ((x + y) % 3)); }),
        Make(97, 61,
             [](int x, int y) -> std::uint32_t {
                 if (y < 10) return 0x4041FF;                                          // flat rows
                 if (y < 25) return static_cast<std::uint32_t>(x * 0x020202);          // along the row
                 if (y < 40) return static_cast<std::uint32_t>(y * 0x030100 + x);      // down the rows
                 return static_cast<std::uint32_t>((x * 2654435761u) ^ (y * 40503u));  // noise
             }),
    };
    std::set<int> filters;
    for (const Picture& p : pictures) {
        const std::vector<std::uint8_t> file = EncodePng(p.pixels.data(), p.width, p.height);
        Picture back;
        std::string error;
        ASSERT_TRUE(DecodePng(file, &back, &error)) << error;
        EXPECT_EQ(back.width, p.width);
        EXPECT_EQ(back.height, p.height);
        EXPECT_EQ(back.pixels, p.pixels) << p.width << " x " << p.height;
        for (int f : FiltersUsed(file, p))
            filters.insert(f);
    }
    EXPECT_GE(filters.size(), 4u) << "the pictures should exercise most row filters";
    EXPECT_TRUE(EncodePng(nullptr, 0, 0).empty());
}

// A file that is not a whole, intact PNG of a kind the reader knows is
// refused with a reason, never read as some picture.
TEST(ScreenFiles, DamagedPngIsRefused) {
    const Picture p = Make(8, 8, [](int x, int y) -> std::uint32_t { return x * 0x1F0000 + y * 0x1F; });
    const std::vector<std::uint8_t> good = EncodePng(p.pixels.data(), p.width, p.height);
    struct Case {
        const char* what;
        std::vector<std::uint8_t> file;
        const char* reason = "";  // a part of the error
    };
    std::vector<Case> cases;
    cases.push_back({"empty", {}});
    cases.push_back({"not a PNG", {'P', '6', '\n', '1', ' ', '1'}});
    cases.push_back({"cut in the middle", {good.begin(), good.begin() + static_cast<long>(good.size() / 2)}});
    cases.push_back({"without its end chunk", {good.begin(), good.end() - 12}});
    std::vector<std::uint8_t> flipped = good;
    flipped[good.size() / 2] ^= 0x40;
    cases.push_back({"a byte changed", flipped, "CRC"});
    std::vector<std::uint8_t> palette = good;
    palette[8 + 8 + 9] = 3;  // colour type: palette; the CRC made right again
    const uLong crc = crc32(0, &palette[12], 17);
    for (int i = 0; i < 4; ++i)
        palette[29 + i] = static_cast<std::uint8_t>(crc >> (24 - 8 * i));
    cases.push_back({"a palette picture", palette, "8-bit RGB"});
    for (const Case& c : cases) {
        Picture out;
        std::string error;
        EXPECT_FALSE(DecodePng(c.file, &out, &error)) << c.what;
        EXPECT_FALSE(error.empty()) << c.what;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.what << ": " << error;
    }
}

// One changed pixel is found, counted and boxed; a change of size is named.
TEST(ScreenFiles, ComparisonFindsOnePixel) {
    const Picture reference = Make(40, 30, [](int x, int y) -> std::uint32_t { return x + 40 * y; });
    EXPECT_TRUE(screens::Compare(reference, reference).Same());
    Picture render = reference;
    render.pixels[7 * 40 + 33] ^= 0x000100;
    const screens::Difference d = screens::Compare(reference, render);
    EXPECT_FALSE(d.Same());
    EXPECT_EQ(d.pixels, 1);
    EXPECT_EQ(d.left, 33);
    EXPECT_EQ(d.top, 7);
    EXPECT_EQ(d.right, 34);
    EXPECT_EQ(d.bottom, 8);
    render.pixels[9 * 40 + 2] ^= 0x010000;
    const screens::Difference two = screens::Compare(reference, render);
    EXPECT_EQ(two.pixels, 2);
    EXPECT_EQ(two.left, 2);
    EXPECT_EQ(two.right, 34);
    EXPECT_EQ(two.bottom, 10);
    EXPECT_EQ(two.firstX, 33) << "the first differing pixel in reading order";
    EXPECT_EQ(two.firstY, 7);
    EXPECT_NE(two.Describe(reference, render).find("the first at (33, 7)"), std::string::npos)
        << two.Describe(reference, render);
    const Picture marked = screens::DifferencePicture(reference, render);
    EXPECT_EQ(marked.At(33, 7), 0xFF0000u);
    EXPECT_NE(marked.At(0, 0), 0xFF0000u);

    const Picture wider = Make(41, 30, [](int, int) -> std::uint32_t { return 0; });
    const screens::Difference size = screens::Compare(reference, wider);
    EXPECT_TRUE(size.sizeDiffers);
    EXPECT_NE(size.Describe(reference, wider).find("41 x 30"), std::string::npos);
}

// The renderer record reads back what was written, and a changed FreeType
// or font file is named with both versions, not only as changed pixels.
TEST(ScreenFiles, RendererChangesAreNamed) {
    const std::vector<std::string> made = {
        "freetype 2.12.1 libfreetype6 2.12.1+dfsg-5",
        "font /usr/share/fonts/a.ttf 100 bytes crc32 0000abcd fonts-a 1.0",
        "font /usr/share/fonts/b.ttf 200 bytes crc32 0000beef fonts-b 2.0",
    };
    EXPECT_EQ(screens::ParseRenderer(screens::FormatRenderer(made)), made);
    EXPECT_EQ(screens::RendererChange(made, made), "");

    std::vector<std::string> here = made;
    here[0] = "freetype 2.13.2 libfreetype6 2.13.2+dfsg-1";
    here.erase(here.begin() + 2);
    here.push_back("font /usr/share/fonts/c.ttf 300 bytes crc32 00001234 fonts-c 3.0");
    const std::string change = screens::RendererChange(made, here);
    for (const char* named : {"freetype 2.12.1", "freetype 2.13.2", "b.ttf", "c.ttf"})
        EXPECT_NE(change.find(named), std::string::npos) << named << " in: " << change;
    EXPECT_EQ(change.find("a.ttf"), std::string::npos) << "an unchanged file is not named: " << change;
}

}  // namespace
