/*
 * Edits one set of texture coordinate generation parameters. The caller picks the mesh or model
 * form by dialog id, sets the index limits, fills Params(), runs the dialog and reads Params()
 * again after OK. The radio buttons decide which number fields are enabled, and the pick and spin
 * buttons are shortcuts for filling those fields.
 */
#pragma once
// "TCs Generation Parameters": tiling, shift, anchor, orientation plane and rotation of the texture
// coordinates generated for faces. Dialog 329 serves terrain meshes, 330 models (its labels speak of the
// model's vertex and faces). The number buttons ask indices within the limits the caller sets.

#include "platform/windows/Dialog.h"
#include "w8/models/W8TCAutogenParams.h"

class wxSpinEvent;

class CDlgW8TCAutogenParams : public CDialog {
public:
    enum {
        kIddMesh = 329,
        kIddModel = 330,
        kIdcUTiling = 2662,
        kIdcVTiling = 2663,
        kIdcUShift = 2460,
        kIdcVShift = 2462,
        kIdcAnchorWorld = 2658,
        kIdcAnchorThis = 2653,
        kIdcAnchorOther = 2659,
        kIdcSouthNorth = 2650,
        kIdcWestEast = 2656,
        kIdcGround = 2657,
        kIdcThisFace = 2682,
        kIdcOtherFace = 2685,
        kIdcNoRotation = 2673,
        kIdcAngleRotation = 2665,
        kIdcEdgeRotation = 2666,
        kIdcAnchorVertex = 2674,
        kIdcAnchorVertexPick = 2675,
        kIdcAnchorMesh = 2660,
        kIdcAnchorMeshPick = 2661,
        kIdcAnchorMeshVertex = 2678,
        kIdcAnchorMeshVertexPick = 2679,
        kIdcOrientationFace = 2683,
        kIdcOrientationFacePick = 2684,
        kIdcOrientationMesh = 2689,
        kIdcOrientationMeshPick = 2690,
        kIdcOrientationMeshFace = 2686,
        kIdcOrientationMeshFacePick = 2687,
        kIdcAngle = 2664,
        kIdcAngleSpin = 2488,
        kIdcEdgeVertex1 = 2667,
        kIdcEdgeVertex1Pick = 2668,
        kIdcEdgeVertex2 = 2669,
        kIdcEdgeVertex2Pick = 2670,
        kIdcAverageGradient = 2681,
        // The four spin ids from here on must stay consecutive and in this order, because OnSpin
        // subtracts kIdcUTilingSpin to find the matching edit.
        kIdcUTilingSpin = 2491,
        kIdcVTilingSpin = 2492,
        kIdcUShiftSpin = 2493,
        kIdcVShiftSpin = 2494,
    };

    explicit CDlgW8TCAutogenParams(int dialogId = kIddMesh, wxWindow* parent = nullptr);

    // Serves as both input and result. It refers to the dialog's own member, so copy the values
    // before the dialog goes away.
    W8TCAutogenParams& Params() { return m_params; }
    void SetLimits(std::int32_t meshes, std::int32_t vertices, std::int32_t faces);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void UpdateEnabling();
    void OnSpin(wxSpinEvent& event);
    void PickNumber(int editId, std::int32_t maximum);

    W8TCAutogenParams m_params;
    // Counts, not highest indices. With the defaults of 1, the pick buttons bounded by them accept
    // just 0 until SetLimits is called.
    std::int32_t m_meshes = 1, m_vertices = 1, m_faces = 1;
    // Changes the wording of some labels; the fields and stored values are the same in both forms.
    bool m_model = false;
};
