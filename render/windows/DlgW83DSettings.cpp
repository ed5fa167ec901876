/*
 * Shows the 3D settings and saves them through a W83DSettingsForm, which holds the values and is
 * given two callbacks: one counts the users of the device, the other tries to make a device.
 * CreateControls must have run before OnInitDialog, which finds the controls by id and fills them
 * from the form. OnOK copies the controls back into the form and closes the dialog only when the
 * form reports the values saved.
 */
#include "render/windows/DlgW83DSettings.h"

#include "app/StringTable.h"
#include "render/W83DDeviceManager.h"
#include "render/windows/W83DGLContext.h"
#include "resources/StringIds.h"
#include "ui/windows/CtrlRGB.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/utils.h>

#include <iterator>

namespace {

// In the order of the form's vertex processing choices.
const int kVertexProcessingRadios[] = {CDlgW83DSettings::kIdcHardware, CDlgW83DSettings::kIdcMixed,
                                       CDlgW83DSettings::kIdcSoftware};

// The render system is installed first, so the count can be asked for before a 3D window has been
// opened.
int DeviceUsers() {
    InstallOpenGLRenderSystem();
    return GetW83DDeviceManagerGL().GetUserCount();
}

} // namespace

// Follows the path of a real window, context first and then device, and gives back what it
// acquired. A missing context or a failed acquire returns false with nothing left to release.
bool TestW83DDevice() {
    InstallOpenGLRenderSystem();
    // A changed depth format reaches the pixel format of the shared context.
    W83DGLContext::Get().Reinitialize();
    if (!W83DGLContext::Get().Context())
        return false;
    W83DDeviceManager& manager = GetW83DDeviceManagerGL();
    W83DDevice* device = nullptr;
    W83DTextureManager* textures = nullptr;
    W83DSwapChain* chain = nullptr;
    W83DPresentParameters parameters;
    if (!manager.AcquireDevice(87, 85, &device, &textures, parameters, &chain))
        return false;
    // The swap chain may be null even when the device was acquired. It is released before the
    // device.
    if (chain)
        chain->Release();
    manager.ReleaseDevice(device);
    return true;
}

// An empty deviceTest falls back to TestW83DDevice, so the form is never given an empty test.
CDlgW83DSettings::CDlgW83DSettings(wxWindow* parent, std::function<bool()> deviceTest)
    : CDialog(kTemplateId, parent), m_form(DeviceUsers, deviceTest ? std::move(deviceTest) : TestW83DDevice) {
    SetTitle(LoadResString(kIds3DSettings));
}

void CDlgW83DSettings::CreateControls() {
    const int border = 8;
    auto* top = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, border, border);
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsRenderSystem)), 0, wxALIGN_CENTER_VERTICAL);
    // The selection index is what the form stores as renderSystem, so the order of these two
    // entries matters: 0 is DirectX, 1 is OpenGL.
    auto* system = new wxChoice(this, kIdcRenderSystem);
    system->Append(LoadResString(kIdsDirectX90c));
    system->Append(LoadResString(kIdsOpenGL));
    grid->Add(system, 0, wxEXPAND);
    grid->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsBufferFormat)), 0, wxALIGN_CENTER_VERTICAL);
    auto* depth = new wxChoice(this, kIdcDepthFormat);
    // Entries are added in table order because depthIndex is used directly as the selection.
    for (const W83DDepthFormatEntry& entry : GetW83DDepthFormats())
        depth->Append(LoadResString(entry.textId));
    grid->Add(depth, 0, wxEXPAND);
    top->Add(grid, 0, wxEXPAND | wxALL, border);

    top->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsVertexProcessingDirectX)), 0,
             wxLEFT | wxRIGHT, border);
    // A group always keeps one radio checked; a hidden last member of the group is checked to show a
    // stored value of none of the three.
    auto* radios = new wxBoxSizer(wxHORIZONTAL);
    // Same order as kVertexProcessingRadios; the loop pairs the two arrays by index.
    const unsigned radioTexts[] = {12406, 12407, 12408};
    // Only the first radio carries wxRB_GROUP. The others, and the hidden one created straight
    // after the loop, join its group, so checking one clears the rest.
    for (int choice = 0; choice < int(std::size(kVertexProcessingRadios)); ++choice)
        radios->Add(new wxRadioButton(this, kVertexProcessingRadios[choice],
                                      LoadResString(radioTexts[choice]), wxDefaultPosition, wxDefaultSize,
                                      choice ? 0 : wxRB_GROUP),
                    0, choice ? wxLEFT : 0, border);
    m_noVertexProcessing = new wxRadioButton(this, wxID_ANY, L"");
    m_noVertexProcessing->Hide();
    top->Add(radios, 0, wxALL, border);

    auto* colour = new wxBoxSizer(wxHORIZONTAL);
    colour->Add(new wxStaticText(this, wxID_ANY, LoadResString(kIdsSelectedFacesHighlight)), 0,
                wxALIGN_CENTER_VERTICAL);
    // This text only holds the place and the id of the colour swatch that OnInitDialog creates
    // from it.
    colour->Add(new wxStaticText(this, kIdcColour, L"RGB", wxDefaultPosition, wxSize(40, 20)), 0,
                wxLEFT | wxALIGN_CENTER_VERTICAL, border);
    top->Add(colour, 0, wxALL, border);

    auto* inUse = new wxStaticText(this, kIdcInUse, LoadResString(kIds3DWindowsOpen));
    inUse->Wrap(420);
    top->Add(inUse, 0, wxLEFT | wxRIGHT, border);
    auto* note = new wxStaticText(this, wxID_ANY, LoadResString(kIds3DSettingsLaterNote));
    note->Wrap(420);
    top->Add(note, 0, wxALL, border);

    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    auto* save = new wxButton(this, vl::kIdcOk, LoadResString(kIdsSave));
    save->SetDefault();
    buttons->Add(save);
    buttons->Add(new wxButton(this, vl::kIdcCancel, LoadResString(kIdsCancel)), 0, wxLEFT, border);
    top->Add(buttons, 0, wxALIGN_RIGHT | wxALL, border);
    SetSizer(top);
}

bool CDlgW83DSettings::OnInitDialog() {
    m_form.Open();
    const bool inUse = m_form.InUse();
    FindWindow(kIdcInUse)->Show(inUse);
    // While a 3D window is open the values can be looked at but not saved.
    FindWindow(vl::kIdcOk)->Enable(!inUse);
    m_swatch = CCtrlRGB::CreateFromPlaceholder(this, kIdcColour);
    if (m_swatch) {
        m_swatch->SetColorFloat(m_form.red, m_form.green, m_form.blue);
        m_swatch->Show();
    }
    static_cast<wxChoice*>(FindWindow(kIdcRenderSystem))->SetSelection(m_form.renderSystem);
    // A negative choice means that the stored value matches none of the three radios; checking the
    // hidden one leaves them all clear.
    const int checked = W83DSettingsForm::ChoiceOfVertexProcessing(m_form.vertexProcessing);
    if (checked < 0)
        m_noVertexProcessing->SetValue(true);
    else
        static_cast<wxRadioButton*>(FindWindow(kVertexProcessingRadios[checked]))->SetValue(true);
    static_cast<wxChoice*>(FindWindow(kIdcDepthFormat))->SetSelection(m_form.depthIndex);
    // Comes after the in-use text has been shown or hidden, since that changes the room the
    // content needs.
    RefitToContent();
    return true;
}

void CDlgW83DSettings::OnOK() {
    // Asked again here because the Save button was enabled or disabled only once, when the dialog
    // opened.
    if (m_form.InUse())
        return;
    wxBusyCursor wait;
    // Stays -1 when the hidden radio is the checked one, and the form then translates that value
    // too.
    int checked = -1;
    for (int choice = 0; choice < int(std::size(kVertexProcessingRadios)); ++choice)
        if (static_cast<wxRadioButton*>(FindWindow(kVertexProcessingRadios[choice]))->GetValue())
            checked = choice;
    m_form.vertexProcessing = W83DSettingsForm::VertexProcessingOfChoice(checked);
    // Without a swatch the form keeps the colour it was opened with.
    if (m_swatch)
        m_swatch->GetColorFloat(m_form.red, m_form.green, m_form.blue);
    // wxChoice reports -1 when nothing is selected; that becomes 0, the first render system.
    m_form.renderSystem = std::max(0, static_cast<wxChoice*>(FindWindow(kIdcRenderSystem))->GetSelection());
    m_form.depthIndex = static_cast<wxChoice*>(FindWindow(kIdcDepthFormat))->GetSelection();
    // Any other result leaves the dialog open with the user's choices still in the controls.
    if (m_form.Save() == W83DSettingsForm::kSaved)
        EndDialog(vl::kIdcOk);
}

void CDlgW83DSettings::OnCancel() {
    m_form.Cancel();
    EndDialog(vl::kIdcCancel);
}
