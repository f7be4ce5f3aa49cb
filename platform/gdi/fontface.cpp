// The one file that talks to FreeType and fontconfig. See fontface.h.
#include "platform/gdi/fontface.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <unistd.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_TRUETYPE_TABLES_H

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <set>
#include <tuple>
#include <unordered_map>

#include "platform/core/text.h"

namespace platform::gdi {
namespace {

// A cached font: the opened FreeType face, flags for the styles the file lacks, and rendered
// glyphs keyed by code point. Entries live in the library's instance map and are never erased, so
// the FontInstance pointers handed out stay valid for the rest of the process.
struct Instance : FontInstance {
    // Null when no file could be opened. GetGlyph then returns empty glyphs whose advance is the
    // average character width.
    FT_Face face = nullptr;
    // Set when bold was asked for but the file is not bold. GetGlyph then thickens outlines and
    // adds one pixel to each advance, and FillMetrics adds one to the average width to match.
    bool emboldenSynthetic = false;
    // Set when italic was asked for but the file is upright. ResolveFont then installs a shear
    // transform on the face.
    bool slantSynthetic = false;
    std::unordered_map<char32_t, std::unique_ptr<Glyph>> glyphs;
};

struct Library {
    FT_Library ft = nullptr;
    bool fcStarted = false;  // fontconfig is started on first need only
    bool fcReady = false;
    // Keyed by family, signed height, bold, italic, underline and strike-out. Two logical fonts
    // that differ only in underline therefore get separate instances over the same file.
    std::map<std::tuple<std::string, int, int, int, bool, bool>, std::unique_ptr<Instance>> instances;
};

// Heap-allocated once and never deleted, so faces and glyphs stay usable until the process exits.
// If FreeType fails to start, ft stays null; ResolveFont then builds instances without a face, and
// FreeTypeVersion reports "none".
Library& library() {
    static Library* lib = [] {
        auto* l = new Library;
        if (FT_Init_FreeType(&l->ft) != 0) l->ft = nullptr;
        return l;
    }();
    return *lib;
}

// A font file chosen for a family and style.
struct FontFile {
    std::string path;  // "" when none
    int index = 0;     // face index inside the file
    bool bold = false;
    bool italic = false;
    bool mono = false;
};

// The families our substitution table names, in the files Debian's
// fonts-liberation and fonts-dejavu-core install, by style: regular, bold,
// italic, bold italic. Opening these directly spares the program starting
// fontconfig, which parses its whole configuration (a fifth of the
// program's start-up and much of its peak memory); fontconfig still decides
// every other family, and these too when a file is missing.
struct KnownFamily {
    const char* family;
    const char* folder;
    const char* files[4];
    bool mono;
};
constexpr KnownFamily kKnownFamilies[] = {
    {"Liberation Sans",
     "/usr/share/fonts/truetype/liberation/",
     {"LiberationSans-Regular.ttf", "LiberationSans-Bold.ttf", "LiberationSans-Italic.ttf",
      "LiberationSans-BoldItalic.ttf"},
     false},
    {"Liberation Serif",
     "/usr/share/fonts/truetype/liberation/",
     {"LiberationSerif-Regular.ttf", "LiberationSerif-Bold.ttf", "LiberationSerif-Italic.ttf",
      "LiberationSerif-BoldItalic.ttf"},
     false},
    {"Liberation Mono",
     "/usr/share/fonts/truetype/liberation/",
     {"LiberationMono-Regular.ttf", "LiberationMono-Bold.ttf", "LiberationMono-Italic.ttf",
      "LiberationMono-BoldItalic.ttf"},
     true},
    {"DejaVu Sans",
     "/usr/share/fonts/truetype/dejavu/",
     {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf", "DejaVuSans-Oblique.ttf", "DejaVuSans-BoldOblique.ttf"},
     false},
    {"DejaVu Sans Mono",
     "/usr/share/fonts/truetype/dejavu/",
     {"DejaVuSansMono.ttf", "DejaVuSansMono-Bold.ttf", "DejaVuSansMono-Oblique.ttf",
      "DejaVuSansMono-BoldOblique.ttf"},
     true},
};

// Gives the known family's file for the style only when that file is readable. Any other family, a
// missing file or a custom fontconfig setup yields an empty path, and FindFile then asks
// fontconfig.
FontFile KnownFile(const std::string& family, bool bold, bool italic) {
    // A person who points fontconfig at a configuration of their own wants
    // that configuration to choose every face.
    static const bool ownConfig = std::getenv("FONTCONFIG_FILE") || std::getenv("FONTCONFIG_PATH");
    // The environment is read once per process, so changing it later has no effect.
    if (ownConfig) return {};
    for (const KnownFamily& k : kKnownFamilies) {
        if (family != k.family) continue;
        FontFile f;
        // The files array runs regular, bold, italic, bold italic, so bold adds 1 and italic adds
        // 2; a bold italic request picks index 3.
        f.path = std::string(k.folder) + k.files[(bold ? 1 : 0) + (italic ? 2 : 0)];
        // An unreadable file gives no path rather than moving on to another entry, which leaves
        // the choice to fontconfig.
        if (access(f.path.c_str(), R_OK) != 0) return {};
        // The file's style is reported as the requested one, so ResolveFont adds no synthetic bold
        // or slant for these families.
        f.bold = bold;
        f.italic = italic;
        f.mono = k.mono;
        return f;
    }
    return {};
}

// A font file for a family and style through fontconfig; no path when none.
FontFile MatchFile(const std::string& family, bool bold, bool italic) {
    Library& lib = library();
    // fcStarted is set before FcInit runs so that a failed start is not retried. fcReady then
    // stays false, and every later call returns an empty FontFile.
    if (!lib.fcStarted) {
        lib.fcStarted = true;
        lib.fcReady = FcInit() == FcTrue;
    }
    if (!lib.fcReady) return {};
    FcPattern* pattern = FcPatternCreate();
    // With no family in the pattern, fontconfig picks its default family for the weight and slant.
    if (!family.empty())
        FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    // Only outline fonts are requested, because FillMetrics and GetGlyph size faces by pixels per
    // em.
    FcPatternAddBool(pattern, FC_SCALABLE, FcTrue);
    // Configuration substitution and then default filling must both run before FcFontMatch, or
    // aliases and defaults would not reach the match.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(nullptr, pattern, &result);
    FontFile file;
    if (match) {
        FcChar8* path = nullptr;
        if (FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch && path) {
            file.path = reinterpret_cast<const char*>(path);
        }
        // These defaults stand for properties the match does not report: regular weight, roman
        // slant and proportional spacing.
        int weight = FC_WEIGHT_REGULAR, slant = FC_SLANT_ROMAN, spacing = FC_PROPORTIONAL;
        FcPatternGetInteger(match, FC_INDEX, 0, &file.index);
        FcPatternGetInteger(match, FC_WEIGHT, 0, &weight);
        FcPatternGetInteger(match, FC_SLANT, 0, &slant);
        FcPatternGetInteger(match, FC_SPACING, 0, &spacing);
        // These flags record the matched file's real style, not the requested one. A regular file
        // returned for a bold request leaves bold false, and ResolveFont then emboldens
        // synthetically. Demibold and heavier count as bold.
        file.bold = weight >= FC_WEIGHT_DEMIBOLD;
        file.italic = slant != FC_SLANT_ROMAN;
        file.mono = spacing == FC_MONO;
        FcPatternDestroy(match);
    }
    FcPatternDestroy(pattern);
    return file;
}

// The file of a known family when it is installed, else fontconfig's choice.
FontFile FindFile(const std::string& family, bool bold, bool italic) {
    FontFile f = KnownFile(family, bold, italic);
    return f.path.empty() ? MatchFile(family, bold, italic) : f;
}

// Sets the pixel metrics and sizes the face, following the LOGFONT sign rule. A positive request
// is the cell height (ascent plus descent) and a negative one is the em height. Font units convert
// to pixels by ppem / upem.
void FillMetrics(Instance* in, int requested) {
    FT_Face f = in->face;
    // A zero units-per-em is treated as 2048 so that the divisions below stay finite.
    const double upem = f->units_per_EM ? f->units_per_EM : 2048;
    double asc = f->ascender, desc = -f->descender;
    // When the OS/2 table has a nonzero Windows ascent, its ascent and descent replace the face's
    // own, so cell heights follow the Windows metrics.
    if (auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2)); os2 && os2->usWinAscent) {
        asc = os2->usWinAscent;
        desc = os2->usWinDescent;
    }
    // A face that reports no vertical extent gets an 80/20 split of the em, which keeps ppem
    // finite.
    if (asc + desc <= 0) {
        asc = upem * 0.8;
        desc = upem * 0.2;
    }
    // Positive: the cell height; negative: the em height.
    double ppem;
    FontMetrics& m = in->metrics;
    if (requested > 0) {
        // Example: upem 2048, asc 1854, desc 434 and a request of 16 give ppem about 14.32. Ascent
        // is round(12.96) = 13 and descent 16 - 13 = 3. Taking descent as the remainder keeps the
        // height exactly as requested.
        ppem = requested * upem / (asc + desc);
        m.height = requested;
        m.ascent = static_cast<int>(std::lround(asc * ppem / upem));
        m.descent = m.height - m.ascent;
    } else {
        // Example: a request of -11 with the same face gives ascent round(9.96) = 10 and descent
        // round(2.33) = 2, so height 12. The height comes from the rounding and can differ from
        // the em.
        ppem = -requested;
        m.ascent = static_cast<int>(std::lround(asc * ppem / upem));
        m.descent = static_cast<int>(std::lround(desc * ppem / upem));
        m.height = m.ascent + m.descent;
    }
    // The part of the cell above the em, never negative: 16 - round(14.32) = 2 in the first
    // example.
    m.internalLeading = std::max(0, m.height - static_cast<int>(std::lround(ppem)));
    // The size is in 26.6 fixed point at 72 dpi, where a point equals a pixel, so glyphs render at
    // ppem pixels per em.
    FT_Set_Char_Size(f, 0, static_cast<FT_F26Dot6>(std::lround(ppem * 64)), 72, 72);
    const double scale = ppem / upem;
    auto* os2 = static_cast<TT_OS2*>(FT_Get_Sfnt_Table(f, FT_SFNT_OS2));
    m.aveCharWidth = os2 && os2->xAvgCharWidth > 0 ? static_cast<int>(std::lround(os2->xAvgCharWidth * scale))
                                                   : static_cast<int>(std::lround(ppem / 2));
    m.maxCharWidth = std::max(1, static_cast<int>(std::lround((f->bbox.xMax - f->bbox.xMin) * scale)));
    // FreeType's underline position is negative below the baseline, so negating it gives pixels
    // below. Each of these values is at least 1.
    m.underlinePosition = std::max(1, static_cast<int>(std::lround(-f->underline_position * scale)));
    m.underlineThickness = std::max(1, static_cast<int>(std::lround(f->underline_thickness * scale)));
    // Strike-out sits at 30% of the ascent above the baseline, e.g. round(3.9) = 4 for an ascent
    // of 13.
    m.strikeoutPosition = std::max(1, static_cast<int>(std::lround(m.ascent * 0.3)));
    if (in->emboldenSynthetic) m.aveCharWidth += 1;
}

}  // namespace

// Maps a face name, compared case-insensitively in ASCII, to a family in the known table. An empty
// name and "system" both map to the fallback family, and only "system" sets forceBold. Unknown
// names return "", and the caller then passes the name to fontconfig unchanged.
std::string SubstituteFace(const std::u16string& face, bool* forceBold) {
    const std::string f = Utf16ToUtf8(AsciiLower(face));
    *forceBold = false;
    if (f == "arial") return "Liberation Sans";
    if (f == "times new roman") return "Liberation Serif";
    if (f == "courier new") return "Liberation Mono";
    if (f == "tahoma" || f == "ms shell dlg" || f == "ms shell dlg 2" || f == "ms sans serif" ||
        f == "microsoft sans serif" || f == "segoe ui" || f == "verdana")
        return "DejaVu Sans";
    if (f == "lucida console") return "DejaVu Sans Mono";
    if (f == "system" || f.empty()) {
        *forceBold = f == "system";
        return "DejaVu Sans";
    }
    return {};
}

// Returns the cached instance for a logical font, creating it on first request. Weight 600 or more
// counts as bold, and a zero height becomes 16. When nothing opens, the instance still gets
// proportional metrics, so the result is never null.
FontInstance* ResolveFont(const LOGFONTW& lf) {
    Library& lib = library();
    std::u16string face;
    // lfFaceName need not be terminated; at most LF_FACESIZE characters are read.
    for (int i = 0; i < LF_FACESIZE && lf.lfFaceName[i]; ++i)
        face += lf.lfFaceName[i];
    bool forceBold = false;
    std::string family = SubstituteFace(face, &forceBold);
    if (family.empty()) family = Utf16ToUtf8(face);
    const bool bold = forceBold || lf.lfWeight >= 600;
    const bool italic = lf.lfItalic != 0;
    const int height = lf.lfHeight == 0 ? 16 : lf.lfHeight;
    auto key = std::make_tuple(family, height, bold ? 1 : 0, italic ? 1 : 0, lf.lfUnderline != 0,
                               lf.lfStrikeOut != 0);
    auto it = lib.instances.find(key);
    if (it != lib.instances.end()) return it->second.get();

    auto in = std::make_unique<Instance>();
    FontFile file = FindFile(family, bold, italic);
    // A family with no file at all is retried as the fallback family in the same style.
    if (file.path.empty()) file = FindFile("DejaVu Sans", bold, italic);
    if (lib.ft && !file.path.empty() && FT_New_Face(lib.ft, file.path.c_str(), file.index, &in->face) == 0) {
        in->hasFace = true;
        in->file = file.path;
        in->emboldenSynthetic = bold && !file.bold;
        in->slantSynthetic = italic && !file.italic;
        FillMetrics(in.get(), height);
        // The font is fixed pitch when the table or fontconfig marks it mono, or when FreeType
        // flags the face as fixed-width.
        in->metrics.fixedPitch = file.mono || FT_IS_FIXED_WIDTH(in->face);
    } else {
        in->face = nullptr;
        FontMetrics& m = in->metrics;
        m.height = std::abs(height);
        // Face-less metrics take the height by magnitude, with ascent at four fifths rounded. For
        // height 16: (64 + 2) / 5 = 13, descent 3, average width 8 and maximum width 16.
        m.ascent = (m.height * 4 + 2) / 5;
        m.descent = m.height - m.ascent;
        m.aveCharWidth = std::max(1, m.height / 2);
        m.maxCharWidth = m.height;
    }
    // slantSynthetic is set only when a face opened, so the face here is not null.
    if (in->slantSynthetic) {
        // A 16.16 fixed-point matrix with xx and yy at one and an xy term that shifts x in
        // proportion to y. It slants every glyph later loaded from this face.
        FT_Matrix shear{0x10000, 0x0366A, 0, 0x10000};
        FT_Set_Transform(in->face, &shear, nullptr);
    }
    FontInstance* result = in.get();
    lib.instances.emplace(key, std::move(in));
    return result;
}

// Returns the cached glyph for a code point, rendering it on first use as an 8-bit coverage
// bitmap. Failed loads and the glyphs of face-less instances are cached as well, so they are never
// retried.
const Glyph* GetGlyph(FontInstance* font, char32_t cp) {
    auto* in = static_cast<Instance*>(font);
    auto it = in->glyphs.find(cp);
    if (it != in->glyphs.end()) return it->second.get();
    auto g = std::make_unique<Glyph>();
    if (!in->face) {
        g->advance = in->metrics.aveCharWidth;
    } else if (FT_Load_Char(in->face, cp, FT_LOAD_DEFAULT | FT_LOAD_TARGET_LIGHT) == 0) {
        FT_GlyphSlot slot = in->face->glyph;
        if (in->emboldenSynthetic && slot->format == FT_GLYPH_FORMAT_OUTLINE) {
            // The strength is in 26.6 units: 3 per ppem, at least half a pixel. At 14 ppem that is
            // 42 units, about two thirds of a pixel. Only outline glyphs can be thickened.
            FT_Outline_Embolden(&slot->outline, std::max<FT_Pos>(32, in->face->size->metrics.y_ppem * 3));
        }
        // The advance is in 26.6; adding 32 before the shift rounds to the nearest pixel. For
        // example, 918 becomes 950 >> 6 = 14, plus one under synthetic bold.
        g->advance = static_cast<int>((slot->advance.x + 32) >> 6) + (in->emboldenSynthetic ? 1 : 0);
        // A failed render keeps the advance but leaves the bitmap empty.
        if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) == 0) {
            const FT_Bitmap& bm = slot->bitmap;
            g->left = slot->bitmap_left;
            g->top = slot->bitmap_top;
            g->width = static_cast<int>(bm.width);
            g->height = static_cast<int>(bm.rows);
            g->coverage.resize(static_cast<std::size_t>(g->width) * g->height);
            for (int y = 0; y < g->height; ++y) {
                // Rows are copied one by one because the bitmap pitch may exceed its width. The
                // coverage buffer is packed at width bytes per row.
                const unsigned char* row = bm.buffer + static_cast<std::ptrdiff_t>(y) * bm.pitch;
                std::copy(row, row + g->width,
                          g->coverage.begin() + static_cast<std::ptrdiff_t>(y) * g->width);
            }
        }
    }
    const Glyph* result = g.get();
    in->glyphs.emplace(cp, std::move(g));
    return result;
}

std::string FreeTypeVersion() {
    Library& lib = library();
    if (!lib.ft) return "none";
    FT_Int major = 0, minor = 0, patch = 0;
    FT_Library_Version(lib.ft, &major, &minor, &patch);
    return std::to_string(major) + "." + std::to_string(minor) + "." + std::to_string(patch);
}

// Paths are collected in a set, so each appears once, in sorted order, however many instances
// share it.
std::vector<std::string> FontFilesOpened() {
    std::set<std::string> files;
    for (const auto& [key, instance] : library().instances)
        if (instance->hasFace) files.insert(instance->file);
    return {files.begin(), files.end()};
}

}  // namespace platform::gdi
