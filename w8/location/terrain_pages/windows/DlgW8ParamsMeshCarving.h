/*
 * Lets the user edit a W8CarvingParams copy held in m_params, which SetParams loads together with
 * the target and mesh count, and which Params() gives back to the caller.
 */
#pragma once
// "Specify Mesh Carving Parameters": the mesh that carves the target and what is kept of both.

#include "platform/windows/Dialog.h"
#include "w8/location/terrain_pages/MeshToolParams.h"

class CDlgW8ParamsMeshCarving : public CDialog {
public:
    enum {
        kIdd = 338,
        kIdcRange = 2558,
        kIdcTarget = 2549,
        kIdcCarving = 2550,
        kIdcTargetInside = 2590,
        kIdcTargetOutside = 2591,
        kIdcMutual = 2592,
        kIdcCarvingInside = 2593,
        kIdcCarvingOutside = 2594,
        kIdcTargetTexture = 2595,
        kIdcCarvingTexture = 2596,
        kIdcReduce = 2597,
    };

    explicit CDlgW8ParamsMeshCarving(wxWindow* parent = nullptr);
    void SetParams(const W8CarvingParams& params, std::int32_t target, std::int32_t meshCount);
    // The reference points into the dialog itself, so it must be used or copied before the dialog
    // is destroyed.
    const W8CarvingParams& Params() const { return m_params; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void UpdateMutual();

    W8CarvingParams m_params;
    // Until SetParams is called, the dialog stands for target 0 out of a single mesh.
    std::int32_t m_target = 0;
    std::int32_t m_meshCount = 1;
};
