#pragma once
// The Materials tab of the location editor: the material list, its menu and keys, and the preview of the
// selected material's texture. The rules live in W8LocationMaterialsPage.

#include "w8/location/entity_pages/W8LocationMaterialsPage.h"
#include "w8/location/windows/DlgW8LocationBase.h"

#include <memory>

class CDlgW8EditLocation;
class CImageViewer;
class FreeImageBitmap;

class CDlgW8LocationMaterials : public CDlgW8LocationBase {
public:
    enum : int { kIdd = 312, kIdcPreview = 2540, kIdcPreviewLabel = 2541 };

    CDlgW8LocationMaterials(wxWindow* parent, CDlgW8EditLocation& editor, W8LocationMaterialsPage& page);
    ~CDlgW8LocationMaterials() override;

    W8LocationMaterialsPage& Materials() { return m_materials; }
    void RunCommand(int command);
    CImageViewer* GetPreview() const { return m_preview; }

protected:
    void OnRowsChanged() override;
    void OnListMenu() override;

private:
    void ShowPreview();

    W8LocationMaterialsPage& m_materials;
    CImageViewer* m_preview = nullptr;
    std::unique_ptr<FreeImageBitmap> m_bitmap;
    std::int32_t m_previewed = -2;
};
