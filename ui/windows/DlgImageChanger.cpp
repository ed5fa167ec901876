/*
 * Shows a bitmap with an adjustable offset on each colour channel. OpenPicture loads the file into
 * m_original, and Recolour builds a new image from it and the current slider positions, then hands
 * that to the viewer. Slider events, whether from the user or from MoveSlider, pass through
 * OnSlider, which updates the number fields and calls Recolour. Since m_original is only read
 * while recolouring, offsets do not add up from one move to the next.
 */
#include "ui/windows/DlgImageChanger.h"

#include "app/StringTable.h"
#include "app/windows/FileDialogs.h"
#include "resources/StringIds.h"
#include "ui/ImageViewerLayout.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ImageViewer.h"

#include <wx/button.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

// Ties together the control ids and the label of one colour channel.
struct Channel {
    int slider;
    int value;
    unsigned label;
};
// The order red, green, blue matters: OnSlider and Recolour use the index in this table as the
// index into their offsets, and Recolour takes 0, 1 and 2 as red, green and blue.
const Channel kChannels[] = {
    {CDlgImageChanger::kIdcRed, CDlgImageChanger::kIdcRedValue, kIdsRed},
    {CDlgImageChanger::kIdcGreen, CDlgImageChanger::kIdcGreenValue, kIdsGreen},
    {CDlgImageChanger::kIdcBlue, CDlgImageChanger::kIdcBlueValue, kIdsBlue},
};

// Adds in int and clamps before narrowing, so a component stops at the end of its range instead of
// wrapping: 200 + 100 gives 255 and 30 - 50 gives 0.
unsigned char Shift(unsigned char value, int offset) {
    return static_cast<unsigned char>(std::clamp(int(value) + offset, 0, 255));
}
} // namespace

CDlgImageChanger::CDlgImageChanger(wxWindow* parent) : CDialog(kIdd, parent) {
    SetTitle(LoadResString(kIdsImageChangerCaption));
    // The default chooser can be replaced through SetFileChooser, which lets a caller supply a
    // path without the file dialog.
    m_chooseFile = [](wxWindow* owner, const std::wstring& folder) {
        return BrowseForFileName(owner, LoadResString(kIdsBitmapTitle),
                                 LoadResString(kIdsImageChangerBitmapFilter), L"bmp", folder, false, true);
    };
}

void CDlgImageChanger::CreateControls() {
    // The grid has three columns and fills row by row, so the three loops below yield a row of
    // labels, a row of sliders and a row of values, with one column per channel.
    auto* sliders = new wxFlexGridSizer(3, 4, 8);
    for (const Channel& channel : kChannels)
        sliders->Add(new wxStaticText(this, wxID_ANY, LoadResString(channel.label)), 0,
                     wxALIGN_CENTER_HORIZONTAL);
    for (const Channel& channel : kChannels)
        sliders->Add(new wxSlider(this, channel.slider, 0, -kMaxOffset, kMaxOffset, wxDefaultPosition,
                                  wxSize(-1, 260), wxSL_VERTICAL),
                     1, wxALIGN_CENTER_HORIZONTAL | wxEXPAND);
    for (const Channel& channel : kChannels)
        sliders->Add(new wxTextCtrl(this, channel.value, "", wxDefaultPosition, wxSize(50, -1),
                                    wxTE_READONLY | wxTE_CENTRE),
                     0, wxALIGN_CENTER_HORIZONTAL);
    // Row 1 holds the sliders, so they take up extra height.
    sliders->AddGrowableRow(1);

    auto* side = new wxBoxSizer(wxVERTICAL);
    side->Add(new wxButton(this, kIdcOpen, LoadResString(kIdsImageChangerOpen)), 0, wxEXPAND | wxBOTTOM, 8);
    side->Add(sliders, 1, wxEXPAND);

    auto* sizer = new wxBoxSizer(wxHORIZONTAL);
    sizer->Add(new wxWindow(this, kIdcViewer, wxDefaultPosition, wxSize(320, 320)), 1, wxEXPAND | wxALL, 10);
    sizer->Add(side, 0, wxEXPAND | wxTOP | wxRIGHT | wxBOTTOM, 10);
    SetSizer(sizer);
    Bind(wxEVT_SLIDER, &CDlgImageChanger::OnSlider, this);
}

bool CDlgImageChanger::OnInitDialog() {
    CDialog::OnInitDialog();
    // Uses the plain window that CreateControls made under kIdcViewer, so it has to come after the
    // base call. The result may be null, and the later uses of m_pViewer check for that.
    m_pViewer = CImageViewer::CreateFromPlaceholder(this, kIdcViewer);
    if (m_pViewer)
        m_pViewer->m_uFlags = IVF_FITWIDTH | IVF_FITHEIGHT;
    for (const Channel& channel : kChannels)
        if (auto* slider = dynamic_cast<wxSlider*>(FindWindow(channel.slider))) {
            slider->SetLineSize(1);
            slider->SetPageSize(5);
            slider->SetValue(0);
        }
    GetSizer()->SetSizeHints(this);
    return true;
}

bool CDlgImageChanger::OnCommand(int id, int code) {
    if (id == kIdcOpen && code == vl::kBnClicked) {
        std::wstring path = m_chooseFile ? m_chooseFile(this, m_strFolder) : std::wstring();
        // An empty path means the choice was cancelled, and the picture already open stays.
        if (!path.empty())
            OpenPicture(path);
        return true;
    }
    // The dialog has no OK button: Enter does not close it, only Escape and the close box do.
    if (id == vl::kIdcOk)
        return true;
    return CDialog::OnCommand(id, code);
}

// Clears the old picture and zeroes the sliders before reading the new one, so a failed load
// leaves neither an old image nor old offsets behind. The folder is remembered even when the load
// fails.
bool CDlgImageChanger::OpenPicture(const std::wstring& path) {
    if (m_pViewer)
        m_pViewer->SetBitmap(wxBitmap(), true);
    m_original = wxImage();
    // Either kind of slash counts, whichever comes last: "pics/a.bmp" gives the folder "pics", and
    // a bare "a.bmp" gives an empty one.
    std::size_t slash = path.find_last_of(L"\\/");
    m_strFolder = slash == std::wstring::npos ? std::wstring() : path.substr(0, slash);
    for (const Channel& channel : kChannels)
        if (auto* slider = dynamic_cast<wxSlider*>(FindWindow(channel.slider)))
            slider->SetValue(0);
    wxImage image;
    {
        wxLogNull quiet; // a file that is no bitmap leaves the viewer empty, without a message
        if (!image.LoadFile(wxString(path), wxBITMAP_TYPE_BMP) || !image.IsOk())
            return false;
    }
    // Assigned only after a successful load; until then m_original is invalid and OnSlider skips
    // recolouring.
    m_original = image;
    Recolour();
    return true;
}

void CDlgImageChanger::MoveSlider(int sliderId, int position) {
    auto* slider = dynamic_cast<wxSlider*>(FindWindow(sliderId));
    if (!slider)
        return;
    slider->SetValue(position);
    // wxSlider::SetValue raises no event, so one is made by hand to run the same handler as a
    // drag.
    wxCommandEvent event(wxEVT_SLIDER, sliderId);
    event.SetEventObject(slider);
    event.SetInt(slider->GetValue());
    slider->GetEventHandler()->ProcessEvent(event);
}

void CDlgImageChanger::OnSlider(wxCommandEvent& event) {
    event.Skip();
    int offsets[3] = {};
    for (int i = 0; i < 3; ++i) {
        auto* slider = dynamic_cast<wxSlider*>(FindWindow(kChannels[i].slider));
        offsets[i] = slider ? slider->GetValue() : 0;
        SetDlgItemTextStr(this, kChannels[i].value, std::to_wstring(offsets[i]));
    }
    if (m_original.IsOk())
        Recolour();
}

// Paints every pixel of the opened picture, shifted by the sliders, as a 2 x 2 block.
void CDlgImageChanger::Recolour() {
    if (!m_original.IsOk() || !m_pViewer)
        return;
    int offsets[3] = {};
    for (int i = 0; i < 3; ++i)
        if (auto* slider = dynamic_cast<wxSlider*>(FindWindow(kChannels[i].slider)))
            offsets[i] = slider->GetValue();
    const int width = m_original.GetWidth(), height = m_original.GetHeight();
    // Each source pixel covers four target pixels: (3, 1) fills (6, 2), (7, 2), (6, 3) and (7, 3).
    wxImage shown(width * 2, height * 2, true);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            unsigned char r = Shift(m_original.GetRed(x, y), offsets[0]);
            unsigned char g = Shift(m_original.GetGreen(x, y), offsets[1]);
            unsigned char b = Shift(m_original.GetBlue(x, y), offsets[2]);
            for (int dy = 0; dy < 2; ++dy)
                for (int dx = 0; dx < 2; ++dx)
                    shown.SetRGB(2 * x + dx, 2 * y + dy, r, g, b);
        }
    m_pViewer->SetBitmap(wxBitmap(shown), true);
    m_pViewer->Refresh();
    // Paints at once instead of waiting for the next paint event, so the picture keeps up with the
    // slider.
    m_pViewer->Update();
}
