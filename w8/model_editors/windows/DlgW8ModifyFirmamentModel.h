#pragma once
// "Modify Firmament Model": the firmament of a location's sky in the shared mesh model window. It edits
// its own copy of the block; the caller stores GetBlock() after OK. "E&xport" does nothing here and
// "&Save" is hidden.

#include "w8/model_editors/FirmamentEditController.h"
#include "w8/model_editors/windows/DlgW8ModifyMeshModel.h"

#include <string>
#include <vector>

class CDlgW8ModifyFirmamentModel : public CDlgW8ModifyMeshModel {
public:
    enum : int { kIdd = 300 };

    explicit CDlgW8ModifyFirmamentModel(wxWindow* parent);

    // A copy of the firmament's bytes and the level's bitmaps folder its textures are in; false when the
    // bytes hold no firmament.
    bool SetModel(std::vector<std::uint8_t> block, const std::wstring& textureFolder,
                  std::wstring* error = nullptr);
    FirmamentEditController& Edit() { return m_edit; }
    MeshEditController& Mesh() override { return m_edit; }
    const std::vector<std::uint8_t>& GetBlock() const { return m_edit.Bytes(); }

protected:
    std::wstring TextureFolder() const override { return m_textureFolder; }
    std::wstring Archive() const override;
    int Layer() const override { return 24; }
    void AddButtons(wxBoxSizer& row) override;
    void UpdateCaption() override;
    void PrepareRender(CRenderWindow& render) override;

private:
    FirmamentEditController m_edit;
    std::wstring m_textureFolder;
};

// Runs the dialog on a copy of a firmament block; true on OK, with the edited block.
bool EditFirmamentModal(wxWindow* parent, std::vector<std::uint8_t>& block,
                        const std::wstring& textureFolder);
