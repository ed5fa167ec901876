// The event dialogs opened through CreateMapEventDialog on a slot of a demo map, driven with the pointer
// and keys on a 1366 x 768 screen: every kind opens its own dialog, a change made in the dialog reaches the
// working map's bytes on OK, Cancel and the view-only dialogs write nothing.

#include "app/GameConstants.h"
#include "app/GameData.h"
#include "app/TextHelper.h"
#include "browsers/MonsterRecords.h"
#include "platform/windows/Bitmaps.h"
#include "tests/app/windows/ModalScript.h"
#include "tests/fixtures/windows/WindowHarness.h"
#include "tests/w7/maps/windows/MapEditorGame.h"
#include "ui/windows/ExtListCtrl.h"
#include "w7/maps/MapEditController.h"
#include "w7/maps/windows/DlgW7ModifyMapEventActionFork.h"
#include "w7/maps/windows/DlgW7ModifyMapEventBase.h"
#include "w7/maps/windows/DlgW7ModifyMapEventEventManager.h"
#include "w7/maps/windows/DlgW7ModifyMapEventFight.h"
#include "w7/maps/windows/DlgW7ModifyMapEventLockedDoor.h"
#include "w7/maps/windows/DlgW7ModifyMapEventNoPathAnomalies.h"
#include "w7/maps/windows/DlgW7ModifyMapEventTimeCheck.h"
#include "w7/maps/windows/DlgW7ModifyMapEventW6Question.h"
#include "w7/maps/windows/DlgW7ModifyMapEventWallInverter.h"
#include "w7/maps/windows/MapEventDialogFactory.h"
#include "w7/maps/windows/MapPictureList.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/spinbutt.h>
#include <wx/tglbtn.h>
#include <wx/treectrl.h>
#include <wx/uiaction.h>

#include <functional>
#include <iostream>
#include <typeinfo>

using Base = CDlgW7ModifyMapEventBase;
using fixtures::FindControl;
using map_window_tests::MapEditorGame;

namespace {

// A demo game with its text helper as the program's, and one of its maps as the working copy.
struct EventGame {
    MapEditorGame g;
    CTextHelper* previousText = g_pTextHelper;
    W7Map map;

    EventGame(const std::string& name, fixtures::DemoGame kind)
        : g(name, kind), map(g.game.data->GetW7Layout()) {
        g_pTextHelper = &g.game.text;
        const std::uint8_t* a = nullptr;
        const std::uint8_t* b = nullptr;
        GameDataMapSource(*g.game.data).GetMapParts(1, a, b);
        map.Load(a, b, 1, false);
    }
    ~EventGame() { g_pTextHelper = previousText; }

    int Add(int kind, const W7MapEventRecord& fields) {
        const int slot = map.AddEvent({3, 4, 5}, kind);
        W7MapEventRecord r = fields;
        r.rawType = map.Slots().RawType(slot);
        map.Slots().Write(slot, r, {3, 4, 5});
        map.SetModified(false);
        return slot;
    }
    W7MapEventRecord Read(int slot) const { return map.Slots().Read(slot); }
};

W7MapEventRecord Fields(std::uint16_t d1, std::uint16_t d2, std::uint16_t param, std::uint8_t extra,
                        std::uint8_t id = 3) {
    W7MapEventRecord r;
    r.data1 = d1;
    r.data2 = d2;
    r.param = param;
    r.extra = extra;
    r.eventId = id;
    return r;
}

// Runs the slot's dialog with the script; returns CreateMapEventDialog's result.
bool RunDialog(EventGame& game, int slot, bool editable, std::function<void(Base&)> script, int& result) {
    auto timer = fixtures::WhenModal<Base>([&](Base& dialog) {
        // The script clicks at the controls' places on the screen: under a window manager the dialog moves
        // once more when it is framed, on a loaded machine well after it starts running modally.
        fixtures::WaitUntilPlaced(&dialog);
        fixtures::PumpEvents(80);
        script(dialog);
        if (dialog.IsRunningModal() && !dialog.HasEnded())
            fixtures::Click(&dialog, vl::kIdcCancel);
    });
    return CreateMapEventDialog(nullptr, game.map, slot, editable, result);
}

// A real click on the control of that id.
void ClickControl(wxWindow* dialog, int id) {
    wxWindow* control = dialog->FindWindow(id);
    ASSERT_NE(control, nullptr) << id;
    fixtures::SimulatedClick(control);
}

struct KindCase {
    int kind;
    W7MapEventRecord in;
    int clickId; // a check box or side box the user clicks; 0: a spin of the first number steps up
};

// The colours of an icon or picture; empty when it has none.
std::vector<unsigned char> IconPixels(const wxBitmap& bitmap) {
    if (!bitmap.IsOk())
        return {};
    const wxImage image = bitmap.ConvertToImage();
    return {image.GetData(), image.GetData() + image.GetWidth() * image.GetHeight() * 3};
}

class MapEventDialogsOn1366 : public ::testing::TestWithParam<fixtures::DemoGame> {};

// Every kind the game has opens a dialog of its own; one simulated change and OK writes exactly what the
// kind's form makes of it, and the Event ID chosen with the keyboard.
TEST_P(MapEventDialogsOn1366, EveryKindOpensAndWritesWhatTheUserChanged) {
    const std::string name = fixtures::DemoGameFolderName(GetParam());
    EventGame game("event-dialogs-" + name, GetParam());
    const W7Layout layout = game.map.Layout();
    ASSERT_EQ(wxDisplay(0u).GetClientArea().GetSize(), wxSize(1366, 768));
    const KindCase cases[] = {
        {kEventTeleporter, Fields(0, 0, 0x41, 2), 1578},
        {kEventPartyMover, Fields(0, 3, 0x0101, 1), 1553},
        {kEventLoot, Fields(0, 0, 0x0001, 2), 1581},
        {kEventFight, Fields(0, 0, 0, 4), 1578},
        {kEventLadder, Fields(1, 2, 0x41, 2), 0},
        {kEventIncident, Fields(0, 0, 0x05, 1), 2584},
        {kEventItemEquipCheck, Fields(2, 0, 0, 0), 1568},
        {kEventNegativeEffect, Fields(0, 1, 0x0011, 5), 1575},
        {kEventWallChange, Fields(0, 0, 0x41, 0), 1566},
        {kEventEventManager, Fields(0, 0, 0x0100, 0), 1570},
        {kEventActionFork, Fields(0, 0, 0x0011, 0), 1620},
        {kEventQuestionOrTimeCheck, Fields(0, 0, 0, 0), 1578},
        {kEventNpcTheft, Fields(0, 0, 0, 0), 1578},
        {kEventText, Fields(6500, 0, 0, 0), 1580},
        {kEventNoMonstersZone, Fields(0, 0, 0, 1), -1},
        {kEventItemUsage, Fields(3, 1, 0, 0), 1552},
        {kEventManagePortcullis, Fields(2, 0, 0x41, 0), 1574},
        {kEventDisplayFeatureChange, Fields(1, 0, 0x41, 0), 1597},
        {kEventFountain, Fields(0, 0x11, 1, 0), 1583},
        {kEventNoPathAnomalies, Fields(0, 0, 0, 0), 1566},
        {kEventSecretButton, Fields(0, 0, 0x0200, 0), 1552},
        {kEventLockedDoor, Fields(0, 0, 0x01, 6), 1553},
        {kEventWallInverter, Fields(0, 0, 0x03, 0), 1554},
        {kEventHiddenThing, Fields(0, 0, 0x0004, 0), 1598},
        {kEventSkillTest, Fields(0, 0, 0x000A, 0), 1566},
        {kEventCheckNpcAlive, Fields(0, 0, 0, 0), 1578},
        {kEventDependentText, Fields(6500, 0, 0x0205, 2), 1566},
    };
    int opened = 0;
    for (const KindCase& c : cases) {
        if (!IsMapKindAvailable(c.kind, layout))
            continue;
        SCOPED_TRACE(c.kind);
        const int slot = game.Add(c.kind, c.in);
        ASSERT_EQ(game.map.GetEventKind(slot), c.kind);
        const W7MapEventRecord before = game.Read(slot);
        const GameConstantSet& constants = GameConstantsFor(game.g.game.data->GetGameKind());
        MapEventForm expected(
            c.kind, layout, before,
            {game.g.game.data->GetMapCount(), constants.wallTypeCount, constants.lastDisplayFeatureKind});
        std::wstring title;
        int result = 0;
        const bool ran = RunDialog(
            game, slot, true,
            [&](Base& dialog) {
                title = dialog.GetTitle().ToStdWstring();
                if (c.clickId > 0) {
                    ClickControl(&dialog, c.clickId);
                    expected.Change(c.clickId, 1 - expected.Value(c.clickId));
                } else if (c.clickId == 0) {
                    const EventFormControl* number = nullptr;
                    for (const EventFormControl& control : dialog.GetForm()->Controls())
                        if (!number && control.type == EventFormControlType::Number)
                            number = &control;
                    ASSERT_NE(number, nullptr);
                    fixtures::SimulatedSpinClick(dialog.FindWindow(number->button), true);
                    expected.Step(number->id, true);
                }
                // The Event ID combo: the keyboard moves it down one entry.
                auto* ids = FindControl<wxChoice>(&dialog, Base::kIdcEventId);
                ASSERT_NE(ids, nullptr);
                fixtures::Choose(&dialog, Base::kIdcEventId, ids->GetSelection() + 1);
                expected.Change(MapEventForm::kEventIdCombo, before.eventId + 1);
                std::cout << "screenshot: "
                          << fixtures::SaveScreenshot(&dialog,
                                                      "event-dialog-" + std::to_string(c.kind) + "-" + name)
                          << "\n";
                fixtures::Click(&dialog, vl::kIdcOk);
            },
            result);
        ASSERT_TRUE(ran);
        EXPECT_EQ(result, wxID_OK);
        EXPECT_EQ(title, L"Modify '" + GetMapEventKindName(c.kind, layout) + L"' event");
        W7MapEventRecord want = before;
        ASSERT_EQ(expected.Write(want), EventFormWrite::Written);
        const W7MapEventRecord got = game.Read(slot);
        EXPECT_EQ(
            std::make_tuple(got.data1, got.data2, got.param, got.extra, got.eventId, got.rawType),
            std::make_tuple(want.data1, want.data2, want.param, want.extra, want.eventId, want.rawType));
        if (c.clickId >= 0) {
            EXPECT_NE(std::make_tuple(got.data1, got.data2, got.param, got.extra),
                      std::make_tuple(before.data1, before.data2, before.param, before.extra))
                << "the click reached the slot";
        }
        EXPECT_TRUE(game.map.IsModified());
        ++opened;
    }
    EXPECT_EQ(opened, layout == W7Layout::W6 ? 23 : 27);
}

// The raw-type-7 kinds and kind 33 open the dialog their kind names; a slot without a kind opens nothing.
TEST_P(MapEventDialogsOn1366, SlotsOpenTheDialogOfTheirKind) {
    const std::string name = fixtures::DemoGameFolderName(GetParam());
    EventGame game("event-dialog-kinds-" + name, GetParam());
    const bool w6 = game.map.Layout() == W7Layout::W6;
    struct Case {
        int kind;
        std::uint16_t param;
        std::function<bool(Base&)> is;
        unsigned templateId;
    };
    const Case cases[] = {
        {kEventNoPathAnomalies, 0,
         [w6](Base& d) {
             // Only the W6 dialog has a text row.
             return dynamic_cast<CDlgW7ModifyMapEventNoPathAnomalies*>(&d) &&
                    (d.FindWindow(1148) != nullptr) == w6;
         },
         w6 ? 177u : 265u},
        {kEventSecretButton, 0x0200,
         [](Base& d) {
             auto* inverter = dynamic_cast<CDlgW7ModifyMapEventWallInverter*>(&d);
             return inverter && inverter->IsSecretButtonMode();
         },
         179u},
        {kEventLockedDoor, 0x05, [](Base& d) { return dynamic_cast<CDlgW7ModifyMapEventLockedDoor*>(&d); },
         178u},
        {kEventWallInverter, 0x03,
         [](Base& d) {
             auto* inverter = dynamic_cast<CDlgW7ModifyMapEventWallInverter*>(&d);
             return inverter && !inverter->IsSecretButtonMode();
         },
         179u},
        {kEventQuestionOrTimeCheck, 0,
         [w6](Base& d) {
             return w6 ? dynamic_cast<CDlgW7ModifyMapEventW6Question*>(&d) != nullptr
                       : dynamic_cast<CDlgW7ModifyMapEventTimeCheck*>(&d) != nullptr;
         },
         w6 ? 208u : 190u},
    };
    for (const Case& c : cases) {
        const int slot = game.Add(c.kind, Fields(0, 0, c.param, 0));
        bool right = false;
        unsigned templateId = 0;
        std::vector<unsigned char> icon;
        int result = 0;
        EXPECT_TRUE(RunDialog(
            game, slot, true,
            [&](Base& d) {
                right = c.is(d);
                templateId = d.GetTemplateId();
                // GetIcon asks for the system size; the small icon is the bundle's only one.
                if (d.GetIcons().GetIconCount() == 1)
                    icon = IconPixels(d.GetIcons().GetIconByIndex(0));
            },
            result));
        EXPECT_TRUE(right) << c.kind << " param " << c.param;
        // The caption's small icon is the kind's picture (W6 keeps kind 33 at its own place).
        const wxBitmap picture =
            GetMapPictureList(game.map.Layout()).GetBitmap(GetMapPictureIndex(game.map.Layout(), c.kind));
        EXPECT_FALSE(icon.empty());
        EXPECT_EQ(icon, IconPixels(picture)) << c.kind;
        EXPECT_EQ(templateId, c.templateId);
        EXPECT_EQ(result, wxID_CANCEL);
    }
    // Raw type 20 has no kind: nothing opens and the map stays as it was.
    const int slot = game.Add(kEventText, Fields(0, 0, 0, 0));
    game.map.Slots().SetRawType(slot, 20);
    const std::vector<std::uint8_t> before(game.map.PartB(), game.map.PartB() + game.map.Dims().partBSize);
    int result = 1;
    EXPECT_FALSE(CreateMapEventDialog(nullptr, game.map, slot, true, result));
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_EQ(std::vector<std::uint8_t>(game.map.PartB(), game.map.PartB() + game.map.Dims().partBSize),
              before);
}

// A view-only dialog names itself so, cannot OK, and Enter closes it without writing; Cancel after edits
// writes nothing either; a door without a side is refused with the message and stays open.
TEST_P(MapEventDialogsOn1366, ViewOnlyCancelAndMissingSideWriteNothing) {
    const std::string name = fixtures::DemoGameFolderName(GetParam());
    EventGame game("event-dialog-view-" + name, GetParam());
    const int slot = game.Add(kEventLockedDoor, Fields(4, 0, 0x01, 6));
    const W7MapEventRecord before = game.Read(slot);
    auto same = [&]() {
        const W7MapEventRecord now = game.Read(slot);
        return std::tie(now.data1, now.data2, now.param, now.extra, now.eventId) ==
               std::tie(before.data1, before.data2, before.param, before.extra, before.eventId);
    };
    int result = 0;
    RunDialog(
        game, slot, false,
        [&](Base& d) {
            EXPECT_EQ(d.GetTitle().ToStdWstring(), L"View 'Locked Door' event");
            EXPECT_FALSE(FindControl(&d, vl::kIdcOk)->IsEnabled());
            ClickControl(&d, 1553);
            wxUIActionSimulator input;
            input.Char(WXK_RETURN);
            fixtures::PumpEvents(150);
        },
        result);
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(same());

    RunDialog(
        game, slot, true,
        [&](Base& d) {
            ClickControl(&d, 1553);
            fixtures::Click(&d, vl::kIdcCancel);
        },
        result);
    EXPECT_EQ(result, wxID_CANCEL);
    EXPECT_TRUE(same());

    fixtures::MessageBoxScript boxes;
    bool stayed = false;
    RunDialog(
        game, slot, true,
        [&](Base& d) {
            ClickControl(&d, 1551); // north off: no side left
            fixtures::Click(&d, vl::kIdcOk);
            stayed = d.IsRunningModal() && !d.HasEnded();
            // Two sides that can be lockpicked: north and south give 0x11, then not pickable 0x22.
            ClickControl(&d, 1551);
            ClickControl(&d, 1553);
            ASSERT_TRUE(FindControl<wxCheckBox>(&d, 1557)->GetValue());
            ClickControl(&d, 1557);
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "event-dialog-locked-door-" + name)
                      << "\n";
            fixtures::Click(&d, vl::kIdcOk);
        },
        result);
    EXPECT_TRUE(stayed);
    ASSERT_EQ(boxes.shown.size(), 1u);
    EXPECT_EQ(boxes.shown[0].text, L"Please, specify a direction!");
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(game.Read(slot).param, 0x22);
}

// The Event Manager's condition: "Nevermind" disables both events; "Active" with one event writes it twice.
TEST_P(MapEventDialogsOn1366, EventManagerWritesItsConditionAndMap) {
    const std::string name = fixtures::DemoGameFolderName(GetParam());
    EventGame game("event-dialog-manager-" + name, GetParam());
    const bool w6 = game.map.Layout() == W7Layout::W6;
    const int slot = game.Add(kEventEventManager, Fields(0, 0, 0x0100, 0, 0));
    int result = 0;
    RunDialog(
        game, slot, true,
        [&](Base& d) {
            EXPECT_FALSE(FindControl(&d, 1600)->IsEnabled());
            fixtures::Choose(&d, 1563, 0);
            EXPECT_TRUE(FindControl(&d, 1600)->IsEnabled());
            fixtures::Choose(&d, 1600, 5);
            fixtures::Choose(&d, 1538, 3);
            fixtures::Choose(&d, 1562, 1);
            fixtures::Choose(&d, 1599, 9);
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "event-dialog-event-manager-" + name)
                      << "\n";
            fixtures::Click(&d, vl::kIdcOk);
        },
        result);
    const W7MapEventRecord r = game.Read(slot);
    EXPECT_EQ(result, wxID_OK);
    EXPECT_EQ(std::make_tuple(r.data1, r.data2), std::make_tuple(5, 5));
    EXPECT_EQ(r.param, 0x4000 | (w6 ? 0x1000 : 0x2000) | 0x0300 | 9);
}

// The Fight dialog's monster rows show each monster's own picture.
TEST_P(MapEventDialogsOn1366, FightListShowsTheMonsterPictures) {
    const std::string name = fixtures::DemoGameFolderName(GetParam());
    EventGame game("event-dialog-fight-" + name, GetParam());
    const int slot = game.Add(kEventFight, Fields(0, 0, 0, 0));
    int result = 0;
    int rows = 0;
    RunDialog(
        game, slot, false,
        [&](Base& d) {
            auto* list = dynamic_cast<CExtListCtrl*>(d.FindWindow(CDlgW7ModifyMapEventFight::kIdcSetList));
            ASSERT_NE(list, nullptr);
            EXPECT_NE(list->GetImageList(), nullptr);
            rows = list->GetItemCount();
            for (int row = 0; row < rows; ++row) {
                const std::uint8_t* monster = game.g.game.data->GetMonster(list->GetItemData(row));
                ASSERT_NE(monster, nullptr);
                EXPECT_EQ(list->GetItemImage(row),
                          GetMonsterPictureIndex(game.g.game.data->GetGameKind(), monster))
                    << row;
            }
            std::cout << "screenshot: " << fixtures::SaveScreenshot(&d, "event-dialog-fight-pictures-" + name)
                      << "\n";
        },
        result);
    EXPECT_GT(rows, 0);
}

// The Action Fork tree marks an error, the groups of a code and the caption with their pictures.
TEST_P(MapEventDialogsOn1366, ActionForkTreeShowsItsPictures) {
    const std::string name = fixtures::DemoGameFolderName(GetParam());
    EventGame game("event-dialog-fork-" + name, GetParam());
    const W7Layout layout = game.map.Layout();
    // The pictures of each line, depth first, children after their parent.
    const auto pictures = [](wxTreeCtrl& tree) {
        std::vector<int> images;
        const std::function<void(wxTreeItemId)> walk = [&](wxTreeItemId parent) {
            wxTreeItemIdValue cookie;
            for (wxTreeItemId item = tree.GetFirstChild(parent, cookie); item.IsOk();
                 item = tree.GetNextChild(parent, cookie)) {
                images.push_back(tree.GetItemImage(item));
                walk(item);
            }
        };
        walk(tree.GetRootItem());
        return images;
    };
    struct Case {
        std::uint16_t param;
        std::vector<int> pictures;
    };
    // Text 0: party options fail on the empty text; a code input shows its two groups and an empty caption.
    const Case cases[] = {{0x2011, {45}}, {0x0011, {32, 35, 32}}};
    for (const Case& c : cases) {
        const int slot = game.Add(kEventActionFork, Fields(0, 0, c.param, 0));
        std::vector<int> expected;
        for (int picture : c.pictures)
            expected.push_back(GetMapPictureIndex(layout, picture));
        int result = 0;
        RunDialog(
            game, slot, false,
            [&](Base& d) {
                auto* fork = dynamic_cast<CDlgW7ModifyMapEventActionFork*>(&d);
                ASSERT_TRUE(fork && fork->GetInterpretation());
                EXPECT_NE(fork->GetInterpretation()->GetImageList(), nullptr);
                EXPECT_EQ(pictures(*fork->GetInterpretation()), expected) << c.param;
                std::cout << "screenshot: "
                          << fixtures::SaveScreenshot(&d, std::string(c.param & 0x2000
                                                                          ? "event-dialog-fork-options-"
                                                                          : "event-dialog-fork-code-") +
                                                              name)
                          << "\n";
            },
            result);
    }
}

INSTANTIATE_TEST_SUITE_P(Games, MapEventDialogsOn1366,
                         ::testing::Values(fixtures::DemoGame::W6, fixtures::DemoGame::W7Dos));

} // namespace
