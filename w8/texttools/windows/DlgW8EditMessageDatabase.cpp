/*
 * Shows the messages of a level's file in a list and carries edits between the list, the text
 * dialog and a W8MessageDatabase. SetFile, and SetSelectMode for a pick, must come before the
 * window is initialised, because OnInitDialog loads from the stored path and shows the buttons by
 * mode. Each row keeps its message number as item data, and edits and picks go by that number
 * rather than by the row. Menu choices and a double click in select mode run through OnCommand
 * like the buttons, and saving goes through SaveRecord.
 */
#include "w8/texttools/windows/DlgW8EditMessageDatabase.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8PCVoices.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgW8ModifyText.h"
#include "ui/windows/Dragger.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/MenuEx.h"
#include "w8/texttools/windows/TextToolHelpers.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8EditMessageDatabaseTexts, n);
}

} // namespace

CDlgW8EditMessageDatabase::CDlgW8EditMessageDatabase(wxWindow* parent)
    : CDlgResizableSimpleEditor(kIdd, L"GameW8StringCmnEditor", parent) {}

CDlgW8EditMessageDatabase::~CDlgW8EditMessageDatabase() = default;

void CDlgW8EditMessageDatabase::SetFile(const std::wstring& levelFolder, const std::wstring& title) {
    m_path = GetLevelMessagesFilePath(levelFolder);
    SetTitle(title);
}

void CDlgW8EditMessageDatabase::SetSelectMode(int preselected) {
    m_selectMode = true;
    m_selected = preselected;
    // The pick is returned through EndDialog, so this mode is for a modal run.
    SetModalEditor(true);
}

void CDlgW8EditMessageDatabase::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    m_pList = new CExtListCtrl(this, kIdcList);
    m_pList->SetMinSize(wxSize(520, 320));
    top->Add(m_pList, 1, wxEXPAND | wxALL, 7);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcSave, Text(0)), 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdcNone, Text(1)), 0, wxLEFT, 4);
    buttons->Add(new wxButton(this, kIdcSelect, Text(2)), 0, wxLEFT, 4);
    buttons->Add(new wxButton(this, vl::kIdcCancel, Text(3)), 0, wxLEFT, 4);
    buttons->AddSpacer(CDragger::kSize); // the size grip's corner
    top->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizerAndFit(top);
}

bool CDlgW8EditMessageDatabase::OnInitDialog() {
    CDlgResizableSimpleEditor::OnInitDialog();
    // Names the button that the base class treats as its apply button, here the one that saves.
    m_nApplyId = kIdcSave;
    m_nFocusId = kIdcList;
    // Both buttons are made in either mode and only shown for a pick, so the layout code needs no
    // second version.
    ShowDlgItem(this, kIdcNone, m_selectMode);
    ShowDlgItem(this, kIdcSelect, m_selectMode);
    CGameData* data = GetGameData();
    if (data && data->GetW8Store()) {
        // Without a game store m_messages stays null; the list is then empty, and modifying,
        // adding and saving all do nothing.
        m_messages = std::make_unique<W8MessageDatabase>(*data->GetW8Store(), m_path, kIdsLocationMessages);
        // A damaged file is reported but the window still opens with the texts read before the
        // damage; SaveRecord later refuses to write them.
        if (!m_messages->Load())
            ShowDamagedTextFile(m_messages->LoadError());
        else if (m_messages->IsMissing())
            vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsFileMissing), m_path.c_str()),
                               vl::kMbIconInformation);
    }
    FillTextRows(*m_pList, m_messages ? m_messages->Texts() : std::vector<std::wstring>());
    // RowNumbers translates rows to message numbers, so the preselected message is found by
    // number. One that is not there selects row 0.
    ShowRow(m_selectMode ? RowOfMessage(RowNumbers(*m_pList), m_selected) : 0);
    // Filling the list is no edit, so the window starts out unmodified.
    SetModified(false);
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &CDlgW8EditMessageDatabase::OnContextMenu, this);
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        if (m_selectMode)
            OnCommand(kIdcSelect, vl::kBnClicked);
        else
            ModifyRow(m_pList->GetFirstSelectedItem());
    });
    m_pList->Bind(wxEVT_CHAR_HOOK, &CDlgW8EditMessageDatabase::OnListKey, this);
    return true;
}

void CDlgW8EditMessageDatabase::ShowRow(int row) {
    // An empty list has no row 0, which both RowOfMessage and the plain open may ask for.
    if (row >= 0 && row < m_pList->GetItemCount())
        m_pList->SelectItem(row);
}

std::wstring CDlgW8EditMessageDatabase::GetEntityKindDisplayName() const {
    return LoadResString(kIdsLocationMessages);
}

void CDlgW8EditMessageDatabase::ModifyRow(int row) {
    if (!m_messages || m_pList->GetItemCount() == 0)
        return;
    if (row < 0)
        row = 0;
    // The number from the item data finds the text in the database, while the row is used only to
    // redraw the list.
    const int number = m_pList->GetItemData(row);
    CDlgW8ModifyText dialog(this);
    dialog.m_strText = m_messages->Text(number);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    // SetText is false for an unchanged text, so pressing OK without an edit leaves the window
    // unmodified.
    if (m_messages->SetText(number, dialog.m_strText)) {
        m_pList->SetItemText(row, 1, dialog.m_strText);
        SetModified(true);
    }
}

void CDlgW8EditMessageDatabase::AddMessage() {
    if (!m_messages)
        return;
    CDlgW8ModifyText dialog(this);
    if (dialog.DoModal() != vl::kIdcOk)
        return;
    const int number = m_messages->Add(dialog.m_strText);
    const int row = AppendTextRow(*m_pList, number, dialog.m_strText);
    // The old selection is cleared one row at a time until none is left, so that the new message
    // ends up as the only selected row and a following Modify acts on it.
    for (int selected = m_pList->GetFirstSelectedItem(); selected >= 0;
         selected = m_pList->GetFirstSelectedItem())
        m_pList->DeselectItem(selected);
    ShowRow(row);
    SetModified(true);
}

bool CDlgW8EditMessageDatabase::SaveRecord() {
    if (!m_messages)
        return false;
    // Damage is checked here, before the write, so that the user sees the reason; the database's
    // own Save would only return false.
    if (m_messages->IsDamaged()) {
        ShowDamagedTextFile(m_messages->LoadError());
        return false;
    }
    // A write that failed keeps the changes and the button; the report says why.
    const bool saved = SaveMessageFileWithReport(*m_messages);
    SetModified(!saved);
    return saved;
}

bool CDlgW8EditMessageDatabase::ChooseAndEnd(int message) {
    // CanClose runs before the choice is stored, so if it refuses, m_selected keeps its old value
    // and the window stays open.
    if (!CanClose())
        return false;
    m_selected = message;
    EndDialog(vl::kIdcOk);
    return true;
}

bool CDlgW8EditMessageDatabase::OnCommand(int id, int code) {
    switch (id) {
    case kIdcNone:
        // -1 stands for no message, which cannot clash with a message number as those start at 0.
        ChooseAndEnd(-1);
        return true;
    case kIdcSelect:
        // Without a selected row the command is used up and the window stays open.
        if (const int row = m_pList->GetFirstSelectedItem(); row >= 0)
            ChooseAndEnd(m_pList->GetItemData(row));
        return true;
    case kIdModify:
        ModifyRow(m_pList->GetFirstSelectedItem());
        return true;
    case kIdAdd:
        AddMessage();
        return true;
    default:
        return CDlgResizableSimpleEditor::OnCommand(id, code);
    }
}

void CDlgW8EditMessageDatabase::OnContextMenu(wxDataViewEvent&) {
    wxMenu menu;
    // Modify is offered only with a selection, because ModifyRow would otherwise fall back to row
    // 0.
    if (m_pList->GetFirstSelectedItem() >= 0)
        menu.Append(vl::MenuIdFromCommand(kIdModify), Text(4));
    menu.Append(vl::MenuIdFromCommand(kIdAdd), Text(5));
    // A result of 0 means that nothing was picked from the menu.
    if (const int command = TrackPopupMenuAt(this, menu))
        OnCommand(command, vl::kBnClicked);
}

void CDlgW8EditMessageDatabase::OnListKey(wxKeyEvent& event) {
    // The modifiers are compared exactly, so Ctrl+Insert or Ctrl+Shift+E is passed on to the list.
    if (event.GetKeyCode() == WXK_INSERT && event.GetModifiers() == wxMOD_NONE)
        AddMessage();
    else if (event.GetKeyCode() == 'E' && event.GetModifiers() == wxMOD_CONTROL)
        ModifyRow(m_pList->GetFirstSelectedItem());
    else
        event.Skip();
}
