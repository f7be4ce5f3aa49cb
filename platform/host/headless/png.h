// PNG files of presented pixels: the headless host's frame dump and the
// reference screens the tests compare with. Writes 8-bit RGB pictures
// (colour type 2, not interlaced) compressed with zlib; reads every 8-bit
// RGB or RGBA picture that is not interlaced, which covers what this writer
// and the usual image tools make of a screenshot. Nothing else (palettes,
// grey, 16-bit samples, interlacing) is read: those give an error.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::headless {

// A picture as 0x00RRGGBB pixels, row by row, top row first.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint32_t> pixels;

    std::uint32_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// The bytes of a PNG file of `width` x `height` pixels (0x00RRGGBB, row by
// row); empty when the size is not positive.
std::vector<std::uint8_t> EncodePng(const std::uint32_t* pixels, int width, int height);

// The picture in the bytes of a PNG file. False, with `error` saying why,
// for anything that is not a complete, intact PNG of a kind it reads.
bool DecodePng(const std::vector<std::uint8_t>& file, Picture* picture, std::string* error);

// EncodePng to a file, and DecodePng from one; false when the file cannot
// be written or read (`error` says why).
bool WritePngFile(const std::string& path, const std::uint32_t* pixels, int width, int height,
                  std::string* error = nullptr);
bool ReadPngFile(const std::string& path, Picture* picture, std::string* error);

}  // namespace platform::headless
