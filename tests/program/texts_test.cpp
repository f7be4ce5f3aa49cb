// What a person reads in the whole program on the headless host: the
// caption boxes show their text in the main form's font at that font's own
// advances, and the About box's links and notice fit their boxes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "abacus/formmain.h"
#include "about/formabout.h"
#include "tests/support/program_run.h"
#include "tests/support/text_pictures.h"

using namespace programtest;
using testsupport::ClientPicture;
using testsupport::FontRuler;
using testsupport::RightmostInk;
using TQUtility::CellControl;
using TQUtility::FormAbout;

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

// Both links of the About box show their whole text: it ends where the
// same text drawn without a box ends, inside the link's box.
TEST_F(Texts, AboutLinksShowTheirWholeText) {
    ClickButton(form->infoButton);
    FormAbout* about = form->aboutForm;
    ASSERT_NE(about, nullptr);
    for (CellControl* link : {about->webLink, about->mailLink}) {
        const std::u16string text = link->GetText();
        const testsupport::Picture shown = ClientPicture(d, link->hwnd);
        const COLORREF back = shown.At(0, 0);
        HFONT font = link->font->GetHandle();
        const testsupport::Picture whole =
            testsupport::TextPicture(font, text, 400, shown.height, 0, 0, back, 0);
        EXPECT_LE(FontRuler(font).Width(text), shown.width) << std::string(text.begin(), text.end());
        EXPECT_LT(RightmostInk(whole, back), shown.width) << std::string(text.begin(), text.end());
        EXPECT_EQ(RightmostInk(shown, back), RightmostInk(whole, back))
            << std::string(text.begin(), text.end());
    }
    d.Key(VK_ESCAPE);
}

// The notice box scrolls sideways instead of wrapping, so every line of the
// notice, as its line breaks divide it, fits the box in the box's own font
// (the About box chooses no font for it), and no ink reaches the edge.
TEST_F(Texts, AboutNoticeLinesFitTheirBox) {
    ClickButton(form->infoButton);
    FormAbout* about = form->aboutForm;
    ASSERT_NE(about, nullptr);
    HWND box = about->noticeBox->hwnd;
    auto font = reinterpret_cast<HFONT>(SendMessageW(box, WM_GETFONT, 0, 0));
    if (font == nullptr) font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
    const FontRuler ruler(font);
    const testsupport::Picture shown = ClientPicture(d, box);
    const int room = shown.width - 2 * kEditMargin;
    const std::u16string notice = about->noticeBox->GetText();
    std::vector<std::u16string> lines;
    for (std::size_t start = 0;;) {
        const std::size_t brk = notice.find(u"\r\n", start);
        lines.push_back(notice.substr(start, brk == std::u16string::npos ? brk : brk - start));
        if (brk == std::u16string::npos) break;
        start = brk + 2;
    }
    EXPECT_GT(lines.size(), 2u);
    for (std::size_t k = 0; k < lines.size(); ++k)
        EXPECT_LE(ruler.Width(lines[k]), room) << "line " << k;
    EXPECT_LT(RightmostInk(shown, shown.At(0, 0)), shown.width - kEditMargin);
    EXPECT_LE(static_cast<int>(lines.size()) * ruler.Height(), shown.height) << "every line in view";
    d.Key(VK_ESCAPE);
}

}  // namespace
