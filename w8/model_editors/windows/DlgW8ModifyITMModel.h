#pragma once
// "Modify Item Model": one ".itm" model in the shared mesh model window; "Save" and "Save As..." write it
// as a loose file, "E&xport" writes the stored model as OBJ, Cancel with changes asks first. The rules
// live in ItmEditController.

#include "w8/model_editors/ItmEditController.h"
#include "w8/model_editors/windows/DlgW8ModifyMeshModel.h"
#include "w8/model_editors/windows/ModelFileButtons.h"

#include <string>

class CDlgW8ModifyITMModel : public CDlgW8ModifyMeshModel {
public:
    enum : int { kIdd = 300 };

    explicit CDlgW8ModifyITMModel(wxWindow* parent);

    // Reads the model from the connected W8 game; the dialog is run only when this succeeds.
    bool LoadModel(const std::wstring& name, std::wstring* error = nullptr);
    ItmEditController& Edit() { return m_edit; }
    MeshEditController& Mesh() override { return m_edit; }
    // The model's name, the new one after "Save As...".
    const std::wstring& GetModelName() const { return m_edit.Name(); }

protected:
    std::wstring TextureFolder() const override;
    std::wstring Archive() const override;
    int Layer() const override { return 1; }
    bool ShowsAlpha() const override { return true; }
    void AddButtons(wxBoxSizer& row) override;
    void UpdateCaption() override;
    void OnSaveButton() override;
    void OnExportButton() override;
    void OnOK() override;
    void OnCancel() override;

private:
    ModelFileButtons FileButtons();

    ItmEditController m_edit;
};

// Opens the item model editor on a model of the connected W8 game; true when the model was saved.
bool OpenItemModelEditor(wxWindow* parent, std::wstring& name);
