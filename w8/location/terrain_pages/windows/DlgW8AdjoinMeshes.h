#pragma once
// "Adjoin Meshes": the method of fitting terrain mesh M to another mesh M2 (or of merging two vertices
// of M) and the indices it uses, each checked against the meshes of the location on OK.

#include "platform/windows/Dialog.h"
#include "w8/location/terrain_pages/AdjoinMeshesParams.h"

class CW8LevelPVL;

class CDlgW8AdjoinMeshes : public CDialog {
public:
    enum {
        kIdd = 315,
        kIdcMethod = 2553,
        kIdcMesh = 2548,
        kIdcMesh2Label = 2582,
        kIdcMesh2 = 2549,
        kIdcMesh2Range = 2558,
        kIdcVertexALabel = 2562,
        kIdcVertexA = 2550,
        kIdcVertexARange = 2559,
        kIdcVertexBLabel = 2565,
        kIdcVertexB = 2554,
        kIdcVertexBRange = 2566,
        kIdcVertexCLabel = 2563,
        kIdcVertexC = 2551,
        kIdcVertexCRange = 2560,
        kIdcVertexDLabel = 2567,
        kIdcVertexD = 2555,
        kIdcVertexDRange = 2568,
        kIdcFaceALabel = 2569,
        kIdcFaceA = 2570,
        kIdcFaceARange = 2571,
        kIdcFaceCLabel = 2572,
        kIdcFaceC = 2573,
        kIdcFaceCRange = 2574,
        kIdcEpsilonLabel = 2564,
        kIdcEpsilon = 2552,
        kIdcDescription = 2772,
    };

    explicit CDlgW8AdjoinMeshes(wxWindow* parent = nullptr);

    // The block (its unused indices cleared to -1) and the level file whose meshes are checked.
    void SetParams(const W8AdjoinParams& params, const CW8LevelPVL& pvl);
    const W8AdjoinParams& Params() const { return m_params; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void UpdateMethod(bool force);
    void UpdateMesh2Ranges();

    W8AdjoinParams m_params;
    const CW8LevelPVL* m_pvl = nullptr;
    std::int32_t m_shownMethod = -1;
};
