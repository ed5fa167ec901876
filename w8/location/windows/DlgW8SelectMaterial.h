#pragma once
// Picks a material of a material table: name, index and texture names.

#include "platform/windows/Dialog.h"
#include "w8/location/W8LocationPickers.h"

#include <memory>

class CExtListCtrl;
class CImageList;

class CDlgW8SelectMaterial : public CDialog {
public:
    enum : int { kIdd = 280, kIdcList = 2256 };

    explicit CDlgW8SelectMaterial(wxWindow* parent);
    ~CDlgW8SelectMaterial() override;
    // The table is not owned; current is the index selected at first (-1: none, the first row then).
    void SetMaterials(const W8Material* first, std::int32_t count, std::int32_t current);
    // After OK: the chosen material's index.
    std::int32_t GetIndex() const { return m_index; }
    CExtListCtrl* GetList() const { return m_list; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CExtListCtrl* m_list = nullptr;
    std::unique_ptr<CImageList> m_images;
    const W8Material* m_pFirst = nullptr;
    std::int32_t m_count = 0;
    std::int32_t m_index = -1;
};
