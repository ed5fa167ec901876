/*
 * Lets the user choose the game folder, the two languages and the save options, and writes them to
 * CGameData. OnInitDialog fills the controls from the store, and OnOK writes the choices back,
 * setting m_restartNeeded when the folder or a language differs. Browse writes its folder to the
 * store at once, so OnCancel has to restore the starting one. Each language list has a vector
 * beside it that turns a row into a language index.
 */
#include "app/windows/DlgSettings.h"

#include "app/GameConstants.h"
#include "app/GameData.h"
#include "app/LanguageManager.h"
#include "app/StringTable.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/combobox.h>
#include <wx/dirdlg.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

const int kParagraphWidth = 470;

// One picker is shared by all settings dialogs, and the reference lets SetFolderPicker replace it.
// The folder argument goes both ways: it is the starting folder on entry and the chosen one on
// true, and stays untouched when the user cancels.
CDlgSettings::FolderPicker& Picker() {
    static CDlgSettings::FolderPicker picker = [](wxWindow* owner, const std::wstring& title,
                                                  std::wstring& folder) {
        wxDirDialog dialog(owner, title, folder, wxDD_DEFAULT_STYLE | wxDD_DIR_MUST_EXIST);
        if (dialog.ShowModal() != wxID_OK)
            return false;
        folder = dialog.GetPath().ToStdWstring();
        return true;
    };
    return picker;
}

wxStaticText* Paragraph(wxWindow* parent, unsigned id) {
    auto* text = new wxStaticText(parent, wxID_ANY, LoadResString(id));
    text->Wrap(kParagraphWidth);
    return text;
}

} // namespace

// Hands back the picker that was in place, so a caller can put it back later. With an unset
// picker, Browse does nothing.
CDlgSettings::FolderPicker CDlgSettings::SetFolderPicker(FolderPicker picker) {
    FolderPicker previous = Picker();
    Picker() = std::move(picker);
    return previous;
}

CDlgSettings::CDlgSettings(CGameData& data, CLanguageManager& languages, wxWindow* parent)
    : CDialog(kTemplateId, parent), m_data(data), m_languages(languages) {
    SetTitle(LoadResString(kIdsSettingsCaption));
}

void CDlgSettings::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    const int border = 8;

    top->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsGamePathLabel)), 0, wxLEFT | wxRIGHT | wxTOP,
             border);
    auto* pathRow = new wxBoxSizer(wxHORIZONTAL);
    pathRow->Add(
        new wxTextCtrl(this, kIdcGamePath, wxEmptyString, wxDefaultPosition, wxSize(360, -1), wxTE_READONLY),
        1, wxALIGN_CENTER_VERTICAL);
    pathRow->Add(new wxButton(this, kIdcBrowse, LoadResString(kIdsBrowse)), 0,
                 wxLEFT | wxALIGN_CENTER_VERTICAL, border);
    top->Add(pathRow, 0, wxEXPAND | wxALL, border);
    top->Add(Paragraph(this, kIdsGamePathRestart), 0, wxLEFT | wxRIGHT | wxBOTTOM, border);

    auto* languages = new wxFlexGridSizer(2, border, border);
    languages->AddGrowableCol(1);
    languages->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsGameLanguageLabel)), 0,
                   wxALIGN_CENTER_VERTICAL);
    // The languages are picked from their lists, never typed.
    languages->Add(new wxChoice(this, kIdcGameLanguage), 1, wxEXPAND);
    languages->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsInterfaceLanguageLabel)), 0,
                   wxALIGN_CENTER_VERTICAL);
    languages->Add(new wxChoice(this, kIdcInterfaceLanguage), 1, wxEXPAND);
    top->Add(languages, 0, wxEXPAND | wxLEFT | wxRIGHT, border);
    top->Add(Paragraph(this, kIdsGameLanguageIgnored), 0, wxALL, border);

    top->Add(new wxCheckBox(this, kIdcCtrlSSaves, LoadResString(kIdsCtrlSSaves)), 0, wxLEFT | wxRIGHT,
             border);
    top->Add(new wxCheckBox(this, kIdcConfirmSave, LoadResString(kIdsSettingsConfirmSave)), 0, wxALL, border);
    top->Add(new wxStaticLine(this), 0, wxEXPAND | wxLEFT | wxRIGHT, border);
    // The four paragraphs are strings with consecutive ids from kIdsProfilesFirst, so their id
    // order is their order on the dialog.
    for (unsigned id = kIdsProfilesFirst; id < kIdsProfilesFirst + 4; ++id)
        top->Add(Paragraph(this, id), 0, wxLEFT | wxRIGHT | wxTOP, border);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* save = new wxButton(this, vl::kIdcOk, LoadResString(kIdsSave));
    save->SetDefault();
    buttons->Add(save);
    buttons->Add(new wxButton(this, vl::kIdcCancel, LoadResString(kIdsCancel)), 0, wxLEFT, border);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, border);
    SetSizer(top);
}

bool CDlgSettings::OnInitDialog() {
    static_cast<wxCheckBox*>(FindWindow(kIdcCtrlSSaves))->SetValue(m_data.GetCtrlSSaves());
    static_cast<wxCheckBox*>(FindWindow(kIdcConfirmSave))->SetValue(m_data.GetConfirmSave());

    auto* game = static_cast<wxChoice*>(FindWindow(kIdcGameLanguage));
    m_gameLanguageIndexes.clear();
    // Runs one step past the known languages to add kLanguageOther as the last row. With a count
    // of 5, rows 0 to 4 would hold languages 0 to 4 and row 5 would hold kLanguageOther, whatever
    // its value is.
    for (int index = 0; index <= kLanguageCount; ++index) {
        int language = index < kLanguageCount ? index : kLanguageOther;
        game->Append(LoadResString(GetLanguageInfo(language).nameStringId));
        m_gameLanguageIndexes.push_back(language);
        // A stored language that matches no row leaves the list unselected, and OnOK then saves
        // nothing until the user picks one.
        if (language == m_data.GetGameLanguage())
            game->SetSelection(int(m_gameLanguageIndexes.size()) - 1);
    }

    auto* ui = static_cast<wxChoice*>(FindWindow(kIdcInterfaceLanguage));
    m_interfaceLanguageIndexes.clear();
    for (unsigned languageId : m_languages.GetLanguages().Languages()) {
        // An id with a negative index is shown under the name of kLanguageOther, but the vector
        // keeps the negative index. Each row adds exactly one entry, so rows and entries stay
        // paired.
        int index = LanguageIndexFromId(languageId);
        ui->Append(index >= 0 ? LoadResString(GetLanguageInfo(index).nameStringId)
                              : LoadResString(GetLanguageInfo(kLanguageOther).nameStringId));
        m_interfaceLanguageIndexes.push_back(index);
        if (index == m_data.GetInterfaceLanguage())
            ui->SetSelection(int(m_interfaceLanguageIndexes.size()) - 1);
    }

    // Taken before Browse can change the store: OnOK compares with it and OnCancel restores it.
    m_originalPath = m_data.GetGamePath();
    static_cast<wxTextCtrl*>(FindWindow(kIdcGamePath))->ChangeValue(m_originalPath);
    return true;
}

bool CDlgSettings::OnCommand(int id, int code) {
    if (id == kIdcBrowse && code == vl::kBnClicked) {
        OnBrowse();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgSettings::OnBrowse() {
    std::wstring folder = m_data.GetGamePath();
    // The picker is tested before it is called. Cancelling, or an empty folder, leaves the store
    // and the text field as they were.
    if (!Picker() || !Picker()(this, LoadResString(kIdsSelectGamePath), folder) || folder.empty())
        return;
    m_data.SetGamePath(folder);
    static_cast<wxTextCtrl*>(FindWindow(kIdcGamePath))->ChangeValue(folder);
}

bool CDlgSettings::SelectedIndex(wxChoice* combo, const std::vector<int>& indexes, int& index) {
    int selection = combo->GetSelection();
    // wxChoice reports -1 when nothing is selected; index is then left untouched.
    if (selection < 0 || selection >= int(indexes.size()))
        return false;
    index = indexes[std::size_t(selection)];
    return true;
}

void CDlgSettings::OnOK() {
    std::wstring path = static_cast<wxTextCtrl*>(FindWindow(kIdcGamePath))->GetValue().ToStdWstring();
    // The field is read-only, so its text comes from the store or from Browse. An empty one keeps
    // the dialog open with nothing written.
    if (path.empty()) {
        vl::ShowMessageBox(LoadResString(kIdsSelectGamePath), vl::kMbOk);
        return;
    }
    int gameLanguage = 0;
    int interfaceLanguage = 0;
    // Nothing changes before both languages are chosen: a refused Save leaves the settings as they were.
    if (!SelectedIndex(static_cast<wxChoice*>(FindWindow(kIdcGameLanguage)), m_gameLanguageIndexes,
                       gameLanguage) ||
        !SelectedIndex(static_cast<wxChoice*>(FindWindow(kIdcInterfaceLanguage)), m_interfaceLanguageIndexes,
                       interfaceLanguage))
        return;
    // Compared with the starting path, not the store's: after browsing from C:\A to C:\B the store
    // already holds C:\B and would show no change. Browsing back to C:\A asks for no restart.
    if (path != m_originalPath)
        m_restartNeeded = true;
    m_data.SetGamePath(path);
    // The store still holds the old language here, so the comparison has to come before the
    // setter.
    if (gameLanguage != m_data.GetGameLanguage()) {
        m_restartNeeded = true;
        m_data.SetGameLanguage(gameLanguage);
    }
    if (interfaceLanguage != m_data.GetInterfaceLanguage()) {
        m_restartNeeded = true;
        m_data.SetInterfaceLanguage(interfaceLanguage);
    }
    // These two options are stored without setting m_restartNeeded.
    m_data.SetCtrlSSaves(static_cast<wxCheckBox*>(FindWindow(kIdcCtrlSSaves))->GetValue());
    m_data.SetConfirmSave(static_cast<wxCheckBox*>(FindWindow(kIdcConfirmSave))->GetValue());
    EndDialog(vl::kIdcOk);
}

// The languages and check boxes need no undoing, because in this dialog only OnOK writes them.
void CDlgSettings::OnCancel() {
    // Browse changed the store's folder at once; Cancel takes that back.
    m_data.SetGamePath(m_originalPath);
    EndDialog(vl::kIdcCancel);
}
