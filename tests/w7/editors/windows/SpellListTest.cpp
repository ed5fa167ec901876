// The W6/W7 Spell List window on the demo games: its columns and rows, the rows of Random spells behind its
// check box, and what a double-click opens. The rows themselves are tested on the model
// (SpellListModelTest).

#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "browsers/windows/EditorOpeners.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/editors/windows/ItemEditorGame.h"
#include "ui/windows/ExtListCtrl.h"
#include "w7/editors/windows/DlgW7EditSpellAdv.h"
#include "w7/editors/windows/DlgW7ListSpells.h"
#include "w7/programs/W7GameTables.h"
#include "w7/programs/W7SpellEffect.h"

#include <gtest/gtest.h>
#include <wx/dataview.h>
#include <wx/display.h>

#include <chrono>
#include <iostream>

using item_editor_tests::ItemEditorGame;

namespace {

CDlgW7ListSpells* Open(ItemEditorGame& g) {
    auto* list = new CDlgW7ListSpells();
    list->SetSources(g.game.data.get(), &g.game.text);
    EXPECT_TRUE(list->CreateModeless());
    fixtures::PumpEvents(20);
    return list;
}

void DoubleClick(CExtListCtrl* list, int row) {
    for (int r = 0; r < list->GetItemCount(); ++r)
        list->DeselectItem(r);
    list->SelectItem(row);
    wxDataViewEvent activated(wxEVT_DATAVIEW_ITEM_ACTIVATED, list, list->GetSelection());
    list->GetEventHandler()->ProcessEvent(activated);
}

TEST(SpellList, ShowsEverySpellAndTheEffectsOfRandomSpellsOnRequest) {
    for (fixtures::DemoGame kind : {fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos}) {
        const bool w6 = kind == fixtures::DemoGame::W6;
        ItemEditorGame g(std::string("spell-list-window-") + fixtures::DemoGameFolderName(kind), kind);
        W7GameTables& tables = *g.Data().GetGameTables();
        W7SpellEffect random = *tables.GetSpellEffectRecord(10);
        random.kind = kEffectRandom;
        random.entries.assign(4, W7SpellEffect{});
        tables.SetSpellEffectRecord(10, random);

        CDlgW7ListSpells* dialog = Open(g);
        CExtListCtrl* list = dialog->GetList();
        EXPECT_EQ(list->GetListColumnCount(), w6 ? 23 : 24);
        const int spells = w6 ? 82 : 102;
        EXPECT_EQ(list->GetItemCount(), spells);
        EXPECT_NE(dialog->GetStatusText().find(std::to_wstring(spells)), std::wstring::npos);
        const auto start = std::chrono::steady_clock::now();
        ASSERT_TRUE(fixtures::Click(dialog, CDlgW7ListSpells::kIdcShowRandomEffects));
        std::cout
            << "the spell list with its random effect rows took "
            << std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count()
            << " ms\n";
        EXPECT_EQ(list->GetItemCount(), spells + 4);
        std::cout << "screenshot: "
                  << fixtures::SaveScreenshot(dialog, w6 ? "spell-list-w6" : "spell-list-w7") << "\n";

        // Without a spell editor a double-click says so; with one it opens on the row's spell.
        DoubleClick(list, 3);
        EXPECT_EQ(dialog->GetStatusText(), L"These records have no editor in this version yet.");
        std::vector<int> opened;
        g.Data().Services().editorOpeners[kEntitySpell] = [&](int spell, wxWindow*, int, int) {
            opened.push_back(spell);
        };
        DoubleClick(list, list->FindItemByData(10 << 16));
        EXPECT_EQ(opened, std::vector<int>{10});

        // A random effect's row opens the random effect dialog on it: Cancel keeps the tables, OK stores
        // the spell's effect with the changed possible effect.
        const int row = list->FindItemByData(10 << 16 | 3);
        ASSERT_GE(row, 0) << "the third random effect of spell 10";
        bool ok = false;
        g.Data().Services().testAnswers.randomEffectDialog = [&](wxWindow*, W7SpellEffect& effect) {
            effect.kind = kEffectHarmful;
            effect.damageCount = 3;
            effect.damageSides = 6;
            return ok;
        };
        DoubleClick(list, row);
        EXPECT_TRUE(*tables.GetSpellEffectRecord(10) == random);
        ok = true;
        DoubleClick(list, list->FindItemByData(10 << 16 | 3));
        g.Data().Services().testAnswers.randomEffectDialog = {};
        g.Data().Services().editorOpeners.erase(kEntitySpell);
        EXPECT_EQ(opened, std::vector<int>{10}) << "no spell editor for a random effect";
        EXPECT_EQ(tables.GetSpellEffectRecord(10)->entries[2].damageSides, 6);
        const int changed = list->FindItemByData(10 << 16 | 3);
        ASSERT_GE(changed, 0);
        std::wstring cells;
        for (int c = 0; c < list->GetListColumnCount(); ++c)
            cells += list->GetItemText(changed, c) + L"|";
        EXPECT_NE(cells.find(L"|Harmful|"), std::wstring::npos)
            << "the row shows the stored effect: " << std::string(cells.begin(), cells.end());
        dialog->DestroyWindow();
        fixtures::PumpEvents(20);
    }
}

TEST(SpellListOn1366, FitsTheScreen) {
    ItemEditorGame g("spell-list-1366", fixtures::DemoGame::W7Gold);
    CDlgW7ListSpells* dialog = Open(g);
    fixtures::PumpEvents(200);
    const wxRect screen = wxDisplay(0u).GetClientArea();
    const wxRect rect = dialog->GetScreenRect();
    std::cout << "screenshot: " << fixtures::SaveScreenshot(dialog, "spell-list-1366x768") << "\n";
    EXPECT_TRUE(screen.Contains(rect)) << rect.x << "," << rect.y << " " << rect.width << "x" << rect.height;
    EXPECT_EQ(dialog->GetList()->GetItemCount(), 102);
    // Each column shows its whole title, drawn in the header's bold font ("level" and "mana" were cut).
    CExtListCtrl* list = dialog->GetList();
    const wxFont bold = list->GetFont().Bold();
    for (int c = 0; c < list->GetListColumnCount(); ++c) {
        const wxString title = list->GetColumn(unsigned(c))->GetTitle();
        int w = 0, h = 0;
        list->GetTextExtent(title, &w, &h, nullptr, nullptr, &bold);
        EXPECT_GE(list->GetColumnWidth(c), w + 16) << title.ToStdString();
    }
    // Every demo spell has one of the four targets, and the Gold release shows it as the DOS one does.
    for (int row = 0; row < dialog->GetList()->GetItemCount(); ++row)
        EXPECT_FALSE(dialog->GetList()->GetItemText(row, 11).empty()) << "the target of row " << row;
    dialog->DestroyWindow();
    fixtures::PumpEvents(20);
}

} // namespace
