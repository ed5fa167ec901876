/*
 * Opens the edit dialog for an event slot of a map. MakeMapEventDialog maps a kind and a game
 * layout to a dialog class and returns it unbound. CreateMapEventDialog reads kind and layout from
 * the map, has the dialog built, ties it to the map and slot, sets whether it may edit, and runs
 * it modally. The dialog works on the caller's map through a pointer and is destroyed when the
 * call returns, so the map has to live only for the length of that call.
 */
#include "w7/maps/windows/MapEventDialogFactory.h"

#include "w7/maps/W7Map.h"
#include "w7/maps/windows/DlgW7ModifyMapEventActionFork.h"
#include "w7/maps/windows/DlgW7ModifyMapEventCheckNPCAlive.h"
#include "w7/maps/windows/DlgW7ModifyMapEventDispFeatChange.h"
#include "w7/maps/windows/DlgW7ModifyMapEventEventDependentText.h"
#include "w7/maps/windows/DlgW7ModifyMapEventEventManager.h"
#include "w7/maps/windows/DlgW7ModifyMapEventFight.h"
#include "w7/maps/windows/DlgW7ModifyMapEventFountain.h"
#include "w7/maps/windows/DlgW7ModifyMapEventHiddenThing.h"
#include "w7/maps/windows/DlgW7ModifyMapEventIncident.h"
#include "w7/maps/windows/DlgW7ModifyMapEventItemEquipCheck.h"
#include "w7/maps/windows/DlgW7ModifyMapEventItemUsage.h"
#include "w7/maps/windows/DlgW7ModifyMapEventLadder.h"
#include "w7/maps/windows/DlgW7ModifyMapEventLockedDoor.h"
#include "w7/maps/windows/DlgW7ModifyMapEventLoot.h"
#include "w7/maps/windows/DlgW7ModifyMapEventManagePortcullis.h"
#include "w7/maps/windows/DlgW7ModifyMapEventNPCTheft.h"
#include "w7/maps/windows/DlgW7ModifyMapEventNegativeEffect.h"
#include "w7/maps/windows/DlgW7ModifyMapEventNoPathAnomalies.h"
#include "w7/maps/windows/DlgW7ModifyMapEventPartyMover.h"
#include "w7/maps/windows/DlgW7ModifyMapEventSkillTest.h"
#include "w7/maps/windows/DlgW7ModifyMapEventTeleporter.h"
#include "w7/maps/windows/DlgW7ModifyMapEventText.h"
#include "w7/maps/windows/DlgW7ModifyMapEventTimeCheck.h"
#include "w7/maps/windows/DlgW7ModifyMapEventW6Question.h"
#include "w7/maps/windows/DlgW7ModifyMapEventWallChange.h"
#include "w7/maps/windows/DlgW7ModifyMapEventWallInverter.h"

#include <memory>

// The caller owns the returned dialog, which knows its parent window but no map yet. SetMapEvent
// and SetEditable have to follow before it is run.
std::unique_ptr<CDlgW7ModifyMapEventBase> MakeMapEventDialog(wxWindow* parent, int kind, W7Layout layout) {
    const bool w6 = layout == W7Layout::W6;
    // Testing availability first lets the cases below ignore the layout, except where one kind
    // behaves differently in W6.
    if (!IsMapKindAvailable(kind, layout))
        return nullptr;
    switch (kind) {
    case kEventTeleporter:
        return std::make_unique<CDlgW7ModifyMapEventTeleporter>(parent);
    case kEventPartyMover:
        return std::make_unique<CDlgW7ModifyMapEventPartyMover>(parent);
    case kEventLoot:
        return std::make_unique<CDlgW7ModifyMapEventLoot>(parent);
    case kEventFight:
        return std::make_unique<CDlgW7ModifyMapEventFight>(parent);
    case kEventLadder:
        return std::make_unique<CDlgW7ModifyMapEventLadder>(parent);
    case kEventIncident:
        return std::make_unique<CDlgW7ModifyMapEventIncident>(parent);
    case kEventItemEquipCheck:
        return std::make_unique<CDlgW7ModifyMapEventItemEquipCheck>(parent);
    case kEventNegativeEffect:
        return std::make_unique<CDlgW7ModifyMapEventNegativeEffect>(parent);
    case kEventWallChange:
        return std::make_unique<CDlgW7ModifyMapEventWallChange>(parent);
    case kEventEventManager:
        return std::make_unique<CDlgW7ModifyMapEventEventManager>(parent);
    case kEventActionFork:
        return std::make_unique<CDlgW7ModifyMapEventActionFork>(parent);
    case kEventQuestionOrTimeCheck:
        // One kind number stands for two different events, so the layout decides here and a wrong
        // layout would open the wrong editor.
        if (w6)
            return std::make_unique<CDlgW7ModifyMapEventW6Question>(parent);
        return std::make_unique<CDlgW7ModifyMapEventTimeCheck>(parent);
    case kEventNpcTheft:
        return std::make_unique<CDlgW7ModifyMapEventNPCTheft>(parent);
    case kEventText:
        return std::make_unique<CDlgW7ModifyMapEventText>(parent);
    case kEventNoMonstersZone:
        // This kind has no dialog class of its own: the base class runs directly with the dialog
        // id for it.
        return std::make_unique<CDlgW7ModifyMapEventBase>(CDlgW7ModifyMapEventBase::kIddNoMonstersZone,
                                                          parent);
    case kEventItemUsage:
        return std::make_unique<CDlgW7ModifyMapEventItemUsage>(parent);
    case kEventManagePortcullis:
        return std::make_unique<CDlgW7ModifyMapEventManagePortcullis>(parent);
    case kEventDisplayFeatureChange:
        return std::make_unique<CDlgW7ModifyMapEventDispFeatChange>(parent);
    case kEventFountain:
        return std::make_unique<CDlgW7ModifyMapEventFountain>(parent);
    case kEventNoPathAnomalies:
        // The same class serves both games and is told which one through the flag.
        return std::make_unique<CDlgW7ModifyMapEventNoPathAnomalies>(parent, w6);
    case kEventSecretButton:
    // Two kinds share one dialog class, and the mode tells them apart. It is set here, before the
    // dialog is handed out, so a caller cannot show it in the wrong mode.
    case kEventWallInverter: {
        auto dialog = std::make_unique<CDlgW7ModifyMapEventWallInverter>(parent);
        dialog->SetSecretButtonMode(kind == kEventSecretButton);
        return dialog;
    }
    case kEventLockedDoor:
        return std::make_unique<CDlgW7ModifyMapEventLockedDoor>(parent);
    case kEventHiddenThing:
        return std::make_unique<CDlgW7ModifyMapEventHiddenThing>(parent);
    case kEventSkillTest:
        return std::make_unique<CDlgW7ModifyMapEventSkillTest>(parent);
    case kEventCheckNpcAlive:
        return std::make_unique<CDlgW7ModifyMapEventCheckNPCAlive>(parent);
    case kEventDependentText:
        return std::make_unique<CDlgW7ModifyMapEventEventDependentText>(parent);
    // A kind can pass the availability test and still have no case here. It ends as null, which
    // CreateMapEventDialog reports as false.
    default:
        return nullptr;
    }
}

bool CreateMapEventDialog(wxWindow* parent, W7Map& map, int slot, bool editable, int& modalResult) {
    // Set before the checks so that both early returns leave the caller with Cancel.
    modalResult = wxID_CANCEL;
    // Valid slots run from 0 to slots - 1; the check must precede GetEventKind, which is given the
    // slot as an index.
    if (slot < 0 || slot >= map.Dims().slots)
        return false;
    auto dialog = MakeMapEventDialog(parent, map.GetEventKind(slot), map.Layout());
    if (!dialog)
        return false;
    // Binding and edit mode come before DoModal, because that call returns only once the dialog
    // has closed.
    dialog->SetMapEvent(&map, slot);
    dialog->SetEditable(editable);
    // The dialog ends with the platform layer's own codes, which are translated to wx ids here.
    // Anything other than OK, such as closing the window, counts as Cancel. The function still
    // returns true then, since true means that a dialog was shown.
    modalResult = dialog->DoModal() == vl::kIdcOk ? wxID_OK : wxID_CANCEL;
    return true;
}
