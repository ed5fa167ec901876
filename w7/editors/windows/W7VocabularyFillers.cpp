/*
 * Fills combos by counting through the game's codes from 0, after emptying the control; a control
 * that cannot be cleared is left alone.
 */
#include "w7/editors/windows/W7VocabularyFillers.h"

#include "ui/windows/DialogHelpers.h"
#include "w7/maps/MapEventDescriber.h"
#include "w7/maps/ScriptCommandDescriber.h"

#include <wx/ctrlsub.h>

void FillScriptCommandCombo(wxWindow* dialog, int id, const IW7DescriberContext& context) {
    if (!ClearComboControl(dialog, id))
        return;
    for (int code = 0; code < GetScriptCommandCount(context); ++code)
        AddComboItem(dialog, id, GetScriptCommandName(context, code), code);
}

void FillWallTypeCombo(wxWindow* dialog, int id, GameKind game) {
    wxItemContainer* combo = ClearComboControl(dialog, id);
    if (!combo)
        return;
    const W7Layout layout = game == GameKind::W6 ? W7Layout::W6 : W7Layout::W7;
    // No data is attached here, unlike the command combo, so a wall type can be read back only
    // from its entry's position.
    for (int type = 0; type < GameConstantsFor(game).wallTypeCount; ++type)
        combo->Append(wxString(GetWallTypeName(layout, type)));
}
