// The text picker as the record editors run it: choosing a string, None, Cancel, the code bounds, and a
// database of game-internal texts only.

#include "app/W7TextStore.h"
#include "media/Palette.h"
#include "tests/fixtures/W7MediaFixtures.h"
#include "tests/fixtures/W7TextFixtures.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ImageViewer.h"
#include "w7/editors/windows/DlgW7SelectText.h"
#include "w7/editors/windows/W7W6TextTreeCtrl.h"
#include "w7/media/TextFontLoader.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>

using fixtures::Click;
using fixtures::TextOf;

namespace {

// Turns plain strings into a loaded text store. One Huffman tree is built from the strings of all
// the texts, the database is encoded with that tree, and the store takes first the database and
// then the tree's header as its code table. The tree and the table must come from the same
// strings, or the texts would not decode.
struct Texts {
    fixtures::HuffmanTree huffman;
    CW7TextStore store;
    explicit Texts(std::vector<fixtures::FixtureText> texts) {
        std::vector<std::string> all;
        for (auto& t : texts)
            all.insert(all.end(), t.strings.begin(), t.strings.end());
        huffman = fixtures::BuildHuffmanTreeFor(all);
        auto db = fixtures::BuildMessageDatabase(texts, false, &huffman);
        std::wstring error;
        // Google Test's ASSERT macros return from the function and cannot be used in a
        // constructor, so a failed load is reported here and the test goes on.
        EXPECT_TRUE(store.Load(GameKind::W7Dos, db.header, db.strings, error)) << error;
        EXPECT_TRUE(store.LoadCodeTable(huffman.MiscHeader(), error)) << error;
    }
};

// Each string of a text has its own code, counted up from the text's first one: 1300 is "Hello
// there", 1301 "Second line" and 1302 "Third".
const std::vector<fixtures::FixtureText> kTexts = {{1000, {"Intern one", "Intern two"}},
                                                   {1300, {"Hello there", "Second line", "Third"}},
                                                   {1650, {"Far words"}},
                                                   {2070, {"Last"}}};

// Runs the picker for a field; the script runs inside it.
bool Pick(Texts& texts, std::uint16_t& field, bool showInternal, std::uint16_t from, std::uint16_t to,
          std::function<void(CDlgW7SelectText&)> script) {
    CDlgW7SelectText dialog;
    dialog.SetTextStore(&texts.store, 0);
    dialog.SetOptions(field, false, showInternal, from, to);
    int result = fixtures::RunModal(dialog, [&]() { script(dialog); });
    // The field is written after OK and left alone otherwise. None must end the dialog with the OK
    // result too, since its code 0 has to reach the field.
    if (result != vl::kIdcOk)
        return false;
    field = std::uint16_t(dialog.GetSelectedCode());
    return true;
}

} // namespace

TEST(SelectTextDialog, SelectNoneAndCancelSetTheFieldAsChosen) {
    Texts texts(kTexts);
    // The game font of the demo media, for the preview.
    const std::string media = fixtures::MakeTempFolder("select-text-font");
    fixtures::WriteW7DemoMedia(media, false);
    std::vector<Colour> colours;
    // Red counts up through all 256 entries, so no two colours are equal; entry 10, for example,
    // is (10, 245, 5).
    for (int i = 0; i < 256; ++i)
        colours.push_back(MakeColour(i, 255 - i, i / 2));
    W7TextFont font;
    ASSERT_TRUE(
        BuildTextFont(GameKind::W7Dos, fixtures::ReadFile(media + "/vbfont2.vga"), Palette(colours), font));
    // The preview needs this font: the other test loads none and expects no picture.
    texts.store.SetFont(font);

    // Starts on the second string of text 1300, to show that the picker opens on a string inside a
    // text and hands back that string's code, not 1300.
    std::uint16_t field = 1301;
    std::wstring shown;
    std::size_t roots = 0;
    bool previewed = false;
    EXPECT_TRUE(Pick(texts, field, false, 1000, 2000, [&](CDlgW7SelectText& d) {
        // The false keeps the count to direct children of the root, so the strings below a text
        // are not counted.
        roots = d.GetTree()->GetChildrenCount(d.GetTree()->GetRootItem(), false);
        shown = TextOf(&d, CDlgW7SelectText::kIdcText);
        previewed = d.GetPreview()->HasPicture();
        std::string shot = fixtures::SaveScreenshot(&d, "w7-select-text");
        std::cout << "screenshot: " << shot << "\n";
        Click(&d, vl::kIdcOk);
    }));
    EXPECT_EQ(roots, 2u);                   // 1000 is internal and hidden, 2070 above the bound
    EXPECT_EQ(shown, L"Second line Third"); // the string and the rest of its text
    EXPECT_TRUE(previewed);
    EXPECT_EQ(field, 1301);

    // Bounds of 0 and 0 do not limit the list. Text 1000 is still hidden as internal, so the first
    // child is 1300 and its next sibling is 1650.
    EXPECT_TRUE(Pick(texts, field, false, 0, 0, [&](CDlgW7SelectText& d) {
        CW7W6TextTreeCtrl* tree = d.GetTree();
        wxTreeItemIdValue cookie;
        wxTreeItemId first = tree->GetFirstChild(tree->GetRootItem(), cookie);
        tree->SelectItem(tree->GetNextSibling(first)); // 1650
        Click(&d, vl::kIdcOk);
    }));
    EXPECT_EQ(field, 1650);

    EXPECT_TRUE(
        Pick(texts, field, false, 0, 0, [&](CDlgW7SelectText& d) { Click(&d, CDlgW7SelectText::kIdcNone); }));
    EXPECT_EQ(field, 0);

    // None left 0 in the field, so a code is put back for Cancel to preserve.
    field = 1650;
    EXPECT_FALSE(Pick(texts, field, false, 0, 0, [&](CDlgW7SelectText& d) { Click(&d, vl::kIdcCancel); }));
    EXPECT_EQ(field, 1650);
}

TEST(SelectTextDialog, InternalOnlyDatabaseShowsItsTextsAndEmptyPickIsRefused) {
    Texts internal({{1000, {"Intern one"}}, {1100, {"Intern two"}}});
    std::uint16_t field = 0;
    bool checked = false;
    std::size_t roots = 0;
    // Internal texts are not asked for, but the database has no others, so the dialog ticks the
    // box itself and lists both. Field 0 matches no text, and OK without a selection by the user
    // yields the first one, 1000.
    EXPECT_TRUE(Pick(internal, field, false, 0, 0, [&](CDlgW7SelectText& d) {
        checked = fixtures::FindControl<wxCheckBox>(&d, CDlgW7SelectText::kIdcShowInternal)->GetValue();
        EXPECT_FALSE(d.GetPreview()->HasPicture()); // a database without its font shows no picture
        roots = d.GetTree()->GetChildrenCount(d.GetTree()->GetRootItem(), false);
        Click(&d, vl::kIdcOk);
    }));
    EXPECT_TRUE(checked);
    EXPECT_EQ(roots, 2u);
    EXPECT_EQ(field, 1000);

    // Bounds that leave no text: Select explains and keeps the picker open.
    Texts texts(kTexts);
    fixtures::MessageBoxScript boxes;
    field = 1300;
    // The lower bound 3000 lies above the highest code, 2070, and internal texts are allowed, so
    // the bounds alone empty the list. The upper bound 0 again means no limit.
    EXPECT_FALSE(Pick(texts, field, true, 3000, 0, [&](CDlgW7SelectText& d) {
        Click(&d, vl::kIdcOk);
        EXPECT_TRUE(d.IsRunningModal() && !d.HasEnded());
        Click(&d, vl::kIdcCancel);
    }));
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"No text selected. Please select a text.");
    EXPECT_EQ(field, 1300);
}
