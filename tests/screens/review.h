// Reviewed reference screens: comparing a render with its reference pixel
// for pixel, the picture that shows where they differ, and the record of
// what rendered the references (the FreeType version and the font files),
// so that a difference caused by another renderer says so.
#pragma once

#include <string>
#include <vector>

#include "platform/host/headless/png.h"

namespace screens {

using platform::headless::Picture;

// Where two pictures of one screen differ.
struct Difference {
    bool sizeDiffers = false;
    long pixels = 0;             // differing pixels (when the sizes agree)
    int left = 0, top = 0;       // the smallest box holding them,
    int right = 0, bottom = 0;   // right and bottom exclusive
    int firstX = 0, firstY = 0;  // the first in reading order
    bool Same() const { return !sizeDiffers && pixels == 0; }
    std::string Describe(const Picture& reference, const Picture& render) const;
};

Difference Compare(const Picture& reference, const Picture& render);

// The reference faded to a third of its contrast with every differing pixel
// in full red and a red frame around them all, for a person to find the
// change at a glance. Pictures of
// different sizes give the render itself.
Picture DifferencePicture(const Picture& reference, const Picture& render);

// What renders text on this machine: one line per part ("freetype 2.12.1",
// then "font <path> <bytes> bytes crc32 <hex> <package> <version>" for each
// font file opened), in a fixed order. Call it after rendering, when every
// font the screens use has been opened.
std::vector<std::string> CurrentRenderer();

// The file kept beside the references, and its lines read back (comments
// and blank lines skipped).
std::string FormatRenderer(const std::vector<std::string>& lines);
std::vector<std::string> ParseRenderer(const std::string& text);

// How two renderers differ, a line for each part that changed ("the
// references used X", "this machine has Y"), each beginning with a line
// break; empty when they are the same.
std::string RendererChange(const std::vector<std::string>& reference, const std::vector<std::string>& here);

}  // namespace screens
