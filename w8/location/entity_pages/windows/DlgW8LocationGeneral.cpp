/*
 * Shows a location's loading screen, two switches, five environment values and its weighted music
 * with pauses, and passes edits on to W8LocationGeneralPage, which keeps the values. Fill copies
 * everything from the page object into the controls, and the event handlers carry single edits
 * back; m_filling keeps the first from setting off the second. Music is played by the player from
 * GetMP3Player, which reports back through a Listener object. m_playing remembers whether this
 * page started something that hasn't yet reported its end.
 */
#include "w8/location/entity_pages/windows/DlgW8LocationGeneral.h"

#include "app/AppObjects.h"
#include "app/Mp3Player.h"
#include "app/StringTable.h"
#include "app/windows/Mp3PlayerUi.h"
#include "browsers/EntityPickerRows.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/ImageViewerLayout.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w7/media/windows/W7PictureSource.h"
#include "w8/location/windows/DlgW8EditLocation.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

// The loading screens are 640 x 400; the picture shows them small, in their proportions.
const wxSize kPictureSize(112, 70);
// Below this height the settings scroll.
constexpr int kLeastHeight = 200;
// The music list's least height (its header and four rows).
constexpr int kLeastMusicHeight = 120;

std::wstring Label(int part) {
    return LoadResStringPart(kIdsW8LocationGeneralLabels, part);
}

} // namespace

// Passes the player's notices on to the window. It is a separate object because Play takes a
// shared pointer, while the window itself belongs to its wx parent.
class CDlgW8LocationGeneral::Listener : public IMp3Listener {
public:
    explicit Listener(CDlgW8LocationGeneral& owner) : m_owner(owner) {}
    void OnPlaybackNotice(int wParam, long lParam) override {
        (void)lParam;
        m_owner.OnPlaybackNotice(wParam);
    }

private:
    // A plain reference that doesn't keep the window alive, so no notice may arrive after the
    // window is destroyed.
    CDlgW8LocationGeneral& m_owner;
};

// The order ties three things together: index i is also the position in the page object's
// Environment array and, as 3 + i, the part number of the label. Reordering one means reordering
// all.
const int CDlgW8LocationGeneral::kEnvironmentIds[5] = {kIdcViewDistance, kIdcNearFog, kIdcFarFog, kIdcF1,
                                                       kIdcAmbient};

CDlgW8LocationGeneral::CDlgW8LocationGeneral(wxWindow* parent, CDlgW8EditLocation& editor,
                                             W8LocationGeneralPage& page)
    : wxScrolledWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxVSCROLL), m_general(page),
      m_listener(std::make_shared<Listener>(*this)) {
    (void)editor;
    auto edit = [this](int id, int width) {
        return new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(width, -1));
    };
    auto* outer = new wxBoxSizer(wxVERTICAL);
    auto* screen = new wxBoxSizer(wxHORIZONTAL);
    screen->Add(MakeLabel(this, Label(0)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    screen->Add(MakeReadOnlyEdit(this, kIdcLoadingScreen, 120), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    screen->Add(MakeSmallButton(this, kIdcBrowseScreen), 0, wxALIGN_CENTER_VERTICAL);
    outer->Add(screen, 0, wxEXPAND | wxALL, 4);
    // Below it two columns: the loading screen's picture with the two switches beside it, then the
    // environment values; beside them the music. Stacked, the music would have only what the values leave
    // of a short page (with the transform panel on two rows at 1366 x 768, part of one row).
    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* switches = new wxBoxSizer(wxHORIZONTAL);
    m_picture = new CImageViewer(this, kIdcScreenPicture, wxDefaultPosition, kPictureSize);
    m_picture->m_uFlags = IVF_STRETCH | IVF_NOHITTEST;
    m_picture->SetMinSize(kPictureSize);
    switches->Add(m_picture, 0, wxRIGHT, 8);
    auto* boxes = new wxBoxSizer(wxVERTICAL);
    boxes->Add(new wxCheckBox(this, kIdcUnderwater, Label(1)), 0, wxBOTTOM, 6);
    boxes->Add(new wxCheckBox(this, kIdcRlk, Label(2)), 0);
    switches->Add(boxes, 0, wxALIGN_CENTER_VERTICAL);
    left->Add(switches, 0, wxLEFT | wxRIGHT, 4);
    auto* values = new wxFlexGridSizer(2, 3, 4);
    // The five values use label parts 3 to 7.
    for (int i = 0; i < 5; ++i) {
        values->Add(MakeLabel(this, Label(3 + i)), 0, wxALIGN_CENTER_VERTICAL);
        values->Add(edit(kEnvironmentIds[i], 112), 0);
    }
    left->Add(values, 0, wxALL, 4);
    columns->Add(left, 0, wxRIGHT, 4);
    // The music list with Play and Stop beside it, then the pauses.
    // The music's title is longer than its column is wide: it stands wrapped above its controls.
    auto* music = new wxBoxSizer(wxVERTICAL);
    wxStaticText* title = MakeLabel(this, Label(8), kIdcMusicTitle);
    title->Wrap(FromDIP(300));
    music->Add(title, 0, wxLEFT | wxRIGHT, 2);
    auto* entries = new wxBoxSizer(wxHORIZONTAL);
    m_music = new CExtListCtrl(this, kIdcMusic, true);
    m_music->InsertColumn(0, L"");
    m_music->InsertColumn(1, L"");
    // A few rows at least: a shorter page scrolls rather than squeezing the list.
    m_music->SetMinSize(wxSize(-1, FromDIP(kLeastMusicHeight)));
    entries->Add(m_music, 1, wxEXPAND | wxRIGHT, 4);
    auto* play = new wxBoxSizer(wxVERTICAL);
    play->Add(new wxButton(this, kIdcPlay, Label(11)), 0, wxEXPAND | wxBOTTOM, 4);
    play->Add(new wxButton(this, kIdcStop, Label(12)), 0, wxEXPAND);
    entries->Add(play, 0);
    music->Add(entries, 1, wxEXPAND | wxALL, 2);
    auto* pauses = new wxFlexGridSizer(3, 4, 4);
    pauses->Add(MakeLabel(this, Label(9)), 0, wxALIGN_CENTER_VERTICAL);
    pauses->Add(edit(kIdcPauseChance, 48), 0);
    // Fills the third column of the first row; without it the next label would move up beside the
    // chance field and shift the rest of the grid.
    pauses->AddSpacer(0);
    pauses->Add(MakeLabel(this, Label(10)), 0, wxALIGN_CENTER_VERTICAL);
    pauses->Add(edit(kIdcPauseMin, 48), 0);
    pauses->Add(edit(kIdcPauseMax, 48), 0);
    music->Add(pauses, 0, wxALL, 2);
    columns->Add(music, 1, wxEXPAND);
    outer->Add(columns, 1, wxEXPAND | wxALL, 4);
    SetSizer(outer);
    // Scrolls in vertical steps of 10 pixels and not at all sideways.
    SetScrollRate(0, 10);
    SetMinSize(wxSize(-1, kLeastHeight));
    // Play waits for a selected entry and Stop for music that has started.
    EnableDlgItem(this, kIdcPlay, false);
    EnableDlgItem(this, kIdcStop, false);
    // The music's notices come back on this thread.
    ConnectMp3PlayerToUi();

    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) {
        // Fill is setting the controls, and those values come from the page object already.
        if (m_filling)
            return;
        if (event.GetId() == kIdcUnderwater)
            m_general.SetUnderwater(event.IsChecked());
        else if (event.GetId() == kIdcRlk)
            m_general.SetRlkOptimized(event.IsChecked());
    });
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) {
        if (m_filling)
            return;
        const int id = event.GetId();
        // One range test covers the five environment fields, so their ids must lie between these
        // two and no other text field's id may.
        if (id >= kIdcViewDistance && id <= kIdcAmbient)
            OnEnvironmentTyped();
        else if (id == kIdcPauseChance || id == kIdcPauseMin || id == kIdcPauseMax)
            OnPausesTyped();
    });
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { BrowseLoadingScreen(); }, kIdcBrowseScreen);
    Bind(
        wxEVT_BUTTON, [this](wxCommandEvent&) { PlaySelected(); }, kIdcPlay);
    Bind(
        wxEVT_BUTTON,
        [](wxCommandEvent&) {
            if (CMP3Player* player = GetMP3Player())
                player->Stop();
        },
        kIdcStop);
    m_music->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent& event) {
        UpdatePlayButton();
        // Lets further handlers of the same event run as well.
        event.Skip();
    });
    m_music->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        wxMenu menu;
        const bool selected = m_music->GetFirstSelectedItem() >= 0;
        const int commands[] = {kCmdChangeWeight, kCmdAddMusic, kCmdDeleteMusic};
        // Adding needs no selected entry, the other two commands do. The index is also the part
        // number of the menu string, so the array must keep its order.
        for (int i = 0; i < 3; ++i)
            if (selected || commands[i] == kCmdAddMusic)
                menu.Append(vl::MenuIdFromCommand(commands[i]),
                            LoadResStringPart(kIdsW8LocationGeneralMenu, i));
        if (const int chosen = TrackPopupMenuAt(this, menu))
            RunCommand(chosen);
    });
    // The constructor doesn't fill the controls itself: they get their values when the page object
    // calls this listener, as they do after later changes.
    m_general.SetRowsListener([this] { Fill(); });
}

CDlgW8LocationGeneral::~CDlgW8LocationGeneral() {
    // The music of a page that goes ends with it; the page hears nothing more.
    m_listener.reset();
    // The player isn't owned by this page, so it is stopped only while m_playing says that this
    // page's music is running.
    if (CMP3Player* player = GetMP3Player(); player && m_playing)
        player->Stop();
}

void CDlgW8LocationGeneral::Fill() {
    // Setting a text raises wxEVT_TEXT. Without the flag, the first field set would make
    // OnEnvironmentTyped store the new first value together with the four old texts still standing
    // in the other fields.
    m_filling = true;
    CheckDlgButton(this, kIdcUnderwater, m_general.IsUnderwater());
    EnableDlgItem(this, kIdcRlk, m_general.HasRlk());
    CheckDlgButton(this, kIdcRlk, m_general.IsRlkOptimized());
    const W8LocationGeneralPage::Environment values = m_general.GetEnvironment();
    for (int i = 0; i < 5; ++i) {
        SetDlgItemFloat(this, kEnvironmentIds[i], values[std::size_t(i)]);
        GuardFloatField(this, kEnvironmentIds[i], W8LocationGeneralPage::EnvironmentRange(std::size_t(i)));
    }
    // The selection is kept by row number, not by entry. If row 1 of 3 goes, row 1 is selected
    // again and is now the next entry; if row 2 goes, 2 < 2 fails and nothing is selected.
    const int selected = m_music->GetFirstSelectedItem();
    m_music->DeleteAllItems();
    for (const W8PageRow& row : m_general.MusicRows()) {
        const int at = m_music->InsertItem(m_music->GetItemCount(), row.cells[0], row.image);
        m_music->SetItemText(at, 1, row.cells[1]);
    }
    m_music->AutoSizeColumns();
    if (selected >= 0 && selected < m_music->GetItemCount())
        m_music->SelectItem(selected);
    // Rows may have gone along with the selection, so the button is set anew from the list as it
    // is now.
    UpdatePlayButton();
    const W8PlayList& list = m_general.Music();
    SetDlgItemTextStr(this, kIdcPauseChance, std::to_wstring(list.pauseChance));
    SetDlgItemTextStr(this, kIdcPauseMin, std::to_wstring(list.pauseMin));
    SetDlgItemTextStr(this, kIdcPauseMax, std::to_wstring(list.pauseMax));
    // The full 32-bit range: the fields themselves turn away only what isn't such a number, and
    // further limits are the page object's business.
    for (int id : {kIdcPauseChance, kIdcPauseMin, kIdcPauseMax})
        GuardIntField(this, id, {INT32_MIN, INT32_MAX});
    ShowLoadingScreen();
    m_filling = false;
}

void CDlgW8LocationGeneral::ShowLoadingScreen() {
    SetDlgItemTextStr(this, kIdcLoadingScreen, m_general.GetLoadingScreen());
    const RgbImage picture = m_general.LoadingScreenPicture(ButtonFaceColour());
    // An empty image becomes an invalid bitmap, which replaces the earlier picture, so no old
    // screen stays beside a new name.
    m_picture->SetBitmap(picture.Empty() ? wxBitmap() : RgbImageToBitmap(picture));
}

void CDlgW8LocationGeneral::BrowseLoadingScreen() {
    std::wstring name = m_general.GetLoadingScreen();
    // The dialog starts from the current name, and cancelling changes nothing. An empty name is
    // stored like any other here, whereas adding music requires one.
    if (!SelectW8Resource(this, kEntityLoadingScreen, true, name))
        return;
    m_general.SetLoadingScreen(name);
    ShowLoadingScreen();
}

void CDlgW8LocationGeneral::UpdatePlayButton() {
    EnableDlgItem(this, kIdcPlay, m_music->GetFirstSelectedItem() >= 0);
}

// Returns whether playback has started. The early return touches neither m_playing nor the Stop
// button, so music already running can still be stopped.
bool CDlgW8LocationGeneral::PlaySelected() {
    CMP3Player* player = GetMP3Player();
    std::vector<std::uint8_t> bytes;
    // An entry whose file cannot be read plays nothing.
    if (!player || !m_general.ReadMusic(m_music->GetFirstSelectedItem(), bytes))
        return false;
    // If the player refuses, m_playing becomes false and Stop is disabled with it.
    m_playing = player->Play(bytes.data(), bytes.size(), m_listener);
    EnableDlgItem(this, kIdcStop, m_playing);
    return m_playing;
}

// Any notice is taken as the end of the music, whatever its code. The state is reset before the
// message box, which blocks until it is closed, so Stop is already off while the message stands.
void CDlgW8LocationGeneral::OnPlaybackNotice(int wParam) {
    m_playing = false;
    EnableDlgItem(this, kIdcStop, false);
    if (wParam == kMp3NoticeFailed)
        vl::ShowMessageBox(LoadResString(kIdsPlaybackError), vl::kMbIconError);
}

// Only what the fields take is stored: a refused text keeps the stored value (leaving the field says why).
void CDlgW8LocationGeneral::OnEnvironmentTyped() {
    // Starts from the stored values and replaces those whose field holds an acceptable number, so
    // one half-typed field doesn't hold up the other four.
    W8LocationGeneralPage::Environment values = m_general.GetEnvironment();
    for (int i = 0; i < 5; ++i)
        if (const auto typed = TypedFloatField(this, kEnvironmentIds[i]))
            values[std::size_t(i)] = *typed;
    m_general.SetEnvironment(values);
}

// Unlike the environment values, the pauses are stored all three or not at all: with a chance of
// 50 and an empty minimum, the 50 waits until the minimum is valid too.
void CDlgW8LocationGeneral::OnPausesTyped() {
    const auto chance = TypedIntField(this, kIdcPauseChance);
    const auto minimum = TypedIntField(this, kIdcPauseMin);
    const auto maximum = TypedIntField(this, kIdcPauseMax);
    if (chance && minimum && maximum)
        m_general.SetPauses(*chance, *minimum, *maximum);
}

void CDlgW8LocationGeneral::RunCommand(int command) {
    const int row = m_music->GetFirstSelectedItem();
    switch (command) {
    case kCmdChangeWeight: {
        // Row is -1 without a selection and would turn into a huge index in the conversion below.
        if (row < 0)
            return;
        std::int32_t weight = m_general.Music().weights[std::size_t(row)];
        // The weight is edited in a copy, from 0 to 100, and stored only when the user confirms
        // it.
        if (EditNumberInt(this, weight, 0, 100, kIdsWeight))
            m_general.SetWeight(row, weight);
        break;
    }
    case kCmdAddMusic: {
        std::wstring name;
        if (SelectW8Resource(this, kEntityLocationMusic, false, name) && !name.empty()) {
            m_general.AddMusic(name);
            // Counts on AddMusic having refilled the list through the rows listener, with the new
            // entry last.
            m_music->SelectItem(m_music->GetItemCount() - 1);
            // Called directly so that the Play button doesn't depend on SelectItem raising a
            // selection event.
            UpdatePlayButton();
        }
        break;
    }
    case kCmdDeleteMusic:
        // The row goes on untested, so it may be -1 when nothing is selected; the menu offers this
        // command only with a selected entry.
        m_general.DeleteMusic(row);
        break;
    default:
        break;
    }
}
