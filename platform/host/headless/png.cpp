// PNG writing and reading over zlib. See png.h.
#include "platform/host/headless/png.h"

#include <zlib.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>

namespace platform::headless {

namespace {

// The eight bytes every PNG file begins with; EncodePng writes them first and DecodePng rejects
// any file that does not start with them.
constexpr std::array<std::uint8_t, 8> kSignature = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
// The largest picture read: 2^26 pixels (a screen of 8192 x 8192), so a
// damaged header cannot make the reader ask for gigabytes.
constexpr std::uint64_t kMaxPixels = std::uint64_t{1} << 26;

// Appends v as four bytes, most significant first, the byte order PNG uses for lengths, sizes and
// CRCs: 0x0000010A gives 00 00 01 0A.
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<std::uint8_t>(v >> shift));
}

// Reads four bytes back in PutU32's order; the caller must make sure four bytes are there.
std::uint32_t GetU32(const std::uint8_t* p) {
    return (std::uint32_t{p[0]} << 24) | (std::uint32_t{p[1]} << 16) | (std::uint32_t{p[2]} << 8) | p[3];
}

// Appends one chunk: data length, four-letter type, data, then a CRC-32 over type and data only,
// which is why start is taken after the length is written. Empty data gives a 12-byte chunk, as
// IEND does.
void PutChunk(std::vector<std::uint8_t>& out, const char type[4], const std::vector<std::uint8_t>& data) {
    PutU32(out, static_cast<std::uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    PutU32(out,
           static_cast<std::uint32_t>(crc32(0, out.data() + start, static_cast<uInt>(out.size() - start))));
}

// Predicts a byte as whichever of left, above and above-left is nearest to a + b - c, preferring
// a, then b, on ties. Example: a 10, b 20, c 15 gives p 15 and distances 5, 5, 0, so c is chosen.
int Paeth(int a, int b, int c) {
    const int p = a + b - c, pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
    if (pa <= pb && pa <= pc) return a;
    return pb <= pc ? b : c;
}

// The filtered byte of filter `type` for raw byte x, with a the byte one
// pixel to the left, b the one above and c the one above-left.
std::uint8_t Filter(int type, int x, int a, int b, int c) {
    // Types 0 to 4 are none, sub, up, average and Paeth; any other type leaves the byte unchanged.
    // The subtraction wraps modulo 256: x 5 with a 10 under sub gives 251.
    switch (type) {
        case 1:
            return static_cast<std::uint8_t>(x - a);
        case 2:
            return static_cast<std::uint8_t>(x - b);
        case 3:
            return static_cast<std::uint8_t>(x - (a + b) / 2);
        case 4:
            return static_cast<std::uint8_t>(x - Paeth(a, b, c));
        default:
            return static_cast<std::uint8_t>(x);
    }
}

// Undoes Filter: the raw byte from the filtered one.
std::uint8_t Unfilter(int type, int f, int a, int b, int c) {
    // Adds back what Filter subtracted, wrapping the same way: 251 plus an a of 10 is 261, stored
    // as 5. It needs the same a, b and c that Filter saw, so they must be raw bytes, not filtered
    // ones.
    switch (type) {
        case 1:
            return static_cast<std::uint8_t>(f + a);
        case 2:
            return static_cast<std::uint8_t>(f + b);
        case 3:
            return static_cast<std::uint8_t>(f + (a + b) / 2);
        case 4:
            return static_cast<std::uint8_t>(f + Paeth(a, b, c));
        default:
            return static_cast<std::uint8_t>(f);
    }
}

// Sets the message only when the caller gave somewhere to put it, and returns false so each
// failure is a single return statement.
bool Fail(std::string* error, const std::string& why) {
    if (error) *error = why;
    return false;
}

}  // namespace

std::vector<std::uint8_t> EncodePng(const std::uint32_t* pixels, int width, int height) {
    // A null pointer or a size that is not positive gives empty bytes, which WritePngFile reports
    // as nothing to write.
    if (!pixels || width <= 0 || height <= 0) return {};
    // Three bytes per pixel for the RGB colour type written; each row in raw is one filter byte
    // and then stride bytes, so a width of 4 makes 13-byte rows.
    const std::size_t stride = static_cast<std::size_t>(width) * 3;
    // Each row takes the filter whose output has the smallest sum of
    // magnitudes, the usual guess at what deflate compresses best.
    std::vector<std::uint8_t> raw((stride + 1) * height), previous(stride, 0), row(stride), best(stride),
        trial(stride);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // The top byte of the pixel is dropped; only red, green and blue go into the file.
            const std::uint32_t p = pixels[static_cast<std::size_t>(y) * width + x];
            row[x * 3] = static_cast<std::uint8_t>(p >> 16);
            row[x * 3 + 1] = static_cast<std::uint8_t>(p >> 8);
            row[x * 3 + 2] = static_cast<std::uint8_t>(p);
        }
        // -1 marks that no filter has been tried yet for this row.
        long bestCost = -1;
        int bestType = 0;
        for (int type = 0; type <= 4; ++type) {
            long cost = 0;
            for (std::size_t i = 0; i < stride; ++i) {
                // Bytes left of the first pixel count as zero, as do the bytes above the top row,
                // since previous starts zeroed.
                const int a = i >= 3 ? row[i - 3] : 0, c = i >= 3 ? previous[i - 3] : 0;
                trial[i] = Filter(type, row[i], a, previous[i], c);
                // A filtered byte is read as signed, so 251 counts as -5 and costs 5: small steps
                // either way are cheap.
                cost += std::abs(static_cast<int>(static_cast<std::int8_t>(trial[i])));
            }
            // Strict less-than keeps the lower-numbered filter on a tie; swapping keeps the winner
            // in best without a copy, and the next try overwrites every byte of trial.
            if (bestCost < 0 || cost < bestCost) {
                bestCost = cost;
                bestType = type;
                best.swap(trial);
            }
        }
        std::uint8_t* out = raw.data() + (stride + 1) * y;
        out[0] = static_cast<std::uint8_t>(bestType);
        std::memcpy(out + 1, best.data(), stride);
        // The unfiltered row becomes the row above for the next one; row is refilled completely
        // before it is read again.
        previous.swap(row);
    }

    // compressBound is zlib's worst-case output size for the input, and compress2 then shrinks
    // packedSize to the bytes it used; 9 is zlib's highest compression level.
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<std::uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 9) != Z_OK)
        return {};
    packed.resize(packedSize);

    std::vector<std::uint8_t> header;
    PutU32(header, static_cast<std::uint32_t>(width));
    PutU32(header, static_cast<std::uint32_t>(height));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8 bits, RGB, deflate, filters per row, no interlace

    std::vector<std::uint8_t> file(kSignature.begin(), kSignature.end());
    PutChunk(file, "IHDR", header);
    PutChunk(file, "IDAT", packed);
    PutChunk(file, "IEND", {});
    return file;
}

bool DecodePng(const std::vector<std::uint8_t>& file, Picture* picture, std::string* error) {
    if (file.size() < kSignature.size() || !std::equal(kSignature.begin(), kSignature.end(), file.begin()))
        return Fail(error, "not a PNG file");
    std::size_t at = kSignature.size();
    std::uint32_t width = 0, height = 0;
    int channels = 0;
    std::vector<std::uint8_t> packed;
    bool ended = false;
    while (!ended) {
        // Checked before the length is used so the subtraction below cannot wrap: each chunk needs
        // at least its length, type and CRC, 12 bytes.
        if (file.size() - at < 12) return Fail(error, "the file ends inside a chunk");
        const std::uint32_t length = GetU32(&file[at]);
        if (length > file.size() - at - 12) return Fail(error, "the file ends inside a chunk");
        const std::uint8_t* type = &file[at + 4];
        const std::uint8_t* data = type + 4;
        // The CRC covers the type and the data, matching what PutChunk writes.
        if (crc32(0, type, length + 4) != GetU32(data + length))
            return Fail(error, "a chunk is damaged (CRC)");
        const std::string name(reinterpret_cast<const char*>(type), 4);
        if (name == "IHDR") {
            if (length != 13) return Fail(error, "the header chunk has the wrong length");
            width = GetU32(data);
            height = GetU32(data + 4);
            const int depth = data[8], colour = data[9];
            // The product is taken in 64 bits so that 65536 by 65536 (2^32) cannot wrap to
            // something small and slip under the 2^26 limit.
            if (width == 0 || height == 0 || std::uint64_t{width} * height > kMaxPixels)
                return Fail(error, "a picture size out of range");
            if (depth != 8 || (colour != 2 && colour != 6) || data[10] != 0 || data[11] != 0 || data[12] != 0)
                return Fail(error, "not an 8-bit RGB or RGBA picture without interlacing");
            channels = colour == 6 ? 4 : 3;
        } else if (name == "IDAT") {
            if (channels == 0) return Fail(error, "picture data before the header");
            // The data of several IDAT chunks is joined in order into one zlib stream.
            packed.insert(packed.end(), data, data + length);
        } else if (name == "IEND") {
            ended = true;
        } else if ((type[0] & 0x20) == 0) {
            return Fail(error, "a critical chunk this reader does not know: " + name);
        }
        // Bytes after IEND are never looked at.
        at += std::size_t{length} + 12;
    }
    if (channels == 0) return Fail(error, "no header chunk");

    const std::size_t stride = static_cast<std::size_t>(width) * channels;
    std::vector<std::uint8_t> raw((stride + 1) * height);
    uLongf rawSize = static_cast<uLongf>(raw.size());
    // The unpacked size must match exactly, so a short stream cannot leave rows unset and a long
    // one fails rather than being cut.
    if (uncompress(raw.data(), &rawSize, packed.data(), static_cast<uLong>(packed.size())) != Z_OK ||
        rawSize != raw.size())
        return Fail(error, "the picture data does not unpack to the picture's size");

    picture->width = static_cast<int>(width);
    picture->height = static_cast<int>(height);
    picture->pixels.assign(static_cast<std::size_t>(width) * height, 0);
    std::vector<std::uint8_t> previous(stride, 0), row(stride);
    for (std::uint32_t y = 0; y < height; ++y) {
        const std::uint8_t* in = raw.data() + (stride + 1) * y;
        const int type = in[0];
        // On this failure picture already holds the size and the rows decoded so far.
        if (type > 4) return Fail(error, "a row with an unknown filter");
        for (std::size_t i = 0; i < stride; ++i) {
            // The left and above-left bytes are one pixel back, so channels bytes back: 3 for RGB,
            // 4 for RGBA.
            const int a = i >= static_cast<std::size_t>(channels) ? row[i - channels] : 0;
            const int c = i >= static_cast<std::size_t>(channels) ? previous[i - channels] : 0;
            row[i] = Unfilter(type, in[1 + i], a, previous[i], c);
        }
        for (std::uint32_t x = 0; x < width; ++x) {
            const std::uint8_t* p = &row[static_cast<std::size_t>(x) * channels];
            // For RGBA the fourth byte is dropped; every pixel gets a zero top byte.
            picture->pixels[static_cast<std::size_t>(y) * width + x] =
                (std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2];
        }
        previous.swap(row);
    }
    return true;
}

bool WritePngFile(const std::string& path, const std::uint32_t* pixels, int width, int height,
                  std::string* error) {
    const std::vector<std::uint8_t> bytes = EncodePng(pixels, width, height);
    if (bytes.empty()) return Fail(error, "nothing to write");
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    // Checking after close catches a failure to open, to write or to flush.
    if (!out) return Fail(error, "cannot write " + path);
    return true;
}

bool ReadPngFile(const std::string& path, Picture* picture, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return Fail(error, "cannot read " + path);
    // The whole file is read into memory before decoding; the extra parentheses keep this a
    // variable rather than a function declaration.
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                                          std::istreambuf_iterator<char>());
    std::string why;
    // The path goes before the reason so the message names the file.
    if (!DecodePng(bytes, picture, &why)) return Fail(error, path + ": " + why);
    return true;
}

}  // namespace platform::headless
