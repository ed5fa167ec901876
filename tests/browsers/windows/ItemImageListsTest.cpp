// The store's item picture lists: built from the installed strip source, and alive for the windows that
// show them when the font is cut anew.

#include "browsers/windows/ItemImageLists.h"

#include "platform/windows/Bitmaps.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/ExtListCtrl.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/imaglist.h>

#include <functional>
#include <memory>

namespace {

// A strip of `count` plain icons, 8 x 8 pixels in list A and 16 x 16 in list B.
ItemIconStripSource PlainStrip(const int& count) {
    return [&count](int list, ItemIconStrip& strip) {
        if (count <= 0)
            return false;
        strip.iconWidth = strip.iconHeight = 8 * (list + 1);
        strip.pixels = vl::PixelBuffer(strip.iconWidth * count, strip.iconHeight, vl::Rgb{200, 10, 10});
        strip.mask = vl::Rgb{96, 96, 128};
        return true;
    };
}

} // namespace

// A list that shows the item pictures keeps its picture list when the font is cut anew (the item editor
// after an icon edit) or the game changes; the new pictures come from a new list.
TEST(ItemImageLists, ListsHandedOutOutliveARebuild) {
    struct Case {
        const char* name;
        int countAfter;
        std::function<void()> rebuild;
        int listedAfter; // images of the list handed out next; 0 for none
    };
    int count = 0;
    const Case cases[] = {
        {"font edited", 5, [] { UpdateItemImageLists(); }, 5},
        {"font unreadable", 0, [] { UpdateItemImageLists(); }, 0},
        {"other game", 4, [&count] { SetItemIconStripSource(PlainStrip(count)); }, 4},
        {"no game", 3, [] { SetItemIconStripSource(nullptr); }, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        count = 3;
        SetItemIconStripSource(PlainStrip(count));
        for (int size : {0, 1}) {
            CImageList* shown = GetItemImageList(size);
            ASSERT_NE(shown, nullptr);
            wxImageList* images = shown->Get();
            auto frame = std::make_unique<wxFrame>(nullptr, wxID_ANY, "pictures");
            auto* list = new CExtListCtrl(frame.get(), 1);
            list->InsertColumn(0, L"Item");
            list->SetImageList(images);
            list->InsertItem(0, L"Long Sword", 2);

            count = c.countAfter;
            c.rebuild();
            // The window still measures and draws with the list it was given.
            EXPECT_EQ(images->GetImageCount(), 3);
            EXPECT_EQ(images->GetSize(), wxSize(8 * (size + 1), 8 * (size + 1)));
            list->AutoSizeColumns();
            CImageList* next = GetItemImageList(size);
            EXPECT_EQ(next ? next->GetImageCount() : 0, c.listedAfter);
            count = 3;
            SetItemIconStripSource(PlainStrip(count));
        }
    }
    SetItemIconStripSource(nullptr);
}
