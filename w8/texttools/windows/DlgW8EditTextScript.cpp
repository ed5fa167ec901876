/*
 * Edits one script as plain text and tells the caller which script name the record should use
 * afterwards. SetScriptFile has to come before DoModal, since it makes the model; EditW8TextScript
 * shows the full order of calls. The text lives in the edit control, while the model knows the
 * name, the archive and whether there are unsaved changes. Saving passes the control's text to the
 * model, which gets WriteLoose as its way to the game store.
 */
#include "w8/texttools/windows/DlgW8EditTextScript.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/TextEdit.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8EditTextScriptTexts, n);
}

// Limit given to the name dialog of "Save as". A direct call of SaveAs does not pass through it.
constexpr int kMaxScriptName = 47;

// The write callback for the model's Save and SaveAs. A missing store counts as a failed write, so
// the text is not taken for saved.
bool WriteLoose(const std::wstring& path, const wchar_t* archive, const std::wstring& text, bool ask) {
    CW8GameStore* store = GetW8GameStore();
    return store && store->WriteGameTextFile(path, archive, text, ask);
}

} // namespace

CDlgW8EditTextScript::CDlgW8EditTextScript(wxWindow* parent) : CDialog(kIdd, parent, true) {}

CDlgW8EditTextScript::~CDlgW8EditTextScript() = default;

void CDlgW8EditTextScript::SetScriptFile(const std::wstring& name, int kind) {
    m_model = std::make_unique<TextScriptEditModel>(name, kind);
}

void CDlgW8EditTextScript::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcSave, Text(0)), 0);
    buttons->Add(new wxButton(this, kIdcSaveAs, Text(1)), 0, wxLEFT, 4);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, kIdcClose, Text(2)), 0, wxLEFT, 4);
    top->Add(buttons, 0, wxEXPAND | wxALL, 7);
    m_pText = new CTextEdit(this, kIdcText, wxEmptyString, wxDefaultPosition, wxSize(620, 420));
    m_pText->SetFont(wxFont(wxFontInfo(10).Family(wxFONTFAMILY_TELETYPE)));
    top->Add(m_pText, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 7);
    SetSizerAndFit(top);
}

// Empty when there is no store, no model or no archive for the script; the title is then built
// from an empty path.
std::wstring CDlgW8EditTextScript::LoosePath() const {
    CW8GameStore* store = GetW8GameStore();
    return store && m_model && m_model->Archive()
               ? store->MakeLoosePath(m_model->RelativePath(), m_model->Archive(), true)
               : std::wstring();
}

void CDlgW8EditTextScript::UpdateTitle() {
    SetTitle(m_model ? m_model->Title(LoosePath()) : std::wstring());
}

bool CDlgW8EditTextScript::OnInitDialog() {
    CDialog::OnInitDialog();
    std::vector<std::uint8_t> bytes;
    CW8GameStore* store = GetW8GameStore();
    // The order of the tests matters: the model is known to exist before its archive and path are
    // used. The loose copy is read first, so earlier edits are shown and not the archived text.
    if (!m_model || !m_model->Archive() || !store ||
        !store->ReadGameFile(m_model->RelativePath(), bytes, m_model->Archive(), kW8ReadLooseFirst)) {
        vl::ShowMessageBox(LoadResString(kIdsScriptNotFound), vl::kMbIconError);
        // The close is queued, because the dialog is still being set up here and can only be ended
        // once its event loop runs.
        CallAfter([this] { EndDialog(vl::kIdcCancel); });
        return true;
    }
    // While this is set, OnCommand ignores change notices, so loading the text does not mark the
    // script as modified.
    m_filling = true;
    m_pText->ChangeValue(
        vl::AnsiToWide(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size())));
    m_filling = false;
    UpdateTitle();
    return true;
}

// The result decides in OnCancel whether the window may close, so a failed write keeps the text on
// screen.
bool CDlgW8EditTextScript::Save() {
    const bool saved = m_model && m_model->Save(m_pText->GetValue().ToStdWstring(), WriteLoose);
    if (!saved)
        vl::ShowMessageBox(LoadResString(kIdsW8EditTextScriptSaveFailed), vl::kMbIconError);
    UpdateTitle();
    return saved;
}

bool CDlgW8EditTextScript::SaveAs(const std::wstring& name) {
    if (!m_model)
        return false;
    const bool saved = m_model->SaveAs(name, m_pText->GetValue().ToStdWstring(), WriteLoose);
    UpdateTitle();
    return saved;
}

void CDlgW8EditTextScript::OnCancel() {
    if (m_model && m_model->IsModified()) {
        const int answer =
            vl::ShowMessageBox(LoadResString(kIdsSaveBeforeExit), vl::kMbYesNoCancel | vl::kMbIconQuestion);
        // Cancel keeps the window open, and so does Yes when the save fails. No drops the changes
        // and closes.
        if (answer == vl::kIdCancel || (answer == vl::kIdYes && !Save()))
            return;
    }
    EndDialog(vl::kIdcCancel);
}

bool CDlgW8EditTextScript::OnCommand(int id, int code) {
    // The buttons carry ids 0x4000 below the commands: Save is 32831 - 16384 = 16447. Converting
    // first lets one case serve both forms.
    switch (vl::CommandFromMenuId(id)) {
    case kIdcText:
        if (code == vl::kEnChange && !m_filling && m_model) {
            m_model->OnTextChanged();
            UpdateTitle();
        }
        return true;
    case kIdSave:
        Save();
        return true;
    case kIdSaveAs: {
        if (!m_model)
            return true;
        CDlgModifyName dialog(this);
        dialog.m_strTitle = LoadResString(kIdsNewScriptName);
        dialog.m_hint = CDlgModifyName::SymbolHint::kHidden;
        dialog.SetName(m_model->Name(), kMaxScriptName);
        if (dialog.DoModal() == vl::kIdcOk)
            SaveAs(dialog.GetEditedName());
        return true;
    }
    case kIdClose:
        OnCancel();
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

std::wstring CDlgW8EditTextScript::GetScriptName(const std::wstring& recordWord) const {
    if (!m_model)
        return {};
    // The question is passed as a callback, so the model decides whether it is asked at all. No
    // and Cancel both count as a refusal.
    return m_model->ScriptNameForRecord([&] {
        return vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsUseNewScript), recordWord.c_str()),
                                  vl::kMbYesNoCancel | vl::kMbIconQuestion) == vl::kIdYes;
    });
}

std::wstring EditW8TextScript(wxWindow* parent, const std::wstring& name, int kind,
                              const std::wstring& recordWord) {
    CDlgW8EditTextScript dialog(parent);
    dialog.SetScriptFile(name, kind);
    // The result is not used, since the editor itself ends only with kIdcCancel, even after a
    // save. What happened is read from the model, which lives as long as the dialog object.
    dialog.DoModal();
    return dialog.GetScriptName(recordWord);
}
