#pragma once
// "Specify Parameters": the geometric figure a new terrain mesh is built from. Only the inputs of the
// chosen type are shown; OK refuses side counts the solids cannot be built with and figures of more
// faces than the editor keeps in one mesh.

#include "platform/windows/Dialog.h"
#include "w8/geometry/W8GeometricFigure.h"

class wxSpinEvent;

class CDlgW8GeometricFigureParams : public CDialog {
public:
    enum {
        kIdd = 328,
        kIdcType = 2623,
        kIdcSphereRadius = 2644,
        kIdcBaseRadius = 2624,
        kIdcTopRadius = 2627,
        kIdcHeight = 1151,
        kIdcSides = 1152,
        kIdcSidesSpin = 2629,
        kIdcStacks = 1155,
        kIdcStacksSpin = 2634,
        kIdcWidth = 1150,
        kIdcDepth = 1156,
        kIdcUTiling = 1153,
        kIdcVTiling = 1154,
        kIdcMethod = 2637,
        kIdcBaseSide = 2643,
        kIdcTopSide = 2642,
        kIdcUseSideLength = 2641,
        kIdcUseRadius = 2639,
        kIdcHeightMap = 1157,
        kIdcBrowse = 3,
        kIdcInfo = 2748,
        // Labels are the control's id plus this.
        kLabelOffset = 20000,
    };

    explicit CDlgW8GeometricFigureParams(wxWindow* parent = nullptr);
    W8GeometricFigure& Figure() { return m_figure; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void UpdateLayout();
    void UpdateRadiusEnabling();
    void OnSpin(wxSpinEvent& event);
    std::int32_t SelectedType();

    W8GeometricFigure m_figure;
};
