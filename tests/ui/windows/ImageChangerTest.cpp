// The image changer: a bitmap shown doubled and recoloured by the three sliders.

#include "tests/fixtures/ByteBuilder.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DlgImageChanger.h"
#include "ui/windows/ImageViewer.h"

#include <gtest/gtest.h>
#include <wx/image.h>
#include <wx/slider.h>

#include <algorithm>
#include <string>
#include <vector>

using fixtures::RunModal;
using fixtures::TextOf;

namespace {

// A picture whose pixel colours differ, each component 5 to 250, written as a ".bmp" file.
std::wstring WritePicture(const std::string& folder, const std::string& name, int width, int height) {
    // For the 100 by 80 picture red runs from 5 to 203, green from 5 to 242 and blue from 100 to
    // 149. With no component below 5 or above 250, a slider at 250 or -250 is enough to drive
    // every pixel to pure white or black.
    wxImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.SetRGB(x, y, static_cast<unsigned char>(5 + x * 2), static_cast<unsigned char>(5 + y * 3),
                         static_cast<unsigned char>(100 + x % 50));
    std::string path = folder + "/" + name;
    // BMP keeps the colours exactly, so the test can later reload the file and compare single
    // pixels.
    EXPECT_TRUE(image.SaveFile(wxString::FromUTF8(path), wxBITMAP_TYPE_BMP));
    return wxString::FromUTF8(path).ToStdWstring();
}

// Reads the bitmap the viewer holds, which is the picture after doubling and colour shifting, not
// the file's own pixels.
wxImage Shown(CDlgImageChanger& dialog) {
    return dialog.GetViewer()->GetBitmap().ConvertToImage();
}

bool AllPixels(const wxImage& image, unsigned char r, unsigned char g, unsigned char b) {
    for (int y = 0; y < image.GetHeight(); ++y)
        for (int x = 0; x < image.GetWidth(); ++x)
            if (image.GetRed(x, y) != r || image.GetGreen(x, y) != g || image.GetBlue(x, y) != b)
                return false;
    return true;
}

} // namespace

// One dialog goes through three opens: the first picture, the second picture and a cancelled
// chooser. Values are collected while the dialog runs modally and compared after it has closed.
TEST(ImageChanger, ShowsThePictureDoubledAndShiftsItsColours) {
    std::string folder = fixtures::MakeTempFolder("image-changer");
    std::wstring first = WritePicture(folder, "first.bmp", 100, 80);
    std::wstring second = WritePicture(folder, "second.bmp", 10, 10);
    std::vector<std::wstring> startFolders;
    CDlgImageChanger dialog;
    // The chooser answers by call number, counting the call just recorded: the first gets
    // first.bmp, the second second.bmp, and later ones an empty path, which means cancelled.
    dialog.SetFileChooser([&](wxWindow*, const std::wstring& start) {
        startFolders.push_back(start);
        return startFolders.size() == 1 ? first : startFolders.size() == 2 ? second : std::wstring();
    });

    wxSize shownSize, viewerClient;
    // The flags start at the opposite of what is expected, so a step that never ran cannot pass.
    bool doubled = false, white = false, black = false, restored = false;
    std::wstring redText, greenText, blueText, redAfterSecond;
    int redAfterSecondSlider = 1;
    RunModal(dialog, [&]() {
        fixtures::Click(&dialog, CDlgImageChanger::kIdcOpen);
        wxImage opened = Shown(dialog);
        shownSize = opened.GetSize();
        viewerClient = dialog.GetViewer()->GetClientSize();
        wxImage source(wxString(first), wxBITMAP_TYPE_BMP);
        // Source pixel (20, 10) fills columns 40 and 41 of rows 20 and 21. The three comparisons
        // each look at a different one of those four copies.
        doubled = opened.GetRed(41, 21) == source.GetRed(20, 10) &&
                  opened.GetGreen(40, 20) == source.GetGreen(20, 10) &&
                  opened.GetBlue(41, 20) == source.GetBlue(20, 10);

        for (int id : {CDlgImageChanger::kIdcRed, CDlgImageChanger::kIdcGreen, CDlgImageChanger::kIdcBlue})
            dialog.MoveSlider(id, 250);
        white = AllPixels(Shown(dialog), 255, 255, 255);
        for (int id : {CDlgImageChanger::kIdcRed, CDlgImageChanger::kIdcGreen, CDlgImageChanger::kIdcBlue})
            dialog.MoveSlider(id, -250);
        // The largest component is 242, and 242 - 250 is below 0, so it must clamp to 0 rather
        // than wrap round to a bright value.
        black = AllPixels(Shown(dialog), 0, 0, 0);
        redText = TextOf(&dialog, CDlgImageChanger::kIdcRedValue);
        for (int id : {CDlgImageChanger::kIdcRed, CDlgImageChanger::kIdcGreen, CDlgImageChanger::kIdcBlue})
            dialog.MoveSlider(id, 0);
        wxImage back = Shown(dialog);
        // White and black have lost all detail, so getting the picture back shows that each shift
        // starts from the kept original and not from the last result. The sizes are compared first
        // because the byte count, 200 * 160 pixels of 3 bytes, holds only for that size.
        restored = back.GetSize() == opened.GetSize() &&
                   std::equal(back.GetData(), back.GetData() + 200 * 160 * 3, opened.GetData());
        dialog.MoveSlider(CDlgImageChanger::kIdcGreen, -30);
        greenText = TextOf(&dialog, CDlgImageChanger::kIdcGreenValue);

        // The second file starts in the first one's folder, with the sliders back at 0; the value fields
        // keep their numbers until a slider moves.
        dialog.MoveSlider(CDlgImageChanger::kIdcRed, 17);
        fixtures::Click(&dialog, CDlgImageChanger::kIdcOpen);
        // The field still says 17 while the slider is already back at 0; both are read here
        // because opening a file resets only the slider.
        redAfterSecond = TextOf(&dialog, CDlgImageChanger::kIdcRedValue);
        redAfterSecondSlider =
            dynamic_cast<wxSlider*>(dialog.FindWindow(CDlgImageChanger::kIdcRed))->GetValue();
        // Blue was last moved to 0 in the restoring loop, so its field reads 0 whatever the second
        // open does.
        blueText = TextOf(&dialog, CDlgImageChanger::kIdcBlueValue);
        fixtures::Click(&dialog, CDlgImageChanger::kIdcOpen); // cancelled: the picture stays
        fixtures::PressKey(&dialog, WXK_ESCAPE);
        // The modal loop has to end even if Escape did not close the dialog.
        if (!dialog.HasEnded())
            dialog.EndDialog(vl::kIdcCancel);
    });
    EXPECT_EQ(shownSize, wxSize(200, 160));
    EXPECT_GE(viewerClient.x, 200);
    EXPECT_GE(viewerClient.y, 160);
    EXPECT_TRUE(doubled);
    EXPECT_TRUE(white);
    EXPECT_TRUE(black);
    EXPECT_EQ(redText, L"-250");
    EXPECT_TRUE(restored);
    EXPECT_EQ(greenText, L"-30");
    EXPECT_EQ(redAfterSecond, L"17");
    EXPECT_EQ(redAfterSecondSlider, 0);
    EXPECT_EQ(blueText, L"0");
    ASSERT_EQ(startFolders.size(), 3u);
    // Nothing had been opened at the first call, so there was no folder to start in.
    EXPECT_EQ(startFolders[0], L"");
    EXPECT_EQ(startFolders[1], wxString::FromUTF8(folder).ToStdWstring());
    // The 10 by 10 second picture doubled; the cancelled third open has not replaced it.
    EXPECT_EQ(Shown(dialog).GetSize(), wxSize(20, 20));

    // A file that is no bitmap leaves the viewer empty.
    std::string bogus = folder + "/bogus.bmp";
    // Four bytes are too short for a bitmap header, so loading has to fail.
    fixtures::WriteFile(bogus, std::vector<std::uint8_t>{'n', 'o', 'p', 'e'});
    CDlgImageChanger broken;
    bool opened = true, empty = false;
    RunModal(broken, [&]() {
        opened = broken.OpenPicture(wxString::FromUTF8(bogus).ToStdWstring());
        empty = !broken.GetViewer()->HasPicture();
        broken.EndDialog(vl::kIdcCancel);
    });
    EXPECT_FALSE(opened);
    EXPECT_TRUE(empty);
}
