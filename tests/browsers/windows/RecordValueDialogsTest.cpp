// The record value dialogs (attack effects and modes, monster attacks and body parts), driven by
// control id as a user would, over the demo games.

#include "app/GameData.h"
#include "app/TextHelper.h"
#include "app/W7GameTexts.h"
#include "app/W7Records.h"
#include "app/W8Records.h"
#include "browsers/ItemAccessors.h"
#include "browsers/ItemTexts.h"
#include "browsers/MonsterRecords.h"
#include "browsers/RecordVocabulary.h"
#include "browsers/windows/DlgModifyAttackEffects.h"
#include "browsers/windows/DlgModifyItemAttackModfes.h"
#include "browsers/windows/DlgModifyMonsterAttackAction.h"
#include "browsers/windows/DlgModifyMonsterBodyPartsAC.h"
#include "browsers/windows/DlgModifyMonsterSpells.h"
#include "browsers/windows/GameIcons.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/Registry.h"
#include "tests/browsers/windows/OpenDemoGame.h"
#include "tests/fixtures/DemoGames.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageHolder.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <vector>

using dialog_tests::OpenGame;
using fixtures::Choose;
using fixtures::Click;
using fixtures::RunModal;
using fixtures::TextOf;
using fixtures::TypeText;

namespace {

// Lends the store a distinct small picture for every icon and notes which were asked for.
struct IconSource {
    std::vector<std::pair<int, int>> asked;
    explicit IconSource(CGameData& data) {
        data.Services().gameIcon = [this](int selector, int index) {
            asked.emplace_back(selector, index);
            return wxBitmap(16 + index, 16);
        };
    }
};

using Effects = CDlgModifyAttackEffects;

int EditOf(int row) {
    return Effects::Rows()[std::size_t(row)].edit;
}

} // namespace

TEST(AttackEffectsDialog, W7ItemShowsEightRowsRefusesNumbersOutsideTheRangeAndStoresAtLeastStrengthOne) {
    OpenGame game(fixtures::DemoGame::W7Dos);
    IconSource icons(*game.data);
    std::vector<std::uint8_t> effects = {10, 0, 20, 0, 0, 30, 0, 0};
    std::uint8_t strength = 7;
    Effects dialog;
    dialog.SetTextHelper(&game.text);
    dialog.SetData(effects.data(), &strength, nullptr, true);

    std::wstring label0, shownStrength, typedChance, typedStrength;
    bool row7Shown = false, row8Shown = true, kindShown = true, strengthEnabled = false;
    std::vector<bool> refusedStaysOpen;
    fixtures::MessageBoxScript boxes;
    int okTop = 0, row7Bottom = 0, dialogHeight = 0;
    EXPECT_EQ(RunModal(dialog,
                       [&]() {
                           label0 = TextOf(&dialog, Effects::Rows()[0].label);
                           shownStrength = TextOf(&dialog, Effects::kIdcStrength);
                           row7Shown = IsDlgItemVisible(&dialog, EditOf(7));
                           row8Shown = IsDlgItemVisible(&dialog, EditOf(8)) ||
                                       IsDlgItemVisible(&dialog, Effects::Rows()[15].icon);
                           kindShown = IsDlgItemVisible(&dialog, Effects::kIdcKind);
                           strengthEnabled = IsDlgItemEnabled(&dialog, Effects::kIdcStrength);
                           okTop = dialog.FindWindow(vl::kIdcOk)->GetPosition().y;
                           wxWindow* edit7 = dialog.FindWindow(EditOf(7));
                           row7Bottom = edit7->GetPosition().y + edit7->GetSize().y;
                           dialogHeight = dialog.GetSize().y;
                           TypeText(&dialog, EditOf(0), L"150");
                           typedChance = TextOf(&dialog, EditOf(0));
                           TypeText(&dialog, Effects::kIdcStrength, L"40"); // small strength: 25 at most
                           typedStrength = TextOf(&dialog, Effects::kIdcStrength);
                           Click(&dialog, vl::kIdcOk);
                           refusedStaysOpen.push_back(!dialog.HasEnded());
                           TypeText(&dialog, EditOf(0), L"100");
                           Click(&dialog, vl::kIdcOk);
                           refusedStaysOpen.push_back(!dialog.HasEnded());
                           TypeText(&dialog, Effects::kIdcStrength, L"0");
                           dialog.Spin(EditOf(1), -1); // already at the bottom
                           dialog.Spin(EditOf(3), 1);
                           Click(&dialog, vl::kIdcOk);
                       }),
              vl::kIdcOk);
    EXPECT_EQ(label0, game.text.GetWeaponEffectName(0) + L": ");
    EXPECT_NE(label0, L": ");
    EXPECT_EQ(shownStrength, L"7");
    EXPECT_TRUE(row7Shown);
    EXPECT_FALSE(row8Shown);
    EXPECT_FALSE(kindShown);
    EXPECT_TRUE(strengthEnabled);
    EXPECT_EQ(typedChance, L"150") << "the user's text is refused, not rewritten";
    EXPECT_EQ(typedStrength, L"40");
    EXPECT_EQ(refusedStaysOpen, (std::vector<bool>{true, true}));
    ASSERT_EQ(boxes.shown.size(), 2u);
    EXPECT_EQ(boxes.shown[0].text, L"\"150\" is not accepted: give a whole number from 0 to 100.");
    EXPECT_EQ(boxes.shown[1].text, L"\"40\" is not accepted: give a whole number from 0 to 25.");
    // The buttons sit right under the last shown row, not under the room of eight hidden ones.
    EXPECT_GE(okTop, row7Bottom);
    EXPECT_LT(okTop - row7Bottom, 80);
    EXPECT_EQ(effects, (std::vector<std::uint8_t>{100, 0, 20, 1, 0, 30, 0, 0}));
    EXPECT_EQ(strength, 1); // a strength of 0 would do nothing

    // Icons come from the double-size list, one per shown row.
    for (int row = 0; row < 8; ++row)
        EXPECT_NE(dialog.GetIconIndex(row), -1) << row;
    EXPECT_EQ(dialog.GetIconIndex(8), -1);
    ASSERT_FALSE(icons.asked.empty());
    for (const auto& [selector, index] : icons.asked)
        EXPECT_EQ(selector, 1) << index;

    // W8: sixteen rows, the dialog is taller and nothing is hidden.
    OpenGame w8(fixtures::DemoGame::W8);
    IconSource w8Icons(*w8.data);
    std::vector<std::uint8_t> w8Effects(16, 0);
    w8Effects[15] = 5;
    std::uint8_t w8Strength = 0;
    Effects w8Dialog;
    w8Dialog.SetTextHelper(&w8.text);
    w8Dialog.SetData(w8Effects.data(), &w8Strength, nullptr, false);
    bool row15Shown = false, w8KindShown = true, w8Refused = false;
    int w8Height = 0;
    RunModal(w8Dialog, [&]() {
        fixtures::SaveScreenshot(&w8Dialog, "attack-effects-w8");
        row15Shown = IsDlgItemVisible(&w8Dialog, EditOf(15));
        w8KindShown = IsDlgItemVisible(&w8Dialog, Effects::kIdcKind);
        w8Height = w8Dialog.GetSize().y;
        TypeText(&w8Dialog, EditOf(2), L"50");
        TypeText(&w8Dialog, Effects::kIdcStrength, L"300"); // full strength: 255 at most
        Click(&w8Dialog, vl::kIdcOk);
        w8Refused = !w8Dialog.HasEnded();
        TypeText(&w8Dialog, Effects::kIdcStrength, L"255");
        Click(&w8Dialog, vl::kIdcOk);
    });
    EXPECT_TRUE(w8Refused);
    ASSERT_EQ(boxes.shown.size(), 3u);
    EXPECT_EQ(boxes.shown[2].text, L"\"300\" is not accepted: give a whole number from 0 to 255.");
    EXPECT_TRUE(row15Shown);
    EXPECT_FALSE(w8KindShown);
    EXPECT_GT(w8Height, dialogHeight);
    EXPECT_EQ(w8Effects[2], 50);
    EXPECT_EQ(w8Effects[15], 5);
    EXPECT_EQ(w8Strength, 255);
    for (int row = 0; row < 16; ++row)
        EXPECT_EQ(w8Dialog.GetIconIndex(row), row);
    EXPECT_EQ(w8Icons.asked.back(), (std::pair<int, int>{0, 15}));
}

TEST(AttackEffectsDialog, ClearedStrengthEffectGreysTheStrengthAndKeepsItsByte) {
    OpenGame game(fixtures::DemoGame::W6);
    std::vector<std::uint8_t> effects = {0, 0, 40, 0, 0, 0, 0, 0};
    std::uint8_t strength = 9;
    Effects dialog;
    dialog.SetTextHelper(&game.text);
    dialog.SetData(effects.data(), &strength, nullptr, true);
    bool before = false, after = true;
    RunModal(dialog, [&]() {
        before = IsDlgItemEnabled(&dialog, Effects::kIdcStrength);
        TypeText(&dialog, EditOf(2), L"0");
        after = IsDlgItemEnabled(&dialog, Effects::kIdcStrength) ||
                IsDlgItemEnabled(&dialog, Effects::kIdcStrengthSpin);
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_TRUE(before);
    EXPECT_FALSE(after);
    EXPECT_EQ(effects[2], 0);
    EXPECT_EQ(strength, 9);

    // Cancel stores nothing.
    std::vector<std::uint8_t> kept = {1, 2, 3, 4, 5, 6, 7, 8};
    Effects cancelled;
    cancelled.SetTextHelper(&game.text);
    cancelled.SetData(kept.data(), &strength, nullptr, true);
    EXPECT_EQ(RunModal(cancelled,
                       [&]() {
                           TypeText(&cancelled, EditOf(0), L"99");
                           Click(&cancelled, vl::kIdcCancel);
                       }),
              vl::kIdcCancel);
    EXPECT_EQ(kept, (std::vector<std::uint8_t>{1, 2, 3, 4, 5, 6, 7, 8}));
}

TEST(AttackEffectsDialog, MonsterDrainKindChoosesItsPoolAndIcon) {
    OpenGame game(fixtures::DemoGame::W7Dos);
    IconSource icons(*game.data);
    std::vector<std::uint8_t> effects = {0, 0, 0, 0, 0, 25, 0, 0};
    std::uint8_t strength = 0, kind = Effects::kKindHitPoints;
    Effects dialog;
    dialog.SetTextHelper(&game.text);
    dialog.SetData(effects.data(), &strength, &kind, false);
    std::wstring first, second, opened;
    int openedIcon = -1, chosenIcon = -1;
    bool kindEnabled = false, kindEnabledAfterClear = true;
    RunModal(dialog, [&]() {
        first = GetComboItemText(&dialog, Effects::kIdcKind, 0);
        second = GetComboItemText(&dialog, Effects::kIdcKind, 1);
        opened = GetComboItemText(&dialog, Effects::kIdcKind, -1);
        kindEnabled = IsDlgItemEnabled(&dialog, Effects::kIdcKind);
        openedIcon = dialog.GetIconIndex(Effects::kKindRow);
        Choose(&dialog, Effects::kIdcKind, 0);
        chosenIcon = dialog.GetIconIndex(Effects::kKindRow);
        TypeText(&dialog, EditOf(5), L"0");
        kindEnabledAfterClear = IsDlgItemEnabled(&dialog, Effects::kIdcKind);
        TypeText(&dialog, EditOf(5), L"30");
        fixtures::SaveScreenshot(&dialog, "attack-effects-w7-monster");
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(first, game.text.GetWord(kWordStamina));
    EXPECT_EQ(second, game.text.GetWord(kWordHitPoints));
    EXPECT_EQ(opened, second);
    EXPECT_TRUE(kindEnabled);
    EXPECT_EQ(openedIcon, 13);
    EXPECT_EQ(chosenIcon, 14);
    EXPECT_FALSE(kindEnabledAfterClear);
    EXPECT_EQ(effects[5], 30);
    EXPECT_EQ(kind, Effects::kKindStamina);
    EXPECT_EQ(icons.asked.back(), (std::pair<int, int>{1, 14}));

    // A cleared drain effect leaves the kind byte as it was.
    std::uint8_t keptKind = Effects::kKindHitPoints;
    Effects cleared;
    cleared.SetTextHelper(&game.text);
    cleared.SetData(effects.data(), &strength, &keptKind, false);
    RunModal(cleared, [&]() {
        Choose(&cleared, Effects::kIdcKind, 0);
        TypeText(&cleared, EditOf(5), L"0");
        Click(&cleared, vl::kIdcOk);
    });
    EXPECT_EQ(keptKind, Effects::kKindHitPoints);
}

namespace {

// An item of the game with the given type and attack-mode mask.
std::vector<std::uint8_t> MakeItem(const OpenGame& game, int type, int mask) {
    std::vector<std::uint8_t> item(game.ItemSize(), 0);
    if (game.Game() == GameKind::W8) {
        item[62] = std::uint8_t(type);
        vl::StoreU16(item.data() + 78, std::uint16_t(mask));
    } else {
        W7RecordRef ref(item.data(), item.size(), game.data->GetW7Layout());
        ref.Set(W7Item::kType, type);
        ref.Set(W7Item::kAttackModes, mask);
    }
    return item;
}

int FirstType(GameKind game, bool weapon) {
    for (int type = 0; type < 256; ++type)
        if (IsItemWeaponType(game, type) == weapon)
            return type;
    return -1;
}

} // namespace

TEST(ItemAttackModesDialog, ChecksTheItemsModesAndWritesTheMaskAtTheGamesOffset) {
    struct Case {
        fixtures::DemoGame game;
        std::size_t offset;
    } cases[] = {{fixtures::DemoGame::W6, 72}, {fixtures::DemoGame::W7Dos, 70}, {fixtures::DemoGame::W8, 78}};
    for (const Case& c : cases) {
        OpenGame game(c.game);
        int weapon = FirstType(game.Game(), true);
        ASSERT_GE(weapon, 0);
        std::vector<std::uint8_t> item = MakeItem(game, weapon, 0b101);
        std::vector<std::uint8_t> before = item;
        CDlgModifyItemAttackModfes dialog;
        dialog.SetTextHelper(&game.text);
        dialog.SetGame(game.Game(), item.size());
        dialog.m_pItem = item.data();
        int rows = 0, openedMask = 0;
        std::wstring name1, openedText, changedText;
        bool enabled = false;
        RunModal(dialog, [&]() {
            CExtListCtrl* list = dialog.GetModeList();
            rows = list->GetItemCount();
            name1 = list->GetItemText(1, 0);
            fixtures::SaveScreenshot(&dialog, "item-attack-modes");
            enabled = IsDlgItemEnabled(&dialog, CDlgModifyItemAttackModfes::kIdcModes);
            openedMask = dialog.GetCheckedMask();
            openedText = TextOf(&dialog, CDlgModifyItemAttackModfes::kIdcModesText);
            list->ToggleCheck(0); // off
            list->ToggleCheck(1); // on
            changedText = TextOf(&dialog, CDlgModifyItemAttackModfes::kIdcModesText);
            Click(&dialog, vl::kIdcOk);
        });
        SCOPED_TRACE(fixtures::DemoGameFolderName(c.game));
        EXPECT_EQ(rows, 9);
        EXPECT_EQ(name1, game.text.GetAttackModeName(1));
        EXPECT_TRUE(enabled);
        EXPECT_EQ(openedMask, 0b101);
        EXPECT_EQ(openedText, GetItemAttackModesText(game.Game(), before.data()));
        std::vector<std::uint8_t> expected = before;
        vl::StoreU16(expected.data() + c.offset, 0b110);
        EXPECT_EQ(changedText, GetItemAttackModesText(game.Game(), expected.data()));
        EXPECT_NE(changedText, openedText);
        EXPECT_EQ(item, expected); // nothing else of the record changed
    }
}

TEST(ItemAttackModesDialog, NonWeaponsAreGreyedAndType3StartsWithMode8) {
    OpenGame game(fixtures::DemoGame::W7Dos);
    std::vector<std::uint8_t> armour = MakeItem(game, FirstType(game.Game(), false), 0);
    CDlgModifyItemAttackModfes greyed;
    greyed.SetTextHelper(&game.text);
    greyed.SetGame(game.Game(), armour.size());
    greyed.m_pItem = armour.data();
    bool enabled = true;
    RunModal(greyed, [&]() {
        enabled = IsDlgItemEnabled(&greyed, CDlgModifyItemAttackModfes::kIdcModes);
        Click(&greyed, vl::kIdcCancel);
    });
    EXPECT_FALSE(enabled);

    ASSERT_TRUE(IsItemWeaponType(game.Game(), 3));
    std::vector<std::uint8_t> weapon = MakeItem(game, 3, 0);
    std::vector<std::uint8_t> before = weapon;
    int checked = 0;
    for (int answer : {vl::kIdcCancel, vl::kIdcOk}) {
        CDlgModifyItemAttackModfes dialog;
        dialog.SetTextHelper(&game.text);
        dialog.SetGame(game.Game(), weapon.size());
        dialog.m_pItem = weapon.data();
        RunModal(dialog, [&]() {
            checked = dialog.GetCheckedMask();
            Click(&dialog, answer);
        });
        EXPECT_EQ(checked, 1 << 8);
        if (answer == vl::kIdcCancel) {
            EXPECT_EQ(weapon, before); // Cancel leaves the caller's item untouched
        }
    }
    EXPECT_EQ(GetItemAttackModes(game.Game(), weapon.data()), 1 << 8);

    // No item (or a record too short to hold the mask) opens an empty, greyed list and changes nothing.
    std::vector<std::uint8_t> tiny(8, 0x55);
    CDlgModifyItemAttackModfes empty;
    empty.SetTextHelper(&game.text);
    empty.SetGame(game.Game(), tiny.size());
    empty.m_pItem = tiny.data();
    int rows = -1;
    RunModal(empty, [&]() {
        rows = empty.GetModeList()->GetItemCount();
        Click(&empty, vl::kIdcOk);
    });
    EXPECT_EQ(rows, 0);
    EXPECT_EQ(tiny, std::vector<std::uint8_t>(8, 0x55));
}

namespace {

using BodyParts = CDlgModifyMonsterBodyPartsAC;

struct BodyPartsRun {
    std::vector<std::uint8_t> monster;
    int result = 0;
    std::vector<std::wstring> messages;
    std::vector<std::wstring> shownChances, shownArmor;
    std::wstring label0;
    wxColour negativeColour, positiveColour;
};

// Opens the dialog on a W7 monster, types chances and armour classes (empty texts are left alone),
// presses OK, then Cancel when it stayed open.
BodyPartsRun RunBodyParts(OpenGame& game, const std::vector<const wchar_t*>& chances,
                          const std::vector<const wchar_t*>& armor) {
    BodyPartsRun run;
    run.monster.assign(std::size_t(game.data->GetRecordSize(W7Table::Monsters)), 0);
    run.monster[214] = 2; // body type
    run.monster[197] = std::uint8_t(-3);
    fixtures::MessageBoxScript boxes;
    BodyParts dialog;
    dialog.SetTextHelper(&game.text);
    dialog.SetGame(game.Game(), run.monster.size());
    dialog.m_pMonster = run.monster.data();
    run.result = RunModal(dialog, [&]() {
        run.label0 = TextOf(&dialog, BodyParts::kLabelIds[0]);
        fixtures::SaveScreenshot(&dialog, "monster-body-parts");
        run.negativeColour = dialog.FindWindow(BodyParts::kArmorClassIds[0])->GetForegroundColour();
        for (std::size_t p = 0; p < chances.size(); ++p)
            TypeText(&dialog, BodyParts::kChanceIds[p], chances[p]);
        for (std::size_t p = 0; p < armor.size(); ++p)
            if (*armor[p])
                TypeText(&dialog, BodyParts::kArmorClassIds[p], armor[p]);
        run.positiveColour = dialog.FindWindow(BodyParts::kArmorClassIds[1])->GetForegroundColour();
        Click(&dialog, vl::kIdcOk);
        for (int p = 0; p < BodyParts::kPartCount; ++p) {
            run.shownChances.push_back(TextOf(&dialog, BodyParts::kChanceIds[p]));
            run.shownArmor.push_back(TextOf(&dialog, BodyParts::kArmorClassIds[p]));
        }
        if (!dialog.HasEnded())
            Click(&dialog, vl::kIdcCancel);
    });
    for (const auto& shown : boxes.shown)
        run.messages.push_back(shown.text);
    return run;
}

} // namespace

TEST(MonsterBodyPartsDialog, ChancesMustSumTo100AndNumbersOutsideTheirRangeAreRefused) {
    OpenGame game(fixtures::DemoGame::W7Dos);
    BodyPartsRun accepted =
        RunBodyParts(game, {L"30", L"30", L"20", L"10", L"10", L"0", L"0"}, {L"-99", L"+15", L"", L"4"});
    EXPECT_EQ(accepted.result, vl::kIdcOk);
    EXPECT_TRUE(accepted.messages.empty());
    EXPECT_EQ(accepted.label0, game.text.GetMonsterBodyPartName(2, 0) + L": ");
    EXPECT_EQ(accepted.negativeColour, wxColour(0, 120, 0)); // -3 at opening
    EXPECT_EQ(accepted.positiveColour, wxColour(200, 0, 0)); // +15 typed
    const std::uint8_t chances[] = {30, 30, 20, 10, 10, 0, 0};
    for (int p = 0; p < 7; ++p)
        EXPECT_EQ(accepted.monster[181 + std::size_t(p)], chances[p]) << p;
    EXPECT_EQ(std::int8_t(accepted.monster[197]), -99);
    EXPECT_EQ(std::int8_t(accepted.monster[198]), 15);
    EXPECT_EQ(std::int8_t(accepted.monster[199]), 0);
    EXPECT_EQ(std::int8_t(accepted.monster[200]), 4);

    // 95 percent: said with the sum, the dialog stays, the record is untouched.
    BodyPartsRun refused = RunBodyParts(game, {L"30", L"30", L"20", L"10", L"5", L"0", L"0"}, {});
    EXPECT_EQ(refused.result, vl::kIdcCancel);
    ASSERT_EQ(refused.messages.size(), 1u);
    EXPECT_NE(refused.messages[0].find(L"Current total is 95%"), std::wstring::npos) << refused.messages[0];
    EXPECT_EQ(refused.monster[181], 0);

    // A number outside its field's range, or no number, is refused with the range and stays as typed.
    struct Case {
        std::vector<const wchar_t*> chances, armor;
        const wchar_t* message;
    } cases[] = {
        {{L"150", L"0", L"0", L"0", L"0", L"0", L"0"},
         {},
         L"\"150\" is not accepted: give a whole number from 0 to 100."},
        {{L"abc"}, {}, L"\"abc\" is not accepted: give a whole number from 0 to 100."},
        {{L"100", L"0", L"0", L"0", L"0", L"0", L"0"},
         {L"-120"},
         L"\"-120\" is not accepted: give a whole number from -99 to 15."},
    };
    for (const Case& c : cases) {
        BodyPartsRun run = RunBodyParts(game, c.chances, c.armor);
        EXPECT_EQ(run.result, vl::kIdcCancel) << c.message;
        EXPECT_EQ(run.messages, std::vector<std::wstring>{c.message});
        EXPECT_EQ(run.shownChances[0], c.chances[0]) << "the user's text stays to be mended";
        EXPECT_EQ(run.monster[181], 0);
        EXPECT_EQ(std::int8_t(run.monster[197]), -3);
    }
}

namespace {

using AttackAction = CDlgModifyMonsterAttackAction;

// Selects a row of the base-action list as a click does (the list tells its owner).
void ClickBaseAction(AttackAction& dialog, int row) {
    CExtListCtrl* list = dialog.GetBaseActionList();
    list->DeselectItem(-1);
    list->SelectItem(row);
    wxDataViewEvent event(wxEVT_DATAVIEW_SELECTION_CHANGED, list, wxDataViewItem());
    list->GetEventHandler()->ProcessEvent(event);
}

std::vector<std::uint8_t> MakeMonster(const OpenGame& game) {
    return std::vector<std::uint8_t>(game.Game() == GameKind::W8
                                         ? W8MonsterLayout::kSize
                                         : std::size_t(game.data->GetRecordSize(W7Table::Monsters)),
                                     0);
}

} // namespace

TEST(MonsterAttackActionDialog, W8BaseActionWeaponAndMaskGoIntoTheSlot) {
    OpenGame game(fixtures::DemoGame::W8);
    std::vector<std::uint8_t> monster = MakeMonster(game);
    const std::size_t slot1 = 34; // the second attack
    monster[231 + slot1] = 1;     // in use
    monster[233 + slot1] = 5;     // base action
    monster[232 + slot1] = 2;     // weapon
    vl::StoreU16(monster.data() + 252 + slot1, 0b11);
    std::vector<std::uint8_t> before = monster;

    AttackAction dialog;
    dialog.SetTextHelper(&game.text);
    dialog.SetGame(game.Game(), monster.size());
    dialog.SetAttackAction(monster.data(), 1);
    fixtures::MessageBoxScript boxes;
    int baseRows = 0, selected = -1, maskRows = 0, weaponSelection = -1;
    std::wstring weaponName0, example, exampleAfter;
    bool stayedOpen = false;
    std::vector<std::uint8_t> untouchedWhileOpen;
    RunModal(dialog, [&]() {
        baseRows = dialog.GetBaseActionList()->GetItemCount();
        selected = dialog.GetBaseActionList()->GetFirstSelectedItem();
        maskRows = dialog.GetMaskedActionList()->GetItemCount();
        auto* weapon = fixtures::FindControl<wxChoice>(&dialog, AttackAction::kIdcWeapon);
        weaponSelection = weapon->GetSelection();
        weaponName0 = weapon->GetString(0).ToStdWstring();
        example = TextOf(&dialog, AttackAction::kIdcAttackExample);
        fixtures::SaveScreenshot(&dialog, "monster-attack-action");
        ClickBaseAction(dialog, 0);
        Choose(&dialog, AttackAction::kIdcWeapon, 7);
        exampleAfter = TextOf(&dialog, AttackAction::kIdcAttackExample);
        // Unticking every mode is refused in W8.
        dialog.GetMaskedActionList()->ToggleCheck(0);
        dialog.GetMaskedActionList()->ToggleCheck(1);
        Click(&dialog, vl::kIdcOk);
        stayedOpen = !dialog.HasEnded();
        untouchedWhileOpen = monster;
        dialog.GetMaskedActionList()->ToggleCheck(8);
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(baseRows, 18);
    EXPECT_EQ(selected, 4);
    EXPECT_EQ(maskRows, 9);
    EXPECT_EQ(weaponSelection, 2);
    EXPECT_EQ(weaponName0, game.text.GetWord(kWordNone));
    EXPECT_EQ(example, GetMonsterAttackText(GameKind::W8, before.data(), 2, false, -1));
    EXPECT_NE(exampleAfter, example);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"Tick at least one attack mode (Masked Action), please.");
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(untouchedWhileOpen, before);
    EXPECT_EQ(monster[233 + slot1], 1);
    EXPECT_EQ(monster[232 + slot1], 7);
    EXPECT_EQ(vl::LoadU16(monster.data() + 252 + slot1), 1 << 8);
    EXPECT_EQ(monster[233], 0); // the first attack is left alone
}

TEST(MonsterAttackActionDialog, W6MaskIsOneByteAndEmptyMasksAreAccepted) {
    OpenGame game(fixtures::DemoGame::W6);
    std::vector<std::uint8_t> monster = MakeMonster(game);
    monster[83] = 0b1;
    monster[84] = 0xAB; // the byte after the first slot's mask belongs to something else
    AttackAction dialog;
    dialog.SetTextHelper(&game.text);
    dialog.SetGame(game.Game(), monster.size());
    dialog.SetAttackAction(monster.data(), 0);
    int baseRows = 0, selected = 0;
    std::wstring row0;
    RunModal(dialog, [&]() {
        baseRows = dialog.GetBaseActionList()->GetItemCount();
        selected = dialog.GetBaseActionList()->GetFirstSelectedItem();
        row0 = dialog.GetBaseActionList()->GetItemText(0, 0);
        dialog.GetMaskedActionList()->ToggleCheck(8); // the ninth mode does not fit the byte
        dialog.GetMaskedActionList()->ToggleCheck(0); // and the mask may end up empty
        ClickBaseAction(dialog, 3);
        Click(&dialog, vl::kIdcOk);
    });
    EXPECT_EQ(baseRows, 15);
    EXPECT_EQ(selected, -1); // base action 0 selects nothing
    EXPECT_EQ(row0, L"<Masked>");
    EXPECT_EQ(monster[83], 0);
    EXPECT_EQ(monster[84], 0xAB);
    EXPECT_EQ(monster[128], 4);

    // Cancel leaves the caller's record untouched.
    std::vector<std::uint8_t> kept = MakeMonster(game);
    AttackAction cancelled;
    cancelled.SetTextHelper(&game.text);
    cancelled.SetGame(game.Game(), kept.size());
    cancelled.SetAttackAction(kept.data(), 2);
    RunModal(cancelled, [&]() {
        ClickBaseAction(cancelled, 2);
        Choose(&cancelled, AttackAction::kIdcWeapon, 5);
        Click(&cancelled, vl::kIdcCancel);
    });
    EXPECT_EQ(kept, MakeMonster(game));
}

TEST(MonsterSpellsDialog, OneChosenSpellGoesIntoEverySelectedSlot) {
    struct Case {
        fixtures::DemoGame game;
        const wchar_t* chance0;
        const wchar_t* chance9;
    } cases[] = {{fixtures::DemoGame::W7Dos, L"5%", L"15%"}, {fixtures::DemoGame::W8, L"10%", L"10%"}};
    for (const Case& c : cases) {
        OpenGame game(c.game);
        SCOPED_TRACE(fixtures::DemoGameFolderName(c.game));
        std::array<std::uint8_t, 10> spells = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
        std::array<std::uint8_t, 10> kept = spells;
        for (int answer : {vl::kIdcCancel, vl::kIdcOk}) {
            std::array<std::uint8_t, 10>& target = answer == vl::kIdcOk ? spells : kept;
            CDlgModifyMonsterSpells dialog;
            dialog.SetTextHelper(&game.text);
            dialog.m_pSpells = target.data();
            int offered = -1;
            dialog.SetSpellPicker([&](wxWindow*, int& spell) {
                offered = spell;
                spell = 42;
                return true;
            });
            std::wstring name3, chance0, chance9, after5;
            RunModal(dialog, [&]() {
                CExtListCtrl* list = dialog.GetSlotList();
                name3 = list->GetItemText(3, 0);
                chance0 = list->GetItemText(0, 1);
                chance9 = list->GetItemText(9, 1);
                list->SelectItem(3);
                list->SelectItem(5);
                list->SelectItem(8);
                Click(&dialog, CDlgModifyMonsterSpells::kIdcChange);
                after5 = list->GetItemText(5, 0);
                Click(&dialog, answer);
            });
            EXPECT_EQ(name3, game.text.GetSpellName(4));
            EXPECT_EQ(chance0, c.chance0);
            EXPECT_EQ(chance9, c.chance9);
            EXPECT_EQ(offered, 4); // the first selected slot's spell
            EXPECT_EQ(after5, game.text.GetSpellName(42));
        }
        EXPECT_EQ(spells, (std::array<std::uint8_t, 10>{1, 2, 3, 42, 5, 42, 7, 8, 42, 10}));
        EXPECT_EQ(kept, (std::array<std::uint8_t, 10>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));
    }
}
