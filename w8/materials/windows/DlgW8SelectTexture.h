#pragma once
// Picks a texture by name (names mode) or a texture with its material (map mode), with a preview of the
// selected texture and its dimensions.

#include "ui/windows/DlgResizing.h"
#include "w8/materials/W8TexturePickerModel.h"

class CExtListCtrl;
class CImageViewer;

class CDlgW8SelectTexture : public CDlgResizing {
public:
    enum : int { kIdd = 313, kIdcList = 2542, kIdcPreview = 2540, kIdcNone = 2541 };

    explicit CDlgW8SelectTexture(wxWindow* parent);
    ~CDlgW8SelectTexture() override;

    void SetTextureNames(const std::wstring& current, const std::set<std::wstring>& names);
    void SetTextureMap(const std::wstring& current, std::int32_t currentId,
                       const std::map<std::wstring, W8TextureMapEntry>& map);
    // How a row's texture is decoded (by name); without one the preview stays empty.
    void SetLoader(W8TexturePickerModel::Loader loader) { m_loader = std::move(loader); }
    void ShowNone(bool show) { m_none = show; }

    // After OK: the name (empty after "None") and, in map mode, the material id.
    const std::wstring& GetTextureName() const { return m_model.GetName(); }
    std::int32_t GetValue() const { return m_model.GetValue(); }
    bool IsInitialized() const { return m_initialized; }
    CExtListCtrl* GetList() const { return m_list; }
    CImageViewer* GetPreview() const { return m_preview; }
    // The list's selection changed to the row (as the list reports it).
    void OnRowSelected(int row);

protected:
    void CreateControls() override;
    bool OnInitDialog() override;
    bool OnCommand(int id, int code) override;
    void OnOK() override;

private:
    W8TexturePickerModel m_model;
    W8TexturePickerModel::Loader m_loader;
    CExtListCtrl* m_list = nullptr;
    CImageViewer* m_preview = nullptr;
    bool m_none = false;
    bool m_initialized = false;
};
