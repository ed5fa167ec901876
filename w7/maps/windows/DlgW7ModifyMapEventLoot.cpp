/*
 * Adds the list of a loot's entries to the base dialog. CreateView builds it with its two columns,
 * and OnFormChanged refills it when the form names another loot. Activating a row opens the entity
 * behind it.
 */
#include "w7/maps/windows/DlgW7ModifyMapEventLoot.h"

#include "app/AppObjects.h"
#include "app/StringTable.h"
#include "browsers/windows/EditorOpeners.h"
#include "resources/StringIds.h"
#include "ui/windows/ListComboCtrl.h"
#include "w7/editors/windows/LootEntryList.h"

wxWindow* CDlgW7ModifyMapEventLoot::CreateView(int id) {
    if (id != kIdcEntries)
        return CDlgW7ModifyMapEventBase::CreateView(id);
    m_list = new CListComboCtrl(this, kIdcEntries);
    m_list->SetMinSize(wxSize(300, 90));
    m_list->InsertColumn(0, LoadResStringPart(kIdsW7ModifyMapEventLootColumns, 0));
    m_list->InsertColumn(1, LoadResStringPart(kIdsW7ModifyMapEventLootColumns, 1));
    m_list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        const int row = m_list->GetFirstSelectedItem();
        if (row >= 0)
            OpenEntityFromList(this, *m_list, row);
    });
    return m_list;
}

void CDlgW7ModifyMapEventLoot::OnFormChanged(int /*changedId*/) {
    const int loot = Form().Value(kIdcLoot);
    // m_listedLoot is set only past these checks, so a call before the list exists doesn't count
    // as a fill.
    if (loot == m_listedLoot || !m_list || !GetGameData())
        return;
    m_listedLoot = loot;
    FillLootEntryList(*GetGameData(), GetTextHelper(), *m_list, loot, true);
}
