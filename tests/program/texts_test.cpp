// What a person reads in the whole program on the headless host: the
// caption boxes show their text in the main form's font at that font's own
// advances.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abacus/formmain.h"
#include "tests/program/program_run.h"
#include "tests/support/text_pictures.h"

using namespace programtest;
using testsupport::ClientPicture;
using testsupport::FontRuler;

namespace {

class Texts : public ProgramRun {};

constexpr int kEditMargin = 2;  // an edit box's text starts two pixels in, one down

// The main form selects its font into the caption boxes' DC when it chooses
// their colours; each box shows its text exactly as that font lays it out,
// and a click on the boundary between two letters puts the caret there.
TEST_F(Texts, CaptionsAreDrawnAndMeasuredInTheFormsFont) {
    HFONT formFont = form->font->GetHandle();
    const FontRuler ruler(formFont);
    const COLORREF back = 0xDCDCDC, ink = 0;  // the form's caption colours
    const std::u16string texts[] = {u"iiiiiiii", u"llllllll", u"mmmm WWWW", u"Centinaia illuminati",
                                    u"perch\u00e9 citt\u00e0 \u00e8 cos\u00ec, 5 \u20ac"};
    for (std::size_t k = 0; k < std::size(texts); ++k) {
        form->captionBoxes[k]->SetText(texts[k]);
        d.Pump();
        const testsupport::Picture shown = ClientPicture(d, form->captionBoxes[k]->hwnd);
        const RECT line{kEditMargin, 1, shown.width - kEditMargin, shown.height};
        const testsupport::Picture reference = testsupport::TextPicture(
            formFont, texts[k], shown.width, shown.height, kEditMargin, 1, back, ink, &line);
        EXPECT_EQ(testsupport::FirstDifference(shown, reference, line), "") << "caption " << k;
    }
    HWND box = form->captionBoxes[0]->hwnd;
    const int advance = ruler.Width(u"i");
    for (int k = 1; k < 8; ++k) {
        d.Advance(1000);  // no two clicks make a double click
        const POINT p = d.ScreenPoint(box, kEditMargin + k * advance, 10);
        d.Click(p.x, p.y);
        DWORD start = 0, end = 0;
        SendMessageW(box, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
        EXPECT_EQ(start, static_cast<DWORD>(k));
        EXPECT_EQ(end, static_cast<DWORD>(k));
    }
}

}  // namespace
