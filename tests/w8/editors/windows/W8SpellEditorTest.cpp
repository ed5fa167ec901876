// The W8 spell editor window on the demo W8 game: the choices, boxes, spins and typed parameters as the
// user changes them, the duration warning at Apply, the projectile switch, the preview's model list, and
// the record commands with the spell picker.

#include "app/W8GameStore.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w8/editors/windows/W8EditorGame.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "w8/editors/windows/DlgW8EditSpell.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>

#include <iostream>

namespace {

using Editor = CDlgW8EditSpell;
using namespace W8SpellLayout;
using fixtures::Click;
using fixtures::MessageBoxScript;
using fixtures::TextOf;

// A missing box, or a control that is not a check box, also reads as unchecked.
bool Checked(wxWindow* dialog, int id) {
    auto* box = fixtures::FindControl<wxCheckBox>(dialog, id);
    return box && box->GetValue();
}

// Runs the spell editor modally on the demo game and gives a view on a stored spell. Whatever a
// script has not applied is dropped when Run cancels the editor.
struct SpellEditorGame : w8_editor_tests::W8EditorGame {
    explicit SpellEditorGame(const std::string& name) : W8EditorGame(name) {}

    void Run(int spell, Editor::Pickers pickers, const std::function<void(Editor&)>& script) {
        Editor editor;
        editor.SetSources(data.get(), &text);
        editor.SetPickers(std::move(pickers));
        editor.SetRecord(spell);
        editor.SetModalEditor(true);
        fixtures::RunModal(editor, [&]() {
            fixtures::PumpEvents(50);
            script(editor);
            // With the flag cleared, Cancel finds no changes to ask about, whatever the script
            // left unapplied.
            editor.SetModified(false);
            Click(&editor, vl::kIdcCancel);
        });
    }
    // Spell records all have the one length kSize, so no length is asked from the store. The view
    // reads the stored bytes, not the editor's working copy.
    RecordView Stored(int spell) { return RecordView(data->GetW8Store()->GetW8Spell(spell), kSize); }
};

TEST(W8SpellEditor, ControlsStoreTheirFieldsAndApplyWarnsAboutTheDurations) {
    SpellEditorGame g("w8-spell-editor-controls");
    Editor::Pickers pickers;
    // Used in click order: 25 goes to the base duration and 40 to the duration per level. The
    // shared pointer keeps one queue for all copies of the pickers.
    auto durations = std::make_shared<std::vector<int>>(std::vector<int>{25, 40});
    pickers.number = [durations](wxWindow*, int& value, int low, int high, unsigned) {
        EXPECT_EQ(low, 0);
        EXPECT_EQ(high, 64000);
        value = durations->front();
        durations->erase(durations->begin());
        return true;
    };
    g.Run(2, pickers, [&](Editor& e) {
        EXPECT_EQ(TextOf(&e, Editor::kIdcName), L"Stone Ward");
        // The position in the list is not the stored value: this entry is written as -1, while
        // target entry 10 below is stored as 10.
        ASSERT_TRUE(fixtures::Choose(&e, Editor::kIdcRange, kW8SpellSplashRingEntry));
        ASSERT_TRUE(fixtures::Choose(&e, Editor::kIdcTarget, 10));
        ASSERT_TRUE(Click(&e, Editor::kIdcPriest));
        ASSERT_TRUE(Click(&e, Editor::kIdcNeverCastByMonsters));
        e.Spin(Editor::kIdcManaCostSpin, 1);
        e.Spin(Editor::kIdcLevelSpin, 1);
        fixtures::TypeText(&e, Editor::kIdcBt156, L"300");
        EXPECT_EQ(TextOf(&e, Editor::kIdcBt156), L"255") << "the box shows the clamped value";
        // A value below zero stops at 0 instead of wrapping round to a large unsigned number.
        fixtures::TypeText(&e, Editor::kIdcUsh21C, L"-5");
        EXPECT_EQ(TextOf(&e, Editor::kIdcUsh21C), L"0");
        ASSERT_TRUE(Click(&e, Editor::kIdcEditBaseDuration));
        ASSERT_TRUE(Click(&e, Editor::kIdcEditDurationPerLevel));
        EXPECT_TRUE(e.IsModified());
        {
            // Made just before Apply, so the one box it counts belongs to Apply and not to an
            // earlier edit. The OK lets Apply go on, which the cleared modified flag confirms.
            MessageBoxScript boxes({vl::kIdOk});
            ASSERT_TRUE(Click(&e, Editor::kIdcApply));
            ASSERT_EQ(boxes.shown.size(), 1u) << "base 25 and 40 per level lie in different intervals";
        }
        EXPECT_FALSE(e.IsModified());
    });
    // Read after the editor has closed. Run drops unapplied edits, so these values can have come
    // only through Apply.
    RecordView spell = g.Stored(2);
    EXPECT_EQ(spell.GetInt(kRange), -1);
    EXPECT_EQ(spell.GetInt(kTarget), 10);
    EXPECT_EQ(spell.GetInt(kPriest), 1);
    EXPECT_EQ(spell.GetInt(kUsedByMonsters), 1) << "the box no longer says monsters never cast it";
    EXPECT_EQ(spell.GetInt(kManaCost), 13);
    EXPECT_EQ(spell.GetInt(kLevel), 4);
    EXPECT_EQ(spell.GetInt(kBt156), 255);
    EXPECT_EQ(spell.GetInt(kBaseDuration), 25);
    EXPECT_EQ(spell.GetInt(kDurationPerPowerLevel), 40);
}

TEST(W8SpellEditor, TheProjectileSwitchesTheMissileAndTheSoundKind) {
    SpellEditorGame g("w8-spell-editor-projectile");
    std::vector<int> soundKinds;
    Editor::Pickers pickers;
    pickers.resource = [&](wxWindow*, int kind, bool allowNone, std::wstring& name) {
        EXPECT_TRUE(allowNone);
        // Notes the kind of each request, so that the order can be checked after the run: 49 while
        // the spell has a projectile, 48 once it is switched off.
        soundKinds.push_back(kind);
        name = L"boom";
        return true;
    };
    g.Run(1, pickers, [&](Editor& e) {
        EXPECT_TRUE(Checked(&e, Editor::kIdcHasProjectile));
        EXPECT_EQ(TextOf(&e, Editor::kIdcMissileName), L"Ember Bolt {id 0}");
        EXPECT_TRUE(fixtures::FindControl<wxWindow>(&e, Editor::kIdcPickMissile)->IsEnabled());
        Click(&e, Editor::kIdcPickSound);
        Click(&e, Editor::kIdcHasProjectile);
        EXPECT_FALSE(fixtures::FindControl<wxWindow>(&e, Editor::kIdcPickMissile)->IsEnabled());
        Click(&e, Editor::kIdcPickSound);
        // Only the flag goes off. The missile number stays in the record although its picker is
        // disabled, so switching the projectile off loses no choice.
        EXPECT_EQ(e.GetController()->GetMissile(), 0) << "the missile is kept";
        EXPECT_FALSE(e.GetController()->IsOn(kHasProjectile));
    });
    EXPECT_EQ(soundKinds, (std::vector<int>{49, 48}));
}

TEST(W8SpellEditor, TheAppearanceScriptListsItsModelsAndTheRecordCommandsCopySpells) {
    SpellEditorGame g("w8-spell-editor-records");
    Editor::Pickers pickers;
    // Answers spell 0, the Cinder Touch, each time it is asked, so Recreate and Create New both
    // copy the same source.
    pickers.spell = [](wxWindow*, int& spell) {
        spell = 0;
        return true;
    };
    pickers.name = [](wxWindow*, std::wstring& name, int limit) {
        EXPECT_EQ(limit, kW8SpellNameLimit);
        name = L"Cinder Kiss";
        return true;
    };
    g.Run(0, pickers, [&](Editor& e) {
        EXPECT_EQ(TextOf(&e, Editor::kIdcScript), L"cinder");
        // Asserted, not just expected, because the preview switched on below needs this model to
        // show.
        ASSERT_EQ(e.GetScriptModels().models, std::vector<std::string>{"cinder"});
        EXPECT_FALSE(Checked(&e, Editor::kIdcShowModel)) << "the preview starts empty";
        Click(&e, Editor::kIdcShowModel);
        std::cout << "screenshot: " << fixtures::SaveScreenshot(&e, "w8-spell-editor") << "\n";

        // Recreate copies the whole spell, name included, as an unapplied change.
        fixtures::Choose(&e, Editor::kIdcSelector, 2);
        Click(&e, Editor::kIdcRecreate);
        EXPECT_EQ(TextOf(&e, Editor::kIdcName), L"Cinder Touch");
        EXPECT_EQ(e.GetRecord(), 2);
        EXPECT_TRUE(e.IsModified());
        // Create New asks about the changes first (No drops them), copies and names the copy.
        MessageBoxScript boxes({vl::kIdNo});
        Click(&e, Editor::kIdcCreateNew);
        // The demo game has spells 0 to 2, so the new one becomes 3 and the store holds 4 after
        // Apply.
        EXPECT_EQ(e.GetRecord(), 3);
        EXPECT_EQ(TextOf(&e, Editor::kIdcName), L"Cinder Kiss");
        Click(&e, Editor::kIdcApply);
        // The selector takes the new name once Apply has written it.
        EXPECT_EQ(TextOf(&e, Editor::kIdcSelector), L"Cinder Kiss");
    });
    EXPECT_EQ(g.data->GetW8Store()->GetCount(W8Database::Spells), 4);
    // The text settings come from the store because the name is kept as encoded bytes and needs
    // them to be read.
    EXPECT_EQ(g.Stored(2).GetText(kName, g.data->GetW8Store()->Settings().text), L"Stone Ward");
}

TEST(W8SpellEditor, UsageRowsShowTheirKindsPicture) {
    SpellEditorGame g("w8-spell-editor-pictures");
    g.Run(0, {}, [&](Editor& e) {
        EXPECT_FALSE(e.GetIcons().IsEmpty());
        // The casts to int give both pairs the same type, which the braced list needs for the loop
        // to deduce it.
        for (auto [id, kind] : {std::pair{int(Editor::kIdcItems), kEntityItem},
                                std::pair{int(Editor::kIdcMonsters), kEntityMonster}}) {
            auto* list = fixtures::FindControl<CExtListCtrl>(&e, id);
            // The image list is checked first, since a row's image index means nothing without
            // one.
            ASSERT_TRUE(list && list->GetImageList()) << id;
            for (int row = 0; row < list->GetItemCount(); ++row)
                EXPECT_EQ(list->GetItemImage(row), GetEntityKindIconIndex(kind)) << id << " " << row;
        }
    });
}

} // namespace
