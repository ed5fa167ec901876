#pragma once
// "Change 3D Model Pivot Point": which point of a model becomes its origin, one vertex or a point between
// two. The dialog only collects the three values and keeps itself open while they do not fit the mesh;
// the caller moves the model.

#include "platform/windows/Dialog.h"

#include <cstdint>

class CDlgW8Modify3DObjectPivot : public CDialog {
public:
    enum : int {
        kIdd = 361,
        kIdcOneVertex = 3162,
        kIdcTwoVertices = 3163,
        kIdcVertex1 = 2667,
        kIdcVertex2Label = 2672,
        kIdcVertex2 = 2669,
        kIdcPositionLabel = 2673,
        kIdcPosition = 2670,
    };

    explicit CDlgW8Modify3DObjectPivot(wxWindow* parent);

    // Vertex 2 of -1 starts in the one-vertex mode.
    void SetVertices(std::int32_t vertex1, std::int32_t vertex2, std::int32_t vertexCount);
    std::int32_t GetVertex1() const { return m_vertex1; }
    // -1 in the one-vertex mode.
    std::int32_t GetVertex2() const { return m_vertex2; }
    float GetPosition() const { return m_position; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    void UpdateModeControls();
    bool IsTwoVertexMode() const;

    std::int32_t m_vertex1 = -1;
    std::int32_t m_vertex2 = -1;
    float m_position = 0.5f;
    std::int32_t m_vertexCount = 0;
};
