/*
 * Lists the items, monsters or texts that the unused-entity searches return, using one dialog for
 * all three kinds. SetKind must be called before OnInitDialog, which picks the title, columns,
 * picture list and filler from m_nKind. Each filler runs its search, adds a row per result and
 * stores the record number or text code as item data. OnRowActivated reads that number back to
 * open the matching editor.
 */
#include "w7/editors/windows/DlgW7ViewUnusedEntities.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/ItemAccessors.h"
#include "browsers/ItemTexts.h"
#include "browsers/MonsterRecords.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/ItemImageLists.h"
#include "browsers/windows/MonsterPictureList.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"
#include "w7/editors/StartingItemTables.h"
#include "w7/editors/UnusedEntities.h"
#include "w7/editors/windows/UsageListFillers.h"
#include "w7/media/TextDatabase.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

namespace {
const int kTextPreviewLength = 200;
const unsigned kTextLabelFlags = 0x68;
// The item pictures that stand for a text in W6 and W7.
const int kTextPictureW6 = 50;
// These are indexes into the item picture list, so OnInitDialog must attach that list for texts as
// well.
const int kTextPictureW7 = 49;
} // namespace

CDlgW7ViewUnusedEntities::CDlgW7ViewUnusedEntities(wxWindow* parent) : CDialog(kIdd, parent, true) {}

void CDlgW7ViewUnusedEntities::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    // The dialog is the parent and so owns the list; m_pList only points to it. The later steps
    // use the pointer without a check, so it has to be set before they run.
    m_pList = new CExtListCtrl(this, kIdcList, true);
    m_pList->SetMinSize(wxSize(520, 360));
    top->Add(m_pList, 1, wxEXPAND | wxALL, 6);
    auto* foot = new wxBoxSizer(wxHORIZONTAL);
    auto* lines = new wxBoxSizer(wxVERTICAL);
    // Starts empty because the number of rows is known only after OnInitDialog has filled the
    // list.
    lines->Add(new wxStaticText(this, kIdcCount, L""), 0, wxBOTTOM, 2);
    lines->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsDoubleClick)), 0);
    foot->Add(lines, 1, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
    foot->Add(new wxButton(this, kIdcClose, LoadResString(kIdsClose)), 0, wxALL, 6);
    top->Add(foot, 0, wxEXPAND);
    SetSizerAndFit(top);
}

bool CDlgW7ViewUnusedEntities::OnInitDialog() {
    CDialog::OnInitDialog();
    // Any kind other than item or monster is treated as texts, here and when the filler is chosen.
    const unsigned caption = m_nKind == kEntityItem      ? kIdsUnusedItems
                             : m_nKind == kEntityMonster ? kIdsUnusedMonsters
                                                         : kIdsUnusedTexts;
    SetTitle(LoadResString(caption));
    m_pList->InsertColumn(0, LoadResString(kIdsW7ViewUnusedEntitiesName));
    // Texts have only the first column, and FillTexts sets no others; writing to columns 1 or 2
    // needs this branch.
    if (m_nKind != kKindTexts) {
        m_pList->InsertColumn(1, LoadResString(kIdsW7ViewUnusedEntitiesId));
        m_pList->InsertColumn(2, LoadResString(kIdsW7ViewUnusedEntitiesType));
    }
    CImageList* images = nullptr;
    // Texts share the item pictures. The monster pictures differ between W6 and W7, so they can be
    // chosen only when game data is loaded.
    if (m_nKind != kEntityMonster)
        images = GetItemImageList(0);
    else if (GetGameData())
        images = GetMonsterPictureList(GetGameData()->IsW6());
    if (images)
        m_pList->SetImageList(images->Get());
    {
        // The wait cursor lasts until the end of this block, covering both the search and the
        // sizing of the columns.
        wxBusyCursor wait;
        CGameData* data = GetGameData();
        // With no data or another game the list stays empty, and the dialog still opens with a
        // count of 0.
        if (data && data->IsW6W7()) {
            if (m_nKind == kEntityItem)
                FillItems();
            else if (m_nKind == kEntityMonster)
                FillMonsters();
            else
                FillTexts();
        }
        // Has to follow the filling, as the widths depend on the rows' contents.
        m_pList->AutoSizeColumns();
    }
    if (wxWindow* count = GetDlgItem(kIdcCount))
        count->SetLabel(vl::FormatW(LoadResString(kIdsOccurrences), m_pList->GetItemCount()));
    // The count label has just grown from an empty string, so the sizers must place it again.
    Layout();
    // The list's event travels up to its parent, which is why the dialog can handle it here.
    Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgW7ViewUnusedEntities::OnRowActivated, this);
    return true;
}

void CDlgW7ViewUnusedEntities::FillItems() {
    CGameData& data = *GetGameData();
    CGameDataScenarioRecords records(data);
    W7StartingItemTables tables;
    // If the starting item tables cannot be had, the search gets a null pointer instead of a table
    // object that was not properly filled.
    const bool haveTables = GetStartingItemTables(data, tables);
    const GameKind game = data.GetGameKind();
    const std::size_t size = std::size_t(data.GetRecordSize(W7Table::Items));
    for (int index : FindUnusedItems(records, haveTables ? &tables : nullptr)) {
        const std::uint8_t* item = data.GetItem(index);
        const W7RecordRef record(item, size, data.GetW7Layout());
        const int row = m_pList->InsertItem(
            m_pList->GetItemCount(), FormatRecordName(record.GetText(W7Item::kName), data.GetGameLanguage()),
            GetItemIconIndex(game, item));
        m_pList->SetItemText(row, 1, vl::FormatW(L"%i", index));
        m_pList->SetItemText(row, 2, GetItemTypeName(game, item));
        // The opener relies on this number, not on the text in column 1, so the column's format
        // can change freely.
        m_pList->SetItemData(row, index);
    }
}

void CDlgW7ViewUnusedEntities::FillMonsters() {
    CGameData& data = *GetGameData();
    CGameDataScenarioRecords records(data);
    const GameKind game = data.GetGameKind();
    const std::size_t size = std::size_t(data.GetRecordSize(W7Table::Monsters));
    const CTextHelper* text = GetTextHelper();
    for (int index : FindUnusedMonsters(records)) {
        const std::uint8_t* monster = data.GetMonster(index);
        const W7RecordRef record(monster, size, data.GetW7Layout());
        const int row =
            m_pList->InsertItem(m_pList->GetItemCount(),
                                FormatRecordName(record.GetText(W7Monster::kNames), data.GetGameLanguage()),
                                GetMonsterPictureIndex(game, monster));
        m_pList->SetItemText(row, 1, vl::FormatW(L"%i", index));
        // Without a text helper the type cell stays blank, but the monster is still listed.
        if (text)
            m_pList->SetItemText(row, 2, text->GetMonsterTypeName(record.Get(W7Monster::kType)));
        m_pList->SetItemData(row, index);
    }
}

void CDlgW7ViewUnusedEntities::FillTexts() {
    CGameData& data = *GetGameData();
    CGameDataScenarioRecords records(data);
    TextScanContext context{records, data.GetTextStore(), GetUserMapName};
    const int image = data.IsW6() ? kTextPictureW6 : kTextPictureW7;
    for (std::uint16_t code : FindUnusedTexts(context)) {
        // The row shows a preview of the text in place of a name, cut to the preview length.
        const int row = m_pList->InsertItem(m_pList->GetItemCount(),
                                            GetTextLabel(data.GetTextStore(), data.GetGameLanguage(), code,
                                                         kTextPreviewLength, kTextLabelFlags, false),
                                            image);
        // The code is kept with the row, though OnRowActivated has no action for texts.
        m_pList->SetItemData(row, code);
    }
}

void CDlgW7ViewUnusedEntities::OnRowActivated(wxDataViewEvent& event) {
    // The row comes from the selection, not from the event, and is negative when nothing is
    // selected. The id test ignores activations from any other list.
    const int row = m_pList->GetFirstSelectedItem();
    if (event.GetId() != kIdcList || row < 0)
        return;
    if (m_nKind == kEntityItem)
        OpenItemEditorModal(m_pList->GetItemData(row), this);
    else if (m_nKind == kEntityMonster)
        OpenMonsterEditorModal(m_pList->GetItemData(row), this);
}
