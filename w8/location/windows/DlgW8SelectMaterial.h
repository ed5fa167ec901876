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
    std::int32_t GetIndex() const { return mIndex; }
    CExtListCtrl* GetList() const { return mList; }

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    void OnOK() override;

private:
    CExtListCtrl* mList = nullptr;
    std::unique_ptr<CImageList> mImages;
    const W8Material* mFirst = nullptr;
    std::int32_t mCount = 0;
    std::int32_t mIndex = -1;
};
