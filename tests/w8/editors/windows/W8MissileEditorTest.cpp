// The W8 missile editor window on the demo W8 game: the controls as the user changes them, the combat
// sound picked by name, the script's models with the flying one first, the usage rows, and Rename
// keeping the narrow name in step.

#include "app/W8CombatSounds.h"
#include "app/W8GameStore.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w8/editors/windows/W8EditorGame.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/editors/windows/DlgW8EditMissile.h"

#include <gtest/gtest.h>

#include <iostream>

namespace {

using Editor = CDlgW8EditMissile;
using namespace W8MissileLayout;
using fixtures::Click;
using fixtures::TextOf;

// Opens the missile editor on a record of the demo game and checks that each control ends up in
// the right field of the stored record. Run sets sources, pickers and record, opens the window
// modally, calls the script, then clears the modified mark and cancels, so only what the script
// applied remains. Pickers are lambdas that check the limits they are given and answer at once.
// Stored gives field access to a record in the store, and tests use it after the run.
struct MissileEditorGame : w8_editor_tests::W8EditorGame {
    explicit MissileEditorGame(const std::string& name) : W8EditorGame(name) {}

    void Run(int missile, Editor::Pickers pickers, const std::function<void(Editor&)>& script) {
        Editor editor;
        editor.SetSources(data.get(), &text);
        editor.SetPickers(std::move(pickers));
        editor.SetRecord(missile);
        editor.SetModalEditor(true);
        fixtures::RunModal(editor, [&]() {
            fixtures::PumpEvents(50);
            script(editor);
            editor.SetModified(false);
            Click(&editor, vl::kIdcCancel);
        });
    }
    RecordView Stored(int missile) { return RecordView(data->GetW8Store()->GetW8Missile(missile), kSize); }
};

TEST(W8MissileEditor, ControlsStoreTheirFieldsAndTheSoundIsPickedByName) {
    MissileEditorGame g("w8-missile-editor-controls");
    Editor::Pickers pickers;
    pickers.resource = [](wxWindow*, int kind, bool allowNone, std::wstring& name) {
        EXPECT_EQ(kind, 51);
        EXPECT_TRUE(allowNone);
        // Two entries of the sound table share this name. The picker hands back a name and not a
        // number, so the editor has to look it up again, and the stored value checked at the end
        // is 1 and not 25.
        name = GetW8CombatSound(25); // the same sound as entry 1
        return true;
    };
    pickers.real = [](wxWindow*, float& value, float low, float high) {
        EXPECT_FLOAT_EQ(low, 0.1f);
        EXPECT_FLOAT_EQ(high, 100.0f);
        value = 2.0f;
        return true;
    };
    pickers.effects = [](wxWindow*, std::array<std::uint8_t, kW8MissileEffectCount>& chances,
                         std::uint8_t& strength) {
        // Changes a single chance and the strength; the other chances stay as the editor passed
        // them in.
        chances[2] = 30;
        strength = 4;
        return true;
    };
    pickers.name = [](wxWindow*, std::wstring& name, int limit) {
        EXPECT_EQ(limit, kW8MissileNameLimit);
        name = L"Ember Dart";
        return true;
    };
    g.Run(0, pickers, [&](Editor& e) {
        EXPECT_EQ(TextOf(&e, Editor::kIdcScript), L"emberbolt");
        EXPECT_EQ(e.GetScriptModels().models, std::vector<std::string>{"emberbolt"});
        EXPECT_EQ(e.GetScriptModels().selected, 0);
        Click(&e, Editor::kIdcShowModel);
        ASSERT_TRUE(fixtures::Choose(&e, Editor::kIdcAttackMode, 3));
        ASSERT_TRUE(Click(&e, Editor::kIdcPassThrough));
        Click(&e, Editor::kIdcEditRadius);
        Click(&e, Editor::kIdcChangeEffects);
        Click(&e, Editor::kIdcPickSound);
        Click(&e, Editor::kIdcRename);
        // The box shows the radius with six decimals, so the picked 2.0 appears as 2.000000.
        EXPECT_EQ(TextOf(&e, Editor::kIdcRadius), L"2.000000");
        // The demo's second item (a thrown weapon) and second spell launch this missile.
        std::vector<std::pair<EntityKind, int>> rows;
        for (const Editor::UsageRow& row : e.GetUsageRows())
            rows.push_back({row.kind, row.index});
        // Indexes count from 0, so the second item and the second spell both have index 1. The
        // order counts too: items are listed before spells.
        EXPECT_EQ(rows, (std::vector<std::pair<EntityKind, int>>{{kEntityItem, 1}, {kEntitySpell, 1}}));
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "w8-missile-editor") << "\n";
        // Writes the edits to the store; without it Run would drop them on closing. The selector
        // must take over the new name as well.
        Click(&e, Editor::kIdcApply);
        EXPECT_EQ(TextOf(&e, Editor::kIdcSelector), L"Ember Dart");
    });
    // Read after the window has closed, so these checks see what was applied and not what the
    // controls showed.
    RecordView missile = g.Stored(0);
    EXPECT_EQ(missile.GetInt(kAttackMode), 3);
    EXPECT_EQ(missile.GetInt(kPassThroughCreatures), 1);
    EXPECT_FLOAT_EQ(missile.GetFloat(kRadius), 2.0f);
    // The same position that the effects picker changed, which shows that the chance was not
    // stored under a neighbouring effect.
    EXPECT_EQ(missile.GetInt(kAttackEffects, 2), 30);
    EXPECT_EQ(missile.GetInt(kEffectStrength), 4);
    EXPECT_EQ(missile.GetInt(kCombatSound), 1);
    // Rename sets the wide name, and the narrow copy in the record has to follow it.
    EXPECT_EQ(missile.GetNarrow(kNarrowName), "Ember Dart");
}

TEST(W8MissileEditor, UsageRowsShowTheirKindsPicture) {
    MissileEditorGame g("w8-missile-editor-pictures");
    g.Run(0, {}, [&](Editor& e) {
        EXPECT_FALSE(e.GetIcons().IsEmpty());
        auto* usage = fixtures::FindControl<CExtListCtrl>(&e, Editor::kIdcUsage);
        ASSERT_TRUE(usage && usage->GetImageList());
        // An empty list would let the loop below pass without checking a row.
        ASSERT_GT(usage->GetItemCount(), 0);
        // Only asks that each row has a picture, meaning an index of 0 or more, not which one it
        // is.
        for (int row = 0; row < usage->GetItemCount(); ++row)
            EXPECT_GE(usage->GetItemImage(row), 0) << row;
    });
}

} // namespace
