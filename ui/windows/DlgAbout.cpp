/*
 * Shows the version text as a picture above an OK button. CreateControls lays out a static text as
 * a placeholder, and OnInitDialog swaps it for an image viewer and gives that a bitmap from the
 * installed renderer or, failing that, from RenderAboutText. The renderer is shared by the whole
 * program, so it has to be installed before a box opens to affect it.
 */
#include "ui/windows/DlgAbout.h"

#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "ui/AboutText.h"
#include "ui/windows/ImageViewer.h"

#include <wx/button.h>
#include <wx/dcmemory.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

namespace {
const unsigned kTemplateAbout = 145;
const int kGapBelowPicture = 14;

// Constructed on first use, so it can be set or read at any point of start-up. It begins empty,
// which OnInitDialog tests for.
AboutTextRenderer& Renderer() {
    static AboutTextRenderer renderer;
    return renderer;
}

// Without the game's own font the text is drawn in a plain font, light on the dark of a game screen.
wxBitmap RenderAboutText(const std::wstring& lines) {
    wxFont font(wxFontInfo(13).Family(wxFONTFAMILY_MODERN).Bold());
    // A memory DC needs a bitmap selected before it can measure text; one pixel is enough, as the
    // extent does not depend on the bitmap's size.
    wxBitmap probe(1, 1);
    wxMemoryDC measure(probe);
    measure.SetFont(font);
    wxCoord w = 0, h = 0;
    measure.GetMultiLineTextExtent(wxString(lines), &w, &h);
    // The text is centred later, so the extra size becomes margins of 16 pixels at the sides and
    // 12 above and below: text of 200 by 40 gives a bitmap of 232 by 64.
    wxBitmap bitmap(int(w) + 32, int(h) + 24);
    wxMemoryDC dc(bitmap);
    dc.SetBackground(wxBrush(wxColour(16, 16, 40)));
    dc.Clear();
    dc.SetFont(font);
    dc.SetTextForeground(wxColour(230, 210, 140));
    dc.DrawLabel(wxString(lines), wxRect(0, 0, bitmap.GetWidth(), bitmap.GetHeight()), wxALIGN_CENTER);
    return bitmap;
}
} // namespace

void SetAboutTextRenderer(AboutTextRenderer renderer) {
    Renderer() = std::move(renderer);
}

CDlgAbout::CDlgAbout(wxWindow* parent, int gameKind, int gameLanguage, const std::wstring& version)
    : CDialog(kTemplateAbout, parent), m_gameKind(gameKind), m_gameLanguage(gameLanguage),
      m_version(version) {
    SetTitle(vl::FormatW(LoadResString(kIdsAboutCaption), version.c_str()));
}

void CDlgAbout::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(this, kIdPicture, ""), 0,
               wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxTOP, 8);
    sizer->AddSpacer(kGapBelowPicture);
    sizer->Add(new wxButton(this, vl::kIdcOk, LoadResString(kIdsOk)), 0,
               wxALIGN_CENTER_HORIZONTAL | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(sizer);
}

bool CDlgAbout::OnInitDialog() {
    CDialog::OnInitDialog();
    m_viewer = CImageViewer::CreateFromPlaceholder(this, kIdPicture);
    if (m_viewer) {
        m_viewer->m_uFlags = IVF_FITWIDTH | IVF_FITHEIGHT;
        std::wstring text = BuildAboutText(m_gameKind, m_gameLanguage, m_version);
        // Calling an empty std::function throws, so it is tested first; an invalid bitmap stands
        // for no renderer.
        wxBitmap picture = Renderer() ? Renderer()(m_gameKind, text) : wxBitmap();
        m_viewer->SetBitmap(picture.IsOk() ? picture : RenderAboutText(AboutTextLines(m_gameKind, text)));
    }
    // Comes last so that the dialog is fitted to its final contents; that size also becomes its
    // minimum.
    GetSizer()->SetSizeHints(this);
    return true;
}
