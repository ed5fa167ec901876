/*
 * Supplies the spell side of the NPC browser: its overrides give the inherited OnInitDialog and
 * FillRows the spell headers, sort types, rows, comparison and realm images, and direct opening to
 * the spell editor.
 */
#include "browsers/windows/DlgW8SpellList.h"

#include "browsers/windows/RealmImageList.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/TextHelper.h"
#include "browsers/windows/EditorOpeners.h"
#include "ui/windows/ExtListCtrl.h"

int CDlgW8SpellList::OpenerKey() const {
    return kOpenerW8Spell;
}

void CDlgW8SpellList::OpenRecord(int index) {
    OpenW8SpellEditorModal(index, this);
}

int CDlgW8SpellList::Kind() const {
    return kEntitySpell;
}

std::vector<std::wstring> CDlgW8SpellList::Headers() const {
    return W8SpellListHeaders(*GetTextHelper());
}

std::vector<int> CDlgW8SpellList::SortTypes() const {
    return W8SpellListSortTypes();
}

std::vector<W8BrowserRow> CDlgW8SpellList::BuildRows() const {
    return BuildW8SpellListRows(*GetGameData(), *GetTextHelper());
}

void CDlgW8SpellList::InstallCompare() {
    // Only the columns whose sort type asks for it come here (damage and duration).
    m_pList->SetCompareCallback(
        [this](int rowA, int rowB, int column, int direction) {
            // The list passes row positions, which change with sorting. The item data turns each
            // into the record index that FillRows stored, so the comparison works on the records
            // instead of the cell text.
            return CompareW8SpellRows(*GetGameData(), m_pList->GetItemData(rowA), m_pList->GetItemData(rowB),
                                      column, direction);
        },
        false);
}

wxImageList* CDlgW8SpellList::RowImages() {
    // Rows keep their realm as image index.
    CImageList* realms = GetSpellRealmImageList();
    return realms ? realms->Get() : nullptr;
}
