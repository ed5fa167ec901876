/*
 * Fills a sortable list with one row per record and opens the record's editor. OnInitDialog sets
 * up the title, images, comparison and columns once, then FillRows loads the rows and can be
 * called again to reload them. What depends on the record type comes from virtual methods such as
 * Headers, SortTypes and BuildRows, so a derived browser replaces those and inherits the sequence.
 */
#include "browsers/windows/DlgW8NPCList.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"

#include <wx/imaglist.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>

namespace {
// Shared with the monster list, so that all the record browsers open where the user last put one.
const wchar_t kDialogName[] = L"GameMonsterList";
} // namespace

CDlgW8NPCList::CDlgW8NPCList(wxWindow* parent) : CDlgBrowserFrame(kIdd, kDialogName, parent) {}

// Defined here, where wxImageList is a complete type, because the unique_ptr member has to delete
// it.
CDlgW8NPCList::~CDlgW8NPCList() = default;

int CDlgW8NPCList::OpenerKey() const {
    return kOpenerW8Npc;
}

bool CDlgW8NPCList::CanOpenRecord() const {
    // Asks through OpenerKey, so a derived browser that overrides the key gets the right answer
    // without overriding this.
    return HasEditorOpener(OpenerKey());
}

int CDlgW8NPCList::Kind() const {
    return kEntityNpc;
}

std::vector<std::wstring> CDlgW8NPCList::Headers() const {
    return W8NpcListHeaders(*GetTextHelper());
}

std::vector<int> CDlgW8NPCList::SortTypes() const {
    return W8NpcListSortTypes();
}

std::vector<W8BrowserRow> CDlgW8NPCList::BuildRows() const {
    return BuildW8NpcListRows(*GetGameData(), *GetTextHelper());
}

void CDlgW8NPCList::InstallCompare() {
    // No NPC column compares by anything but its cells.
    m_pList->SetCompareCallback({}, false);
}

void CDlgW8NPCList::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    CreateListAndStatusBar(this);
    m_pList->SetMinSize(wxSize(560, 300));
    sizer->Add(m_pList, 1, wxEXPAND);
    sizer->Add(m_pStatusBar, 0, wxEXPAND);
    SetSizerAndFit(sizer);
}

bool CDlgW8NPCList::OnInitDialog() {
    CDlgBrowserFrame::OnInitDialog();
    SetTitle(vl::FormatW(LoadResString(kIdsW8NPCListCaption), GetEntityKindName(Kind(), false)));

    m_pImages.reset(RowImages());
    m_pList->SetImageList(m_pImages.get());
    InstallCompare();

    const std::vector<std::wstring> headers = Headers();
    for (std::size_t c = 0; c < headers.size(); ++c)
        m_pList->InsertColumn(int(c), headers[c], wxALIGN_LEFT);
    const std::vector<int> types = SortTypes();
    for (std::size_t c = 0; c < types.size(); ++c)
        m_pList->SetColumnSortType(int(c), types[c]);

    CGameData* data = GetGameData();
    // The game's short name plus the suffix keeps the NPC and spell lists apart, and the same list
    // in different games.
    m_pList->SetListName((data ? data->GetGameShortName() : std::wstring()) + ListNameSuffix(), true);
    FillRows();
    return true;
}

void CDlgW8NPCList::FillRows() {
    m_pList->DeleteAllItems();
    std::vector<W8BrowserRow> rows = BuildRows();
    std::vector<std::vector<std::wstring>> cells;
    std::vector<std::int32_t> data;
    cells.reserve(rows.size());
    data.reserve(rows.size());
    for (W8BrowserRow& row : rows) {
        // Only the cells are moved out; index and image stay valid in rows, and the images are set
        // from there before the sort, while row i of the list is still rows[i].
        cells.push_back(std::move(row.cells));
        data.push_back(row.index);
    }
    m_pList->SetRows(cells, data);
    for (std::size_t i = 0; i < rows.size(); ++i)
        m_pList->SetItemImage(int(i), rows[i].image);
    // Columns are sized to their content once at most, and not when the list has restored widths;
    // a later refill leaves the widths alone.
    if (!m_pList->WidthsRestored() && !m_bAutoSized) {
        m_pList->Freeze();
        m_pList->AutoSizeColumns(0);
        m_pList->Thaw();
        m_bAutoSized = true;
    }
    m_pList->SortByColumn(-1);
    UpdateStatusText();
}

void CDlgW8NPCList::OpenRecord(int index) {
    OpenW8NpcEditorModal(index, this);
}
