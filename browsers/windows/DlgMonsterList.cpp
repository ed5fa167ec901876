/*
 * Fills the shared record list with rows computed by a monster model and opens the monster editor
 * from them. OnInitDialog works in a fixed order: pictures, model, columns, rows, because showing
 * the rows sorts them and the comparer asks the model. The model exists only when both the game
 * data and the text helper do; without it the window opens with no columns and no rows.
 */
#include "browsers/windows/DlgMonsterList.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/UserHelper.h"
#include "browsers/MonsterListModel.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/MonsterPictureList.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/SharedImageLists.h"

#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

namespace {
const wchar_t kDialogName[] = L"GameMonsterList";
} // namespace

CDlgMonsterList::CDlgMonsterList(wxWindow* parent) : CDlgRecordList(kIdd, kDialogName, parent) {}

CDlgMonsterList::~CDlgMonsterList() = default;

int CDlgMonsterList::Kind() const {
    return kEntityMonster;
}

void CDlgMonsterList::CreateControls() {
    CreateListAndStatusBar(this);
    m_pList->SetMinSize(wxSize(640, 300));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_pList, 1, wxEXPAND);
    sizer->Add(m_pStatusBar, 0, wxEXPAND);
    SetSizerAndFit(sizer);
}

bool CDlgMonsterList::OnInitDialog() {
    CDlgRecordList::OnInitDialog();
    SetTitle(vl::FormatW(LoadResString(kIdsW8NPCListCaption), GetEntityKindName(kEntityMonster, false)));

    m_kindImages = std::make_unique<CImageList>();
    if (BuildW8ImageList(*m_kindImages)) {
        wxIcon icon;
        icon.CopyFromBitmap(m_kindImages->GetBitmap(GetEntityKindIconIndex(kEntityMonster)));
        SetIcon(icon);
    }
    CGameData* data = GetGameData();
    CTextHelper* text = GetTextHelper();
    // W6/W7 rows show the monster's own picture; W8 rows the monster kind's icon.
    if (data && data->IsW8() && m_kindImages->IsCreated())
        m_pList->SetImageList(m_kindImages->Get());
    else if (data && !data->IsW8())
        if (CImageList* pictures = GetMonsterPictureList(data->IsW6()))
            m_pList->SetImageList(pictures->Get());

    if (data && text) {
        MonsterListSources sources;
        // Loot names are supplied for W6 and W7 only. The user helper is looked up at each call
        // instead of being captured, so a helper that is absent at that moment gives an empty
        // name.
        if (!data->IsW8())
            sources.lootName = [](int loot) {
                CUserHelper* user = GetUserHelper();
                return user ? user->Names().GetLootName(loot) : std::wstring();
            };
        m_model = std::make_unique<CMonsterListModel>(*data, *text, std::move(sources));
    }
    SetUpColumns(m_model ? m_model->Columns() : std::vector<RecordListColumn>{}, L"MonsterList");
    wxBusyCursor busy;
    ShowRows(m_model ? m_model->BuildRows() : std::vector<RecordListRow>{});
    return true;
}

void CDlgMonsterList::OpenRecord(int index) {
    // Start with no attack entry chosen, on the first page.
    OpenMonsterEditorModal(index, this, -1, 1);
    RecordListRow row;
    // The row is computed again once the editor has returned, so it shows what was changed there.
    // Without a model, or when the model declines the record, listed is false and RefreshRecordRow
    // removes the row.
    const bool listed = m_model && m_model->BuildRow(index, row);
    RefreshRecordRow(index, listed, std::move(row));
}

int CDlgMonsterList::CompareRows(const RecordListRow& a, const RecordListRow& b, int column,
                                 int direction) const {
    // Without a model all rows count as equal.
    return m_model ? m_model->Compare(a, b, column, direction) : 0;
}
