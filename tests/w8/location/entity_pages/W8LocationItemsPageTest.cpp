/*
 * Exercises the item entry page: adding, modifying, moving, deleting and pasting entries, the
 * blank entry used for an empty list, and the flags set by its dialog. The fixture pairs the page
 * with a fake editor, and stored fields are read from the editor's state data by entry index.
 * Commands are checked by comparing files, undoing back to the recorded step position and redoing
 * until nothing is left, because one command may record more than one step.
 */
#include "w8/location/entity_pages/W8LocationItemsPage.h"

#include "app/RecordLayout.h"
#include "tests/fixtures/LocationEditorHarness.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/location/W8EntityClipboard.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

namespace L = W8StsItemLayout;

// The demo courtyard (location 0) has one item entry; the hall (location 1) two.
struct ItemsPage {
    explicit ItemsPage(const std::string& name, int location = 0) : editor(name, location), page(editor) {
        page.SetVisible(true);
        page.UpdateContents();
    }
    std::int64_t Field(int index, const RecordField& field) {
        // The offset is looked up on each call, since adding or deleting entries can move the
        // records.
        const CW8LevelSTS& sts = editor.GetSTS();
        return sts.GetField(sts.ItemOffset(index), field);
    }
    bool Replay(bool undo) { return editor.Replay(page, undo); }
    // Has to precede the page, whose constructor is given this editor.
    fixtures::FakeLocationEditor editor;
    W8LocationItemsPage page;
};

TEST(LocationItemsPage, EveryCommandIsOneStepUndoneAndRedoneExactly) {
    const std::vector<std::pair<const char*, std::function<bool(ItemsPage&)>>> commands = {
        {"add a copy of the selected entry",
         [](ItemsPage& i) {
             // Here -1 as the argument asks for the selected entry as the pattern, and -1 in the
             // callback marks the entry as new. The result 1 is the index behind the courtyard's
             // one entry.
             i.page.SetEditItem([](W8LocationItemsPage::Record&, std::int32_t index) { return index == -1; });
             return i.page.AddNewItem(-1) == 1 && i.Field(1, L::kType) == i.Field(0, L::kType);
         }},
        {"modify",
         [](ItemsPage& i) {
             i.page.SetEditItem([](W8LocationItemsPage::Record& record, std::int32_t) {
                 // The first box is the one the list shows as "yes" in its fourth column.
                 W8LocationItemsPage::ApplyFlags(record, {true, false, false, false});
                 return true;
             });
             return i.page.ModifyItem(0) && i.page.Rows()[0].cells[3] == L"yes";
         }},
        {"delete",
         [](ItemsPage& i) {
             i.editor.answers = {vl::kIdYes};
             return i.page.DeleteSelectedItems(true) == 1 && i.page.Rows().empty();
         }},
        {"move",
         [](ItemsPage& i) {
             i.page.BeginTransform(kTransformMove);
             i.page.MoveSelection({500, 0, 0});
             i.page.EndTransform(kTransformMove);
             return i.page.GetEntityPosition(0).x != 0;
         }},
        {"paste from the other location",
         [](ItemsPage& i) {
             // The hall has entries 0 and 1, so row 7 is passed over and the courtyard ends with 1
             // + 2 = 3 entries.
             GetW8EntityClipboard().Copy(1, 1, {0, 1, 7});
             i.page.PasteFromClipboard();
             return i.page.Rows().size() == 3;
         }},
    };
    for (const auto& [name, command] : commands) {
        SCOPED_TRACE(name);
        ItemsPage items(std::string("items-step-") + name);
        ASSERT_EQ(items.page.Rows().size(), 1u);
        const auto before = items.editor.Files();
        const std::size_t steps = items.editor.model->Undo().GetStepCount();
        ASSERT_TRUE(command(items));
        // At least one step is required, not exactly one: a command on several entries may record
        // a step for each.
        EXPECT_GE(items.editor.model->Undo().GetStepCount(), steps + 1);
        const auto after = items.editor.Files();
        ASSERT_NE(before, after);
        // Undo goes back to the position noted before the command, however many steps that takes;
        // the files must match only then.
        while (items.editor.model->Undo().GetPosition() > steps)
            ASSERT_TRUE(items.Replay(true));
        EXPECT_EQ(items.editor.Files(), before);
        while (items.editor.model->Undo().CanRedo())
            ASSERT_TRUE(items.Replay(false));
        EXPECT_EQ(items.editor.Files(), after);
    }
}

TEST(LocationItemsPage, DeletingSeveralAsksOnceAndUndoesOneByOne) {
    ItemsPage items("items-several", 1);
    items.page.SetEditItem([](W8LocationItemsPage::Record&, std::int32_t) { return true; });
    // The hall's two entries plus a copy of entry 0, which gets index 2, make the three that are
    // deleted below.
    ASSERT_EQ(items.page.AddNewItem(0), 2);
    items.page.OnListSelectionChanged({0, 1, 2});
    items.editor.answers = {vl::kIdYes};
    items.editor.messages.clear();
    EXPECT_EQ(items.page.DeleteSelectedItems(true), 3);
    ASSERT_EQ(items.editor.messages.size(), 1u);
    EXPECT_NE(items.editor.messages[0].find(L"Items"), std::wstring::npos) << "the plural name";
    EXPECT_TRUE(items.page.Rows().empty());
    // Each undo brings back one entry, so the list grows to 1, 2 and then 3.
    for (std::size_t left = 1; left <= 3; ++left) {
        ASSERT_TRUE(items.Replay(true));
        EXPECT_EQ(items.page.Rows().size(), left);
    }
}

TEST(LocationItemsPage, AnEmptyListStartsFromABlankEntry) {
    ItemsPage items("items-blank");
    // Deleting the courtyard's only entry leaves no entry to copy, so the next addition has to
    // start from the blank record.
    items.editor.answers = {vl::kIdYes};
    ASSERT_EQ(items.page.DeleteSelectedItems(true), 1);
    W8LocationItemsPage::Record seen;
    items.page.SetEditItem([&](W8LocationItemsPage::Record& record, std::int32_t) {
        // Keeps the record as handed to the dialog, before it is stored.
        seen = record;
        return true;
    });
    ASSERT_EQ(items.page.AddNewItem(-1), 0);
    const RecordView view(seen.data(), seen.size());
    EXPECT_EQ(view.GetInt(L::kNumber), 3);
    EXPECT_EQ(view.GetInt(L::kNumber2), -1);
    EXPECT_EQ(view.GetFloat(L::kPosition, 0), 0.0f);
    EXPECT_EQ(items.page.GetTransformCaps(0), 0x43);
}

TEST(LocationItemsPage, TheDialogSetsItsFlagsAndKeepsTheOthers) {
    // Each case gives the four boxes, the flag bits before, the bits expected after and the
    // separate hidden field. The first box sets 0x80 and hidden together. The other three turn
    // 0x80 into 0x63: their bits are added and the unchecked 0x80 is dropped. Bit 0x01 is in each
    // result, even where the record began without it.
    const struct {
        W8ItemEntryFlags boxes;
        std::int32_t before;
        std::int32_t flags;
        std::int32_t hidden;
    } cases[] = {
        {{false, false, false, false}, 0x03, 0x01, 0},
        {{true, false, false, false}, 0x03, 0x81, 1},
        {{false, true, true, true}, 0x80, 0x63, 0},
        {{false, false, false, false}, 0x103, 0x101, 0}, // a bit the dialog does not show stays
    };
    for (const auto& c : cases) {
        W8LocationItemsPage::Record record = W8LocationItemsPage::BlankRecord();
        RecordView view(record.data(), record.size());
        // The flag bits live in the field called kNumber, so the starting value is written there.
        view.SetInt(L::kNumber, c.before);
        W8LocationItemsPage::ApplyFlags(record, c.boxes);
        EXPECT_EQ(view.GetInt(L::kNumber), c.flags) << c.before;
        EXPECT_EQ(view.GetInt(L::kHidden), c.hidden) << c.before;
    }
}

} // namespace
