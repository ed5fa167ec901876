/*
 * Edits one material in a window over a W8MaterialForm, which holds the data and the rules.
 * OnInitDialog fills the controls from the form. Names, texture slots and spin steps go into the
 * form as they happen, while numbers, colours and checkboxes are collected in OnOK and passed to
 * Apply. The preview is drawn from the form's copy, so the copy must be updated before LoadPreview
 * is called. m_filling separates text set by the program from text typed by the user.
 */
#include "w8/materials/windows/DlgW8ModifyMaterial.h"

#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "platform/windows/WxMessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/CtrlRGB.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/DlgModifyName.h"
#include "ui/windows/FileImport.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/NumberFields.h"
#include "w8/geometry/FreeImageBitmap.h"
#include "w8/materials/windows/DlgW8SelectTexture.h"

#include <cfloat>
#include <cstdint>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>

namespace {

namespace L = W8MaterialLayout;
constexpr unsigned kPreviewCentred = 64;

// Positions of the labels within one string resource, so their order must match that string. The
// jumps leave room for labels reached by adding an index: 1 to 4 are the texture slots and 6 to 9
// the four colours.
enum LabelPart {
    kLabelName,
    kLabelTexture1,
    kLabelColours = 5,
    kLabelDiffuse,
    kLabelAlpha = 10,
    kLabelShininess,
    kLabelF0,
    kLabelBt,
    kLabelN,
    kLabelFrequency,
    kLabelDoubleSided,
    kLabelGlossy,
    kLabelFlag1,
    kLabelGlass,
};

std::wstring Label(int part) {
    return LoadResStringPart(kIdsW8ModifyMaterialLabels, part);
}

// The controls the textures-only mode leaves alone are the texture edits and their buttons.
const int kNonTextureIds[] = {
    CDlgW8ModifyMaterial::kIdcNameButton,
    CDlgW8ModifyMaterial::kIdcDoubleSided,
    CDlgW8ModifyMaterial::kIdcGlossy,
    CDlgW8ModifyMaterial::kIdcFlag1,
    CDlgW8ModifyMaterial::kIdcGlass,
    CDlgW8ModifyMaterial::kIdcFlagsHelp,
    CDlgW8ModifyMaterial::kIdcAlpha,
    CDlgW8ModifyMaterial::kIdcAlphaSpin,
    CDlgW8ModifyMaterial::kIdcShininess,
    CDlgW8ModifyMaterial::kIdcShininessSpin,
    CDlgW8ModifyMaterial::kIdcColoursHelp,
    CDlgW8ModifyMaterial::kIdcFrequency,
    CDlgW8ModifyMaterial::kIdcFrequencyHelp,
    CDlgW8ModifyMaterial::kIdcF0,
    CDlgW8ModifyMaterial::kIdcBt,
    CDlgW8ModifyMaterial::kIdcN,
    CDlgW8ModifyMaterial::kIdcName,
};

} // namespace

CDlgW8ModifyMaterial::CDlgW8ModifyMaterial(wxWindow* parent, CW8GameStore* store)
    : CDialog(kIdd, parent), m_store(store), m_bitmap(std::make_unique<FreeImageBitmap>()) {
    SetTitle(LoadResString(kIdsW8ModifyMaterialCaption));
    // Gives the form a way to show its refusals; without it the form's checks would have no
    // message box to report through.
    m_form.SetAsk(vl::BoxAsk());
}

CDlgW8ModifyMaterial::~CDlgW8ModifyMaterial() = default;

void CDlgW8ModifyMaterial::CreateControls() {
    auto edit = [this](int id, int width) {
        return new wxTextCtrl(this, id, "", wxDefaultPosition, wxSize(width, -1));
    };
    auto row = [](wxSizer* grid, wxWindow* label, wxSizer* content) {
        grid->Add(label, 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(content, 1, wxEXPAND);
    };

    // Name and textures.
    auto* names = new wxFlexGridSizer(2, 4, 8);
    names->AddGrowableCol(1);
    auto* name = new wxBoxSizer(wxHORIZONTAL);
    name->Add(MakeReadOnlyEdit(this, kIdcName, 220), 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    name->Add(MakeSmallButton(this, kIdcNameButton), 0, wxALIGN_CENTER_VERTICAL);
    row(names, MakeLabel(this, Label(kLabelName)), name);
    for (int slot = 0; slot < 4; ++slot) {
        auto* texture = new wxBoxSizer(wxHORIZONTAL);
        // The four edits and their buttons need consecutive ids, because OnCommand recovers the
        // slot by subtracting the first id.
        wxTextCtrl* box = edit(kIdcTexture1 + slot, 220);
        // The same limit at which TypeTextureName cuts, so the box cannot show more characters
        // than the form takes.
        box->SetMaxLength(W8MaterialForm::kMaxName);
        texture->Add(box, 1, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        texture->Add(MakeSmallButton(this, kIdcTextureButton1 + slot, SmallButtonRole::Pick), 0,
                     wxALIGN_CENTER_VERTICAL);
        row(names, MakeLabel(this, Label(kLabelTexture1 + slot)), texture);
    }

    // Colours and the surface values.
    auto* colours = new wxStaticBoxSizer(wxVERTICAL, this, Label(kLabelColours));
    auto* swatches = new wxFlexGridSizer(4, 4, 8);
    for (int i = 0; i < 4; ++i) {
        // Labels, ids and swatches share one index, in the order of W8MaterialForm::kColourFields.
        swatches->Add(MakeLabel(this, Label(kLabelDiffuse + i)), 0, wxALIGN_CENTER_VERTICAL);
        m_swatches[i] = new CCtrlRGB(this, kIdcDiffuse + i, wxDefaultPosition, wxSize(60, 22));
        swatches->Add(m_swatches[i], 0, wxALIGN_CENTER_VERTICAL);
    }
    colours->Add(swatches, 0, wxALL, 4);
    auto* values = new wxFlexGridSizer(6, 4, 8);
    // Adds a label, an edit and a spin button, which fill three of the grid's six columns; alpha
    // and shininess therefore share one line.
    auto spun = [&](int labelPart, int id, int spin) {
        values->Add(MakeLabel(this, Label(labelPart)), 0, wxALIGN_CENTER_VERTICAL);
        values->Add(edit(id, 80), 0, wxALIGN_CENTER_VERTICAL);
        wxSpinButton* button = MakeSpinButton(this, spin);
        values->Add(button, 0, wxALIGN_CENTER_VERTICAL);
        const RecordField* field = id == kIdcAlpha ? &L::kAlpha : &L::kShininess;
        // Captures by value because the handlers run long after this method has returned. The
        // field pointer stays valid since it refers to a layout constant, not to a local.
        auto step = [this, id, field](int delta) {
            SetDlgItemFloat(this, id, m_form.StepSpin(*field, delta));
        };
        // StepSpin subtracts the delta, so up passes -1 to raise the value: 0.50 becomes 0.51.
        button->Bind(wxEVT_SPIN_UP, [step](wxSpinEvent&) { step(-1); });
        button->Bind(wxEVT_SPIN_DOWN, [step](wxSpinEvent&) { step(1); });
    };
    spun(kLabelAlpha, kIdcAlpha, kIdcAlphaSpin);
    spun(kLabelShininess, kIdcShininess, kIdcShininessSpin);
    colours->Add(values, 0, wxALL, 4);
    auto* colourHelp = new wxBoxSizer(wxHORIZONTAL);
    colourHelp->AddStretchSpacer();
    colourHelp->Add(MakeSmallButton(this, kIdcColoursHelp, SmallButtonRole::Help));
    colours->Add(colourHelp, 0, wxEXPAND | wxALL, 4);

    // Raw values, frequency and flags.
    auto* raw = new wxFlexGridSizer(6, 4, 8);
    const std::pair<int, int> raws[] = {{kLabelF0, kIdcF0}, {kLabelBt, kIdcBt}, {kLabelN, kIdcN}};
    for (const auto& [part, id] : raws) {
        raw->Add(MakeLabel(this, Label(part)), 0, wxALIGN_CENTER_VERTICAL);
        raw->Add(edit(id, 80), 0, wxALIGN_CENTER_VERTICAL);
    }
    auto* frequency = new wxBoxSizer(wxHORIZONTAL);
    frequency->Add(MakeLabel(this, Label(kLabelFrequency)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    frequency->Add(edit(kIdcFrequency, 80), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    frequency->Add(MakeSmallButton(this, kIdcFrequencyHelp, SmallButtonRole::Help), 0,
                   wxALIGN_CENTER_VERTICAL);
    auto* flags = new wxBoxSizer(wxHORIZONTAL);
    const std::pair<int, int> boxes[] = {{kLabelDoubleSided, kIdcDoubleSided},
                                         {kLabelGlossy, kIdcGlossy},
                                         {kLabelFlag1, kIdcFlag1},
                                         {kLabelGlass, kIdcGlass}};
    for (const auto& [part, id] : boxes)
        flags->Add(new wxCheckBox(this, id, Label(part)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 10);
    flags->Add(MakeSmallButton(this, kIdcFlagsHelp, SmallButtonRole::Help), 0, wxALIGN_CENTER_VERTICAL);

    m_preview = new CImageViewer(this, kIdcPreview, wxDefaultPosition, wxSize(200, 200));
    m_preview->SetMinSize(wxSize(200, 200));
    m_preview->m_uFlags = kPreviewCentred;

    auto* left = new wxBoxSizer(wxVERTICAL);
    left->Add(names, 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(colours, 0, wxEXPAND | wxBOTTOM, 8);
    left->Add(raw, 0, wxBOTTOM, 8);
    left->Add(frequency, 0, wxBOTTOM, 8);
    left->Add(flags, 0);
    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(left, 1, wxEXPAND | wxRIGHT, 10);
    body->Add(m_preview, 0, wxALIGN_TOP);
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(body, 1, wxEXPAND | wxALL, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxALIGN_RIGHT | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizerAndFit(outer);
}

bool CDlgW8ModifyMaterial::OnInitDialog() {
    CDialog::OnInitDialog();
    // Setting an edit's text can raise a change notification; the flag stops OnCommand from
    // treating it as typing and reloading the preview for each slot.
    m_filling = true;
    const W8MaterialControls controls = m_form.ReadControls();
    for (int i = 0; i < 4; ++i) {
        const vl::Vec3 colour = controls.colours[std::size_t(i)];
        m_swatches[i]->SetColorFloat(colour.x, colour.y, colour.z);
        m_swatches[i]->Show();
    }
    SetDlgItemTextStr(this, kIdcName, m_form.GetName());
    FillTextures();
    SetDlgItemFloat(this, kIdcAlpha, controls.alpha);
    SetDlgItemFloat(this, kIdcShininess, controls.shininess);
    SetDlgItemFloat(this, kIdcF0, controls.f0);
    SetDlgItemFloat(this, kIdcFrequency, controls.frequency);
    // Shows the low byte, the part that Apply stores, so the text fits the 0 to 255 guard set
    // below. A stored -1 appears as 255.
    SetDlgItemTextStr(this, kIdcBt, std::to_wstring(controls.bt & 0xFF));
    SetDlgItemTextStr(this, kIdcN, std::to_wstring(controls.n));
    // The guard admits the whole float range. The limit of 0 to 1 for alpha and shininess comes
    // from the spin buttons, not from typing.
    for (int id : {kIdcAlpha, kIdcShininess, kIdcF0, kIdcFrequency})
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    GuardIntField(this, kIdcBt, {0, UINT8_MAX});
    GuardIntField(this, kIdcN, {INT32_MIN, INT32_MAX});
    CheckDlgButton(this, kIdcDoubleSided, controls.doubleSided);
    CheckDlgButton(this, kIdcGlossy, controls.glossy);
    CheckDlgButton(this, kIdcFlag1, controls.flag1);
    CheckDlgButton(this, kIdcGlass, controls.glass);
    m_filling = false;
    LoadPreview();
    // Disabled fields keep their contents and OnOK still reads them, so the values shown are
    // passed to Apply in this mode too.
    if (m_form.IsTexturesOnly()) {
        for (int id : kNonTextureIds)
            EnableDlgItem(this, id, false);
        for (CCtrlRGB* swatch : m_swatches)
            swatch->Enable(false);
    }
    // OnOK tests the view-only state as well, so accepting does not depend on the button alone.
    EnableDlgItem(this, vl::kIdcOk, !m_form.IsViewOnly());
    return true;
}

void CDlgW8ModifyMaterial::FillTextures() {
    // Saves the flag instead of clearing it at the end: OnInitDialog calls this in the middle of
    // its own filling, which must stay marked until it is done.
    const bool filling = m_filling;
    m_filling = true;
    for (int slot = 0; slot < 4; ++slot)
        if (GetDlgItemTextStr(this, kIdcTexture1 + slot) != m_form.GetTextureName(slot))
            SetDlgItemTextStr(this, kIdcTexture1 + slot, m_form.GetTextureName(slot));
    m_filling = filling;
}

void CDlgW8ModifyMaterial::LoadPreview() {
    // On failure the viewer gets an empty bitmap, so the picture of an earlier texture does not
    // remain beside a name that cannot be loaded.
    if (m_form.LoadPreview(*m_bitmap, m_store)) {
        m_bitmap->ConvertForDisplay(false, vl::Rgb{0, 0, 0});
        m_preview->SetBitmap(vl::MakeBitmap(m_bitmap->GetDisplayPixels()));
    } else {
        m_preview->SetBitmap(wxBitmap());
    }
    m_preview->Refresh();
    // Paints at once instead of waiting for the next paint event.
    m_preview->Update();
}

void CDlgW8ModifyMaterial::ShowHelp(unsigned id) {
    vl::ShowMessageBox(LoadResString(id), vl::kMbIconInformation);
}

// Both commands end in SetTextureName, which may refuse the name after telling the user.
// Cancelled, refused and unknown commands return early, leaving the slot, the edits and the
// preview as they were.
void CDlgW8ModifyMaterial::RunTextureCommand(int slot, int command) {
    if (command == kCmdExistingTexture) {
        CDlgW8SelectTexture picker(this);
        picker.SetTextureNames(m_form.GetTextureName(slot), m_form.ListTextureCandidates(m_store));
        // Capturing this is sound because the picker is modal and local: it is gone before this
        // method returns.
        picker.SetLoader([this](const std::wstring& name, FreeImageBitmap& bitmap) {
            return m_form.LoadTexture(bitmap, m_store, name);
        });
        picker.ShowNone(true);
        if (picker.DoModal() != vl::kIdcOk)
            return;
        // An empty name from the picker is accepted and clears the slot.
        if (!m_form.SetTextureName(slot, picker.GetTextureName()))
            return;
    } else if (command == kCmdTextureFromDisk) {
        // A dialog that only shows a material copies no file into the game.
        if (m_form.IsViewOnly())
            return;
        const std::wstring folder = m_form.ImportFolder(m_store);
        // The form found no folder to import into, so no file dialog is opened.
        if (folder.empty())
            return;
        std::wstring target = folder + L"/" + kImportNamePlaceholder;
        if (!ImportFileToGame(kIdsImageFilter, kIdsImageTitle, this, L".tga", folder, true, target))
            return;
        // The slot stores a name relative to the texture folder, so the directory is cut off:
        // "maps/tex/a.tga" becomes "a.tga". Both separators are searched because the path can mix
        // them.
        const std::size_t cut = target.find_last_of(L"\\/");
        if (!m_form.SetTextureName(slot, cut == std::wstring::npos ? target : target.substr(cut + 1)))
            return;
    } else {
        return;
    }
    FillTextures();
    LoadPreview();
}

bool CDlgW8ModifyMaterial::OnCommand(int id, int code) {
    if (id >= kIdcTexture1 && id < kIdcTexture1 + 4 && code == vl::kEnChange) {
        // Each change goes into the form at once and the preview follows. A half-typed name simply
        // fails to load and blanks the preview until it is complete.
        if (!m_filling) {
            m_form.TypeTextureName(id - kIdcTexture1, GetDlgItemTextStr(this, id));
            LoadPreview();
        }
        return true;
    }
    // The cases below are button clicks; other notifications go to the base class.
    if (code != vl::kBnClicked)
        return CDialog::OnCommand(id, code);
    if (id >= kIdcTextureButton1 && id < kIdcTextureButton1 + 4) {
        wxMenu menu;
        menu.Append(vl::MenuIdFromCommand(kCmdExistingTexture), LoadResStringPart(kIdsTextureMenu, 0));
        menu.Append(vl::MenuIdFromCommand(kCmdTextureFromDisk), LoadResStringPart(kIdsTextureMenu, 1))
            ->Enable(!m_form.IsViewOnly());
        const wxWindow* button = FindWindow(id);
        // Opens the menu at the button's lower left corner: a button at (300, 40) that is 22 high
        // gives (300, 62).
        const wxPoint corner = button ? button->GetPosition() + wxPoint(0, button->GetSize().y) : wxPoint();
        // A result of 0 means the menu was closed without a choice.
        if (const int chosen = TrackPopupMenuAt(this, menu, &corner))
            RunTextureCommand(id - kIdcTextureButton1, chosen);
        return true;
    }
    switch (id) {
    case kIdcNameButton: {
        CDlgModifyName dialog(this);
        dialog.SetName(m_form.GetName(), W8MaterialForm::kMaxName);
        dialog.m_hint = CDlgModifyName::SymbolHint::kHidden;
        if (dialog.DoModal() == vl::kIdcOk) {
            m_form.SetName(dialog.GetEditedName());
            // Reads the name back from the form rather than from the dialog, since SetName may
            // have cut or converted it.
            SetDlgItemTextStr(this, kIdcName, m_form.GetName());
        }
        return true;
    }
    case kIdcColoursHelp:
        ShowHelp(kIdsColoursHelp);
        return true;
    case kIdcFlagsHelp:
        ShowHelp(kIdsFlagsHelp);
        return true;
    case kIdcFrequencyHelp:
        ShowHelp(kIdsFrequencyHelp);
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

void CDlgW8ModifyMaterial::OnOK() {
    // CheckNumberFields has to succeed first: the typed values below are dereferenced without a
    // test of their own, which an empty or malformed field would not survive.
    if (m_form.IsViewOnly() || !CheckNumberFields(this))
        return;
    W8MaterialControls controls;
    controls.f0 = *TypedFloatField(this, kIdcF0);
    controls.frequency = *TypedFloatField(this, kIdcFrequency);
    controls.bt = *TypedIntField(this, kIdcBt);
    controls.n = *TypedIntField(this, kIdcN);
    controls.alpha = *TypedFloatField(this, kIdcAlpha);
    controls.shininess = *TypedFloatField(this, kIdcShininess);
    for (std::size_t i = 0; i < 4; ++i) {
        float red = 0, green = 0, blue = 0;
        m_swatches[i]->GetColorFloat(red, green, blue);
        controls.colours[i] = {red, green, blue};
    }
    controls.doubleSided = IsDlgButtonChecked(this, kIdcDoubleSided);
    controls.glossy = IsDlgButtonChecked(this, kIdcGlossy);
    controls.flag1 = IsDlgButtonChecked(this, kIdcFlag1);
    controls.glass = IsDlgButtonChecked(this, kIdcGlass);
    // When Apply refuses, it has already shown the reason; the dialog stays open so the user can
    // correct the entry.
    if (m_form.Apply(controls))
        EndDialog(vl::kIdcOk);
}
