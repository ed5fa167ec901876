#pragma once
// "3D Settings": the render system, the depth buffer format, the vertex processing and the highlight
// colour of selected faces. It only shows them while a 3D window is open, and keeps new values only when
// a device can be made with them.

#include "platform/windows/Dialog.h"
#include "render/W83DSettingsForm.h"

#include <functional>

class CCtrlRGB;
class wxRadioButton;

class CDlgW83DSettings : public CDialog {
public:
    static constexpr unsigned kTemplateId = 332;
    enum ControlId : int {
        kIdcRenderSystem = 3001,
        kIdcDepthFormat = 2702,
        kIdcHardware = 2699,
        kIdcMixed = 2700,
        kIdcSoftware = 2701,
        kIdcColour = 3124,
        kIdcInUse = 3002,
    };

    // deviceTest: makes and gives back one device with the settings in effect (empty: the program's own
    // test on the OpenGL render system).
    explicit CDlgW83DSettings(wxWindow* parent, std::function<bool()> deviceTest = {});

    W83DSettingsForm& Form() { return m_form; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;
    void OnCancel() override;

private:
    W83DSettingsForm m_form;
    CCtrlRGB* m_swatch = nullptr;
    // The hidden member of the vertex processing group, checked when none of the three is.
    wxRadioButton* m_noVertexProcessing = nullptr;
};

// Makes one device of the program's render system with the current settings and gives it back.
bool TestW83DDevice();
