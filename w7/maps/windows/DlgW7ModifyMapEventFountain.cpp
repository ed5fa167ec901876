/*
 * Labels the fountain's boxes with words taken from the game data and shows its power as dice. The
 * labels are set before the base's OnInitDialog runs, and each form change rebuilds the dice text.
 * Without game data the boxes keep the labels they have.
 */
#include "w7/maps/windows/DlgW7ModifyMapEventFountain.h"

#include "app/AppObjects.h"
#include "app/DiceValue.h"
#include "app/GameData.h"
#include "ui/windows/DialogHelpers.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/maps/DescriberContext.h"

#include <wx/checkbox.h>

bool CDlgW7ModifyMapEventFountain::OnInitDialog() {
    if (CGameData* data = GetGameData()) {
        const auto context = MakeStoreDescriberContext(*data);
        // Restores and drains name the same three pools; cures and inflicts the same four conditions.
        const std::wstring pools[] = {context->PoolWord(0), context->PoolWord(1), context->PoolWord(2)};
        // Listed in box order, not word order: ConditionWord(2) goes to boxes 1585 and 1592.
        const std::wstring conditions[] = {context->ConditionWord(2), context->ConditionWord(1),
                                           context->ConditionWord(3), context->ConditionWord(0)};
        for (int i = 0; i < 3; ++i)
            for (int id : {1582 + i, 1589 + i})
                if (wxWindow* box = FindWindow(id))
                    box->SetLabel(pools[i]);
        for (int i = 0; i < 4; ++i)
            for (int id : {1585 + i, 1592 + i})
                if (wxWindow* box = FindWindow(id))
                    box->SetLabel(conditions[i]);
    }
    return CDlgW7ModifyMapEventBase::OnInitDialog();
}

void CDlgW7ModifyMapEventFountain::OnFormChanged(int /*changedId*/) {
    const int x = Form().Value(1148);
    const int y = Form().Value(1149);
    DiceValue dice;
    dice.count = x;
    dice.sides = y;
    // The first value is both count and bonus: 2 and 6 give two six-sided dice plus 2, so 4 to 14.
    dice.bonus = x;
    SetDlgItemTextStr(this, kIdcDice, FormatDice(dice, false));
}
