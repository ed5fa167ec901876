#pragma once
// Picks faces of a terrain mesh: every face with its material's textures and name, several at once.

#include "ui/windows/DlgResizing.h"

#include <cstdint>
#include <memory>
#include <vector>

class CExtListCtrl;
class CImageList;
class CW8LevelPVL;
class W8LevelMesh;

class CDlgW8SelectMeshFace : public CDlgResizing {
public:
    enum : int { kIdd = 333, kIdcList = 2381 };

    explicit CDlgW8SelectMeshFace(wxWindow* parent);
    ~CDlgW8SelectMeshFace() override;
    // None is owned. The faces are selected at first and replaced on OK by the selected ones, in list order.
    void Init(const CW8LevelPVL* pvl, const W8LevelMesh* mesh, std::vector<std::int32_t>* faces);
    CExtListCtrl* GetList() const { return m_list; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CExtListCtrl* m_list = nullptr;
    std::unique_ptr<CImageList> m_images;
    const CW8LevelPVL* m_pvl = nullptr;
    const W8LevelMesh* m_mesh = nullptr;
    std::vector<std::int32_t>* m_faces = nullptr;
};
