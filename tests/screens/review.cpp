// Comparison of screens with their references, and the renderer record.
// See review.h.
#include "tests/screens/review.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>

#include "platform/gdi/fontface.h"

namespace screens {

// Only the sizes are read from the two pictures. The box is printed with inclusive corners, so one
// differing pixel at (33, 7) reads "in the box from (33, 7) to (33, 7)".
std::string Difference::Describe(const Picture& reference, const Picture& render) const {
    std::ostringstream s;
    if (sizeDiffers) {
        s << "the render is " << render.width << " x " << render.height << ", the reference "
          << reference.width << " x " << reference.height;
    } else {
        s << pixels << (pixels == 1 ? " pixel differs" : " pixels differ") << ", in the box from (" << left
          << ", " << top << ") to (" << right - 1 << ", " << bottom - 1 << "), the first at (" << firstX
          << ", " << firstY << ")";
    }
    return s.str();
}

// Rows are the outer loop, so the first difference found is the first in reading order. With
// pixels changed at (33, 7) and (2, 9) the result is 2 pixels, box left 2, top 7, right 34, bottom
// 10, first at (33, 7). Pictures of unequal size return at once with only sizeDiffers set.
Difference Compare(const Picture& reference, const Picture& render) {
    Difference d;
    if (reference.width != render.width || reference.height != render.height) {
        d.sizeDiffers = true;
        return d;
    }
    // left and top start past the last column and row so that std::min lowers them; right and
    // bottom start at 0 for std::max.
    d.left = reference.width;
    d.top = reference.height;
    for (int y = 0; y < reference.height; ++y)
        for (int x = 0; x < reference.width; ++x) {
            if (reference.At(x, y) == render.At(x, y)) continue;
            // Counts every difference but records the position only for the first.
            if (d.pixels++ == 0) d.firstX = x, d.firstY = y;
            d.left = std::min(d.left, x);
            d.top = std::min(d.top, y);
            d.right = std::max(d.right, x + 1);
            d.bottom = std::max(d.bottom, y + 1);
        }
    // With no difference the box becomes all zeros instead of keeping the starting width and
    // height.
    if (d.pixels == 0) d.left = d.top = 0;
    return d;
}

// Each channel c becomes (c + 510) / 3, two thirds of the way to white: 0 gives 170 and 255 stays
// 255. A pixel that differs is painted full red instead. Pictures of unequal size give back the
// render unchanged.
Picture DifferencePicture(const Picture& reference, const Picture& render) {
    if (reference.width != render.width || reference.height != render.height) return render;
    Picture out = reference;
    for (std::size_t i = 0; i < out.pixels.size(); ++i) {
        std::uint32_t faded = 0;
        for (int shift : {16, 8, 0}) {
            const std::uint32_t c = (reference.pixels[i] >> shift) & 0xFF;
            faded |= ((c + 2 * 0xFF) / 3) << shift;
        }
        out.pixels[i] = reference.pixels[i] != render.pixels[i] ? 0xFF0000 : faded;
    }
    // A frame a few pixels outside the differing box finds a single pixel.
    const Difference d = Compare(reference, render);
    if (d.pixels == 0) return out;
    // The frame lies four pixels outside the box; right and bottom are exclusive, hence +3. A
    // single pixel at (33, 7) in a 40 x 30 picture gives columns 29 and 37 and rows 3 and 11, each
    // clamped to the picture's edges.
    const int left = std::max(0, d.left - 4), top = std::max(0, d.top - 4);
    const int right = std::min(out.width - 1, d.right + 3), bottom = std::min(out.height - 1, d.bottom + 3);
    // The frame is drawn over whatever is there, faded or red.
    for (int x = left; x <= right; ++x)
        out.pixels[static_cast<std::size_t>(top) * out.width + x] =
            out.pixels[static_cast<std::size_t>(bottom) * out.width + x] = 0xFF0000;
    for (int y = top; y <= bottom; ++y)
        out.pixels[static_cast<std::size_t>(y) * out.width + left] =
            out.pixels[static_cast<std::size_t>(y) * out.width + right] = 0xFF0000;
    return out;
}

namespace {

// The first line a command prints, without its end; empty when it fails.
std::string FirstLineOf(const std::string& command) {
    // popen runs the command through the shell. Only the first 511 characters of the first line
    // are read, and the trailing line end is stripped afterwards.
    std::string line;
    if (std::FILE* p = popen(command.c_str(), "r")) {
        std::array<char, 512> buffer{};
        if (std::fgets(buffer.data(), buffer.size(), p)) line = buffer.data();
        pclose(p);
    }
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
        line.pop_back();
    return line;
}

// "<package> <version>" of the Debian package that installed `path`, or
// "package unknown" where there is none (another system, a font of one's own).
std::string PackageOf(const std::string& path) {
    // The path goes between single quotes on a shell command line, so a path holding a quote gets
    // no query. An empty path, from a library not found, gets none either.
    if (path.empty() || path.find('\'') != std::string::npos) return "package unknown";
    const std::string owner = FirstLineOf("dpkg-query -S '" + path + "' 2>/dev/null");
    // dpkg-query -S prints "package: path"; output without ": " is reported as package unknown.
    const std::size_t colon = owner.find(": ");
    if (colon == std::string::npos) return "package unknown";
    const std::string package = owner.substr(0, colon);
    // A package whose version query prints nothing is still named, with "unknown" for the version.
    const std::string version = FirstLineOf("dpkg-query -W -f '${Version}\\n' '" + package + "' 2>/dev/null");
    return package + " " + (version.empty() ? "unknown" : version);
}

// The file of a shared library this process has loaded, by the start of its
// name; empty when none is.
std::string LoadedLibrary(const std::string& name) {
    // Each line of /proc/self/maps ends in the mapped file's path. The name after the last '/' is
    // matched by prefix, so "libfreetype.so" finds "libfreetype.so.6", and the path from the first
    // '/' is returned.
    std::ifstream maps("/proc/self/maps");
    for (std::string line; std::getline(maps, line);) {
        const std::size_t slash = line.rfind('/');
        if (slash != std::string::npos && line.compare(slash + 1, name.size(), name) == 0)
            return line.substr(line.find('/'));
    }
    return {};
}

// The key a line is matched by between two records: "freetype", or "font"
// with the file's path.
std::string KeyOf(const std::string& line) {
    // Only the first two words matter. "freetype 2.12.1 ..." keys as "freetype", so a new version
    // is a change of that line, while a font line keys by its path, so a new size, CRC or package
    // is a change of that font.
    std::istringstream in(line);
    std::string kind, name;
    in >> kind >> name;
    return kind == "font" ? kind + " " + name : kind;
}

}  // namespace

// Lines come in the order FontFilesOpened gives. Each font file is read whole and its CRC-32
// printed as eight lowercase hex digits; a file that cannot be read gives 0 bytes and crc32
// 00000000.
std::vector<std::string> CurrentRenderer() {
    std::vector<std::string> lines;
    lines.push_back("freetype " + platform::gdi::FreeTypeVersion() + " " +
                    PackageOf(LoadedLibrary("libfreetype.so")));
    for (const std::string& path : platform::gdi::FontFilesOpened()) {
        std::ifstream in(path, std::ios::binary);
        const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        const uLong crc =
            crc32(0, reinterpret_cast<const Bytef*>(bytes.data()), static_cast<uInt>(bytes.size()));
        char hex[16];
        std::snprintf(hex, sizeof hex, "%08lx", static_cast<unsigned long>(crc));
        lines.push_back("font " + path + " " + std::to_string(bytes.size()) + " bytes crc32 " + hex + " " +
                        PackageOf(path));
    }
    return lines;
}

std::string FormatRenderer(const std::vector<std::string>& lines) {
    // The header lines begin with '#', which ParseRenderer drops, so parsing the formatted text
    // gives the lines back, as long as none is empty or starts with '#'.
    std::string text =
        "# What rendered the reference screens beside this file: the FreeType library\n"
        "# and every font file the screens use (size, CRC-32 and Debian package).\n"
        "# Written by make screens; the same renderer draws the same pixels.\n";
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::vector<std::string> ParseRenderer(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        if (!line.empty() && line[0] != '#') lines.push_back(line);
    return lines;
}

// Both records are keyed by KeyOf, and a later line with the same key replaces an earlier one.
// Output follows key order, not line order: first each reference part missing here or changed,
// then each part found only here. In the review test, freetype 2.12.1 against 2.13.2 gives a
// changed pair, b.ttf gives "did not use it" and c.ttf gives "also used", while the unchanged
// a.ttf gives nothing.
std::string RendererChange(const std::vector<std::string>& reference, const std::vector<std::string>& here) {
    std::map<std::string, std::string> then, now;
    for (const std::string& line : reference)
        then[KeyOf(line)] = line;
    for (const std::string& line : here)
        now[KeyOf(line)] = line;
    std::string out;
    for (const auto& [key, line] : then) {
        auto it = now.find(key);
        if (it == now.end())
            out += "\n  the references used  " + line + "\n  these renders did not use it";
        else if (it->second != line)
            out += "\n  the references used  " + line + "\n  this machine has     " + it->second;
    }
    for (const auto& [key, line] : now)
        if (!then.count(key)) out += "\n  these renders also used " + line;
    return out;
}

}  // namespace screens
