/*
 * Lists the candidates of one entity kind and hands back the chosen one as both an index and a
 * name. The opener sets kind, options, filter and sources before DoModal; CreateControls fills in
 * missing sources, and OnInitDialog then sets up columns, pictures, title and rows. Query gathers
 * the opener's settings and the checkbox into one value, which drives both building the rows and
 * finding the one to preselect. OK and "None" both end the dialog with the OK result, so the
 * opener tells them apart by the stored selection.
 */
#include "browsers/windows/DlgSelectEntity.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/SoundPlayback.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/UserHelper.h"
#include "app/W8Resources.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/ItemImageLists.h"
#include "browsers/windows/MonsterPictureList.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/SharedImageLists.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

CDlgSelectEntity::CDlgSelectEntity(wxWindow* parent, bool allowNone)
    : CDlgResizing(kIdd, L"Game8SelectEntity", parent), m_bAllowNone(allowNone) {
    SetTitle(LoadResString(kIdsSelectEntityCaption));
}

CDlgSelectEntity::~CDlgSelectEntity() = default;

void CDlgSelectEntity::SetKind(int selectedIndex, EntityKind kind) {
    m_nSelectedIndex = selectedIndex;
    m_nKind = kind;
}

void CDlgSelectEntity::SetInitialName(const std::wstring& name, EntityKind kind) {
    m_strSelectedName = name;
    m_nKind = kind;
}

void CDlgSelectEntity::SetOptions(bool titleFormat, unsigned formatId) {
    m_bTitleFormat = titleFormat;
    m_nTitleFormatId = formatId;
}

void CDlgSelectEntity::SetSources(CGameData* data, const CTextHelper* text, const CRecordNameFiles* names) {
    m_pData = data;
    m_pText = text;
    m_pNames = names;
}

void CDlgSelectEntity::CreateControls() {
    // Each source is defaulted on its own, so an opener may supply one of them and leave the
    // others to the application. This has to happen before OnInitDialog, which reads the game kind
    // and the rows from these pointers.
    if (!m_pData)
        m_pData = GetGameData();
    if (!m_pText)
        m_pText = GetTextHelper();
    if (!m_pNames && GetUserHelper())
        m_pNames = &GetUserHelper()->Names();
    m_pList = new CExtListCtrl(this, kIdcList, true);
    m_pList->SetMinSize(wxSize(460, 320));
    auto* hint = new wxStaticText(this, wxID_ANY, LoadResString(kIdsSelectEntityHint));
    auto* bottom = new wxBoxSizer(wxHORIZONTAL);
    bottom->Add(new wxCheckBox(this, kIdcShowEmptyNames, LoadResString(kIdsShowEmptyNames)), 0,
                wxALIGN_CENTER_VERTICAL);
    bottom->AddStretchSpacer();
    bottom->Add(new wxButton(this, kIdcNone, LoadResString(kIdsSelectEntityNone)), 0,
                wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    bottom->Add(CreateOkCancelRow(this), 0, wxALIGN_CENTER_VERTICAL);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pList, 1, wxEXPAND | wxALL, 10);
    sizer->Add(hint, 0, wxLEFT | wxRIGHT, 10);
    sizer->Add(bottom, 0, wxEXPAND | wxALL, 10);
    SetSizer(sizer);
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, &CDlgSelectEntity::OnListActivated, this);
}

bool CDlgSelectEntity::OnInitDialog() {
    CDlgResizing::OnInitDialog();
    // The button is created in any case and shown only if the opener allows an empty choice.
    ShowDlgItem(this, kIdcNone, m_bAllowNone);
    SetupColumns();
    std::wstring title = vl::FormatW(LoadResString(kIdsSelect), GetEntityKindName(m_nKind, false));
    // The finished title is itself the argument of the second format: "Select item" put into "%s
    // to clone" would read "Select item to clone". A format id of 0 falls back to kIdsToClone.
    if (m_bTitleFormat)
        title = vl::FormatW(LoadResString(m_nTitleFormatId ? m_nTitleFormatId : kIdsToClone), title);
    SetTitle(title);
    FillList();
    GetSizer()->SetSizeHints(this);
    return true;
}

void CDlgSelectEntity::SetupColumns() {
    // Without game data the columns of W7Dos are used, so the list still has a valid layout,
    // though FillList leaves it empty.
    const GameKind game = m_pData ? m_pData->GetGameKind() : GameKind::W7Dos;
    const std::vector<EntityPickerColumn> columns = GetEntityPickerColumns(game, m_nKind);
    for (std::size_t column = 0; column < columns.size(); ++column) {
        m_pList->InsertColumn(int(column), columns[column].title);
        m_pList->SetColumnSortType(int(column), columns[column].sortType);
    }
    // Stays null when a picture list can't be built, and the rows then have no pictures. Lists
    // built here go into m_images, a member, so they live as long as the dialog; the item icons
    // come from a list held elsewhere and are only borrowed.
    wxImageList* images = nullptr;
    switch (GetEntityPickerImages(game, m_nKind)) {
    case EntityPickerImages::EntityIcons:
        if (BuildW8ImageList(m_images))
            images = m_images.Get();
        break;
    case EntityPickerImages::ItemIcons:
        if (CImageList* items = GetItemImageList(0))
            images = items->Get();
        break;
    case EntityPickerImages::MonsterPictures:
        if (BuildMonsterPictureList(m_images, game == GameKind::W6))
            images = m_images.Get();
        break;
    case EntityPickerImages::PictureIcons:
        if (BuildPictureImageList(m_images))
            images = m_images.Get();
        break;
    }
    m_pList->SetImageList(images);
}

EntityPickerQuery CDlgSelectEntity::Query() const {
    EntityPickerQuery query;
    query.kind = m_nKind;
    query.selectedIndex = m_nSelectedIndex;
    query.selectedName = m_strSelectedName;
    // The checkbox is read from the window each time, so a refill sees its current state. If it
    // can't be found, empty names stay hidden.
    auto* showEmpty = dynamic_cast<wxCheckBox*>(FindWindow(kIdcShowEmptyNames));
    query.showEmptyNames = showEmpty && showEmpty->GetValue();
    query.highestIndex = m_nHighestIndex;
    query.filter = m_pfnFilter;
    return query;
}

// Can be called repeatedly: the old rows go first, so a missing store or vocabulary leaves an
// empty list instead of a stale one.
void CDlgSelectEntity::FillList() {
    m_pList->DeleteAllItems();
    m_resourceNames.clear();
    if (!m_pData || !m_pText)
        return;
    const EntityPickerQuery query = Query();
    std::vector<EntityPickerRow> rows;
    // Resource files, skies and ordinary records come from three different builders, but all give
    // the same row type, so everything after this branch is common. Only the record builder needs
    // the vocabulary and the loot names.
    if (IsEntityPickerResourceKind(m_nKind)) {
        rows = BuildEntityPickerResourceRows(*m_pData, query);
        for (const EntityPickerRow& row : rows)
            m_resourceNames.insert(row.cells.front());
    } else if (m_nKind == kEntitySky) {
        rows = BuildEntityPickerSkyRows(*m_pData, query);
    } else {
        rows = BuildEntityPickerRecordRows(EntityPickerSources{*m_pData, *m_pText, m_pNames}, query);
    }
    std::vector<std::vector<std::wstring>> cells;
    std::vector<std::int32_t> data;
    cells.reserve(rows.size());
    data.reserve(rows.size());
    for (const EntityPickerRow& row : rows) {
        cells.push_back(row.cells);
        data.push_back(row.data);
    }
    m_pList->SetRows(cells, data);
    for (std::size_t row = 0; row < rows.size(); ++row)
        m_pList->SetItemImage(int(row), rows[row].image);
    // The result is a position in rows and is used directly as a list row, which holds because the
    // control was just filled in the same order. A negative result means that the earlier choice
    // is not among the rows, and nothing is selected.
    const int selected = FindEntityPickerRow(rows, query);
    if (selected >= 0)
        m_pList->SelectItem(selected);
    m_pList->AutoSizeColumns();
}

bool CDlgSelectEntity::OnCommand(int id, int code) {
    // "None" counts as a choice: it ends with the OK result, index -1 and an empty name, whereas
    // Cancel leaves both members as they were.
    if (id == kIdcNone && code == vl::kBnClicked) {
        m_nSelectedIndex = -1;
        m_strSelectedName.clear();
        EndDialog(vl::kIdcOk);
        return true;
    }
    // The refill preselects from m_nSelectedIndex and m_strSelectedName, which a mere click in the
    // list doesn't change. The highlight therefore returns to the choice the dialog was opened
    // with, if it is listed.
    if (id == kIdcShowEmptyNames && code == vl::kBnClicked) {
        FillList();
        return true;
    }
    return CDlgResizing::OnCommand(id, code);
}

void CDlgSelectEntity::OnOK() {
    const int row = m_pList->GetFirstSelectedItem();
    // With nothing selected the user is told so and the dialog stays open; "None" is the way to
    // choose nothing.
    if (row < 0) {
        vl::ShowMessageBox(LoadResString(kIdsMakeSelection), vl::kMbOk | vl::kMbIconInformation);
        return;
    }
    // Both forms are stored whatever the kind: record editors read the index, while
    // SelectW8Resource reads the name from column 0.
    m_nSelectedIndex = m_pList->GetItemData(row);
    m_strSelectedName = m_pList->GetItemText(row, 0);
    EndDialog(vl::kIdcOk);
}

void CDlgSelectEntity::OnCancel() {
    EndDialog(vl::kIdcCancel);
}

void CDlgSelectEntity::ActivateSelection(bool ctrl) {
    const int row = m_pList->GetFirstSelectedItem();
    if (row < 0)
        return;
    if (ctrl)
        ViewRow(row);
    else
        OnOK();
}

// Shows the candidate without ending the dialog or touching the stored selection. Sounds are
// resource files, so they are found by the name in column 0; the editors take the record index
// from the item data.
void CDlgSelectEntity::ViewRow(int row) {
    const int index = m_pList->GetItemData(row);
    const bool w8 = m_pData && m_pData->IsW8();
    if (IsEntityPickerSoundKind(m_nKind)) {
        const std::wstring name = m_pList->GetItemText(row, 0);
        PlayGameSound(BuildW8ResourcePath(name, m_nKind), GetW8ResourceArchive(m_nKind));
        return;
    }
    switch (m_nKind) {
    case kEntityItem:
        OpenItemEditorModal(index, this);
        break;
    case kEntityMonster:
        OpenMonsterEditorModal(index, this);
        break;
    case kEntityLoot:
        OpenLootEditorModal(index, this);
        break;
    case kEntityNpc:
    case kEntityRpc:
        // NPC and RPC records have an editor of their own only in W8; for the other games, or
        // without game data, the index is opened in the incident editor.
        if (w8)
            OpenW8NpcEditorModal(index, this);
        else
            OpenIncidentEditorModal(index, this);
        break;
    case kEntityIncident:
        OpenIncidentEditorModal(index, this);
        break;
    case kEntityEncounterTable:
        OpenW8EncounterTableEditorModal(index, this);
        break;
    case kEntityMissile:
        OpenW8MissileEditorModal(index, this);
        break;
    case kEntityFact:
        OpenW8FactEditorModal(index, this);
        break;
    case kEntityLocation:
        OpenW8LocationEditorModal(index, this);
        break;
    case kEntityPicture:
        OpenPictureEditorModal(index, this);
        break;
    default:
        break; // scripts, models, music and loading screens have no viewer here
    }
}

void CDlgSelectEntity::OnListActivated(wxDataViewEvent& event) {
    // Ctrl is read from the keyboard while the event is handled.
    ActivateSelection(wxGetKeyState(WXK_CONTROL));
    event.Skip(false);
}

// Only the name is passed in and read back; the index plays no part. No sources are set, so the
// application's game data is listed.
bool SelectW8Resource(wxWindow* parent, int kind, bool allowNone, std::wstring& name) {
    CDlgSelectEntity dialog(parent, allowNone);
    dialog.SetInitialName(name, EntityKind(kind));
    if (dialog.DoModal() != vl::kIdcOk)
        return false;
    name = dialog.GetSelectedName();
    return true;
}
