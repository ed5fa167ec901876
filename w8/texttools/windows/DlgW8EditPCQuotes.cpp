/*
 * Lists the quotes of one voice together with its separate sounds, and lets the user edit the
 * texts and play, replace or check the speech files. SetVoice must come before the window is
 * initialised, since the quote file and the speech paths are both built from its stem. Each row
 * carries its entry number as item data, which leads to the text in the W8MessageDatabase and to
 * the sound file. The player's notices come back through the Listener as window messages and end
 * in OnPlaybackNotice, which disables the Stop button. Texts wait in memory for Save, whereas an
 * assigned sound is imported at once.
 */
#include "w8/texttools/windows/DlgW8EditPCQuotes.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8PCVoices.h"
#include "app/windows/Mp3PlayerUi.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgW8ModifyText.h"
#include "ui/windows/Dragger.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/FileImport.h"
#include "ui/windows/MenuEx.h"
#include "w8/npc/W8NpcScriptCommands.h"
#include "w8/texttools/windows/TextToolHelpers.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/utils.h>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8EditPCQuotesTexts, n);
}

} // namespace

// Hears the player's notice while the window lives; the window owns it, the player only watches it.
class CDlgW8EditPCQuotes::Listener : public IMp3Listener {
public:
    explicit Listener(CDlgW8EditPCQuotes& owner) : m_owner(owner) {}
    void OnPlaybackNotice(int wParam, long lParam) override {
        // The notice becomes a window message, which OnAppMessage picks out by its number and
        // hands to OnPlaybackNotice.
        vl::SendAppMessage(&m_owner, kMp3NoticeMessage, std::uintptr_t(wParam), std::intptr_t(lParam));
    }

private:
    // A plain reference, so the listener must not be called once the window is gone; OnDestroy
    // therefore stops the player and lets go of the listener.
    CDlgW8EditPCQuotes& m_owner;
};

CDlgW8EditPCQuotes::CDlgW8EditPCQuotes(wxWindow* parent)
    : CDlgTextToolFrame(kIdd, L"GameW8StringCmnEditor", parent),
      m_listener(std::make_shared<Listener>(*this)) {}

CDlgW8EditPCQuotes::~CDlgW8EditPCQuotes() = default;

void CDlgW8EditPCQuotes::SetVoice(const std::wstring& stem, const std::wstring& title) {
    m_stem = stem;
    SetTitle(title);
}

void CDlgW8EditPCQuotes::CreateControls() {
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* tools = new wxBoxSizer(wxHORIZONTAL);
    tools->Add(new wxButton(this, kIdcPlay, Text(0)), 0);
    tools->Add(new wxButton(this, kIdcStop, Text(1)), 0, wxLEFT, 4);
    tools->Add(new wxButton(this, kIdcAssign, Text(2)), 0, wxLEFT, 4);
    tools->AddStretchSpacer();
    tools->Add(new wxButton(this, kIdcCheckAll, Text(3)), 0, wxLEFT, 4);
    top->Add(tools, 0, wxEXPAND | wxALL, 7);
    m_pList = new CExtListCtrl(this, kIdcList);
    m_pList->SetMinSize(wxSize(560, 340));
    top->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT, 7);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcSave, Text(4)), 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, vl::kIdcCancel, Text(5)), 0, wxLEFT, 4);
    buttons->AddSpacer(CDragger::kSize); // the size grip's corner
    top->Add(buttons, 0, wxEXPAND | wxALL, 7);
    SetSizerAndFit(top);
}

bool CDlgW8EditPCQuotes::OnInitDialog() {
    CDlgTextToolFrame::OnInitDialog();
    ConnectMp3PlayerToUi();
    CGameData* data = GetGameData();
    if (data && data->GetW8Store()) {
        // Without a store m_quotes stays null: the list then holds just the separate sounds, and
        // no text can be changed.
        m_quotes = std::make_unique<W8MessageDatabase>(*data->GetW8Store(), GetPCQuotesFilePath(m_stem),
                                                       kIdsPcQuotes);
        if (!m_quotes->Load())
            ShowDamagedTextFile(m_quotes->LoadError());
    }
    // The empty list must outlive the reference bound to it below, so it is a named variable and
    // not a temporary.
    const std::vector<std::wstring> none;
    const std::vector<std::wstring>& quotes = m_quotes ? m_quotes->Texts() : none;
    FillTextRows(*m_pList, {});
    for (int entry : PcQuoteRowEntries(quotes.size())) {
        // Entries from 500 on are no index into the quotes, so this test has to come before the
        // text is looked up.
        const bool separate = IsSeparateSound(entry);
        AppendTextRow(*m_pList, entry, separate ? std::wstring() : quotes[std::size_t(entry)]);
        // The row just added is the last one; its first column gets the name of the quote or sound
        // as its label.
        m_pList->SetItemText(m_pList->GetItemCount() - 1, 0,
                             separate ? FormatSeparateSoundName(entry) : FormatPCQuoteName(entry));
    }
    m_pList->AutoSizeColumns();
    m_pList->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
        UpdateButtons();
        event.Skip();
    });
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED,
                  [this](wxDataViewEvent&) { ModifyRow(m_pList->GetFirstSelectedItem()); });
    m_pList->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, &CDlgW8EditPCQuotes::OnContextMenu, this);
    m_pList->Bind(wxEVT_CHAR_HOOK, &CDlgW8EditPCQuotes::OnListKey, this);
    // Stop starts disabled and is enabled only by a successful Play.
    EnableDlgItem(this, kIdcStop, false);
    UpdateButtons();
    return true;
}

void CDlgW8EditPCQuotes::UpdateButtons() {
    const bool selected = m_pList->GetFirstSelectedItem() >= 0;
    EnableDlgItem(this, kIdcPlay, selected);
    EnableDlgItem(this, kIdcAssign, selected);
    // Save follows the database's modified mark, so this has to be called again after each edit
    // and each save.
    EnableDlgItem(this, kIdcSave, m_quotes && m_quotes->IsModified());
}

void CDlgW8EditPCQuotes::ModifyRow(int row) {
    if (!m_quotes || m_pList->GetItemCount() == 0)
        return;
    if (row < 0)
        row = 0;
    const int entry = m_pList->GetItemData(row);
    // With no selection the caller's -1 has become row 0, so the entry is read only after that
    // correction.
    if (IsSeparateSound(entry)) {
        // A separate sound has no text: "Modify" plays it.
        m_pList->SelectItem(row);
        PlaySelected();
        return;
    }
    CDlgW8ModifyText dialog(this);
    dialog.m_strText = m_quotes->Text(entry);
    // Both conditions must hold: a cancelled dialog never reaches SetText, and an unchanged text
    // leaves the row as it is.
    if (dialog.DoModal() == vl::kIdcOk && m_quotes->SetText(entry, dialog.m_strText))
        m_pList->SetItemText(row, 1, dialog.m_strText);
    UpdateButtons();
}

// The path is filled in before the read is tried, so the caller can name the file in its message
// even when this returns false.
bool CDlgW8EditPCQuotes::ReadSpeech(int entry, std::vector<std::uint8_t>& bytes, std::wstring& path) const {
    path = GetPCSpeechFilePath(m_stem, unsigned(entry));
    CGameData* data = GetGameData();
    return data && data->GetW8Store() &&
           data->GetW8Store()->ReadGameFile(path, bytes, CW8GameStore::kSoundArchive, kW8ReadLooseFirst);
}

bool CDlgW8EditPCQuotes::PlaySelected() {
    const int row = m_pList->GetFirstSelectedItem();
    CMP3Player* player = GetMP3Player();
    // Checked before anything is read, so without a selection or a player nothing happens and no
    // message appears.
    if (row < 0 || !player)
        return false;
    std::vector<std::uint8_t> bytes;
    std::wstring path;
    if (!ReadSpeech(m_pList->GetItemData(row), bytes, path)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsSoundMissing), path.c_str()), vl::kMbIconWarning);
        return false;
    }
    const bool playing = player->Play(bytes.data(), bytes.size(), m_listener);
    // The button follows the result of Play, so a failed start leaves Stop disabled.
    EnableDlgItem(this, kIdcStop, playing);
    return playing;
}

std::intptr_t CDlgW8EditPCQuotes::OnAppMessage(unsigned message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
    if (message == kMp3NoticeMessage) {
        OnPlaybackNotice(int(wParam));
        return 0;
    }
    // Answers whether unsaved texts exist without asking the user anything; the question itself
    // belongs to CanClose.
    if (message == vl::kWmAppQueryUnsaved)
        return m_quotes && m_quotes->IsModified() ? 1 : 0;
    return CDlgTextToolFrame::OnAppMessage(message, wParam, lParam);
}

void CDlgW8EditPCQuotes::OnPlaybackNotice(int wParam) {
    // Failure alone brings up a message, but any notice disables Stop, as the line after it runs
    // in both cases.
    if (wParam == kMp3NoticeFailed)
        vl::ShowMessageBox(LoadResString(kIdsPlaybackError), vl::kMbIconError);
    EnableDlgItem(this, kIdcStop, false);
}

void CDlgW8EditPCQuotes::AssignSound() {
    const int row = m_pList->GetFirstSelectedItem();
    CGameData* data = GetGameData();
    if (row < 0 || !data)
        return;
    // The name comes from the voice and the entry, not from the file the user picks. It lies in
    // the loose sound folder of the game, and ReadSpeech asks for loose files first.
    std::wstring target = data->GetGamePath() + L"\\data\\sound\\" +
                          GetPCSpeechFilePath(m_stem, unsigned(m_pList->GetItemData(row)));
    ImportFileToGame(kIdsMp3Filter, kIdsSelectSound, this, L"mp3", std::wstring(), true, target);
}

std::wstring CDlgW8EditPCQuotes::CheckAllSounds() {
    // The busy cursor lasts as long as this object, which covers the whole check.
    wxBusyCursor busy;
    const std::vector<std::wstring> none;
    // The check is given a function that answers by reading the whole file. Without game data or a
    // store it answers false, so each entry checked is reported as missing. Without loaded quotes
    // only the separate sounds are checked.
    return CheckPcQuoteSounds(m_stem, m_quotes ? m_quotes->Texts() : none, [this](const std::wstring& path) {
        CGameData* data = GetGameData();
        std::vector<std::uint8_t> bytes;
        return data && data->GetW8Store() &&
               data->GetW8Store()->ReadGameFile(path, bytes, CW8GameStore::kSoundArchive, kW8ReadLooseFirst);
    });
}

bool CDlgW8EditPCQuotes::Save() {
    // Nothing to save counts as success. This comes before the damage test, so a damaged file
    // without edits causes no message here.
    if (!m_quotes || !m_quotes->IsModified())
        return true;
    if (m_quotes->IsDamaged()) {
        ShowDamagedTextFile(m_quotes->LoadError());
        return false;
    }
    const bool saved = SaveMessageFileWithReport(*m_quotes);
    UpdateButtons();
    // The focus returns to the list because UpdateButtons has just disabled the Save button.
    if (saved)
        m_pList->SetFocus();
    return saved;
}

bool CDlgW8EditPCQuotes::CanClose() {
    if (!m_quotes || !m_quotes->IsModified())
        return true;
    const int answer =
        vl::ShowMessageBox(LoadResString(kIdsSaveQuotesQuestion), vl::kMbYesNoCancel | vl::kMbIconQuestion);
    if (answer == vl::kIdCancel)
        return false;
    // No closes and drops the changes. Yes closes only if Save succeeds, so a failed write or a
    // damaged file keeps the window open with its texts.
    return answer != vl::kIdYes || Save();
}

void CDlgW8EditPCQuotes::OnDestroy() {
    // The sound of a window that closes ends with it; the listener goes with the window.
    if (CMP3Player* player = GetMP3Player(); player && player->IsPlaying())
        player->Stop();
    // The listener is released only after the player has stopped, and before the base class takes
    // the window down.
    m_listener.reset();
    CDlgTextToolFrame::OnDestroy();
}

bool CDlgW8EditPCQuotes::OnCommand(int id, int code) {
    switch (id) {
    case kIdcSave:
        Save();
        return true;
    // The button and the menu item have ids of their own but share one action, as do the two for
    // assigning.
    case kIdcPlay:
    case kIdPlay:
        PlaySelected();
        return true;
    case kIdcStop:
        // The button is not disabled here; that is done in OnPlaybackNotice when a notice arrives.
        if (CMP3Player* player = GetMP3Player())
            player->Stop();
        return true;
    case kIdcAssign:
    case kIdAssign:
        AssignSound();
        return true;
    case kIdcCheckAll:
        vl::ShowMessageBox(CheckAllSounds(), vl::kMbIconInformation);
        return true;
    case kIdModify:
        ModifyRow(m_pList->GetFirstSelectedItem());
        return true;
    default:
        return CDlgTextToolFrame::OnCommand(id, code);
    }
}

void CDlgW8EditPCQuotes::OnContextMenu(wxDataViewEvent&) {
    const int row = m_pList->GetFirstSelectedItem();
    if (row < 0)
        return;
    wxMenu menu;
    // A separate sound has no text, so its menu leaves out Modify and the separator and starts
    // with Play.
    if (!IsSeparateSound(m_pList->GetItemData(row))) {
        menu.Append(vl::MenuIdFromCommand(kIdModify), Text(6));
        menu.AppendSeparator();
    }
    menu.Append(vl::MenuIdFromCommand(kIdPlay), Text(7));
    menu.Append(vl::MenuIdFromCommand(kIdAssign), Text(8));
    if (const int command = TrackPopupMenuAt(this, menu))
        OnCommand(command, vl::kBnClicked);
}

void CDlgW8EditPCQuotes::OnListKey(wxKeyEvent& event) {
    // With nothing selected this passes -1, which ModifyRow turns into row 0. Other keys are
    // skipped so that the list can still use them.
    if (event.GetKeyCode() == 'E' && event.GetModifiers() == wxMOD_CONTROL)
        ModifyRow(m_pList->GetFirstSelectedItem());
    else
        event.Skip();
}
