/*
 * Fits the shared mesh model window to one item model of the connected game. LoadModel fills
 * m_edit and must succeed before the dialog runs; OpenItemModelEditor keeps that order. The Save,
 * Save As and Cancel handlers all go through a ModelFileButtons helper, which reaches the model
 * through callbacks into m_edit.
 */
#include "w8/model_editors/windows/DlgW8ModifyITMModel.h"

#include "app/AppObjects.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/FormatW.h"
#include "resources/StringIds.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/models/W8Model.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ModifyITMModelTexts, n);
}

} // namespace

CDlgW8ModifyITMModel::CDlgW8ModifyITMModel(wxWindow* parent) : CDlgW8ModifyMeshModel(kIdd, parent) {}

bool CDlgW8ModifyITMModel::LoadModel(const std::wstring& name, std::wstring* error) {
    CW8GameStore* store = GetW8GameStore();
    // With no game store the result is false and error is left as it was.
    return store && m_edit.Load(*store, name, error);
}

std::wstring CDlgW8ModifyITMModel::TextureFolder() const {
    return L"items3d\\bitmaps\\";
}

std::wstring CDlgW8ModifyITMModel::Archive() const {
    return L"\\data\\data.slf";
}

void CDlgW8ModifyITMModel::AddButtons(wxBoxSizer& row) {
    row.Add(new wxButton(this, kIdcSave, Text(0)), 0, wxRIGHT, 4);
    // Save As sits on the OK id, so pressing it arrives in OnOK.
    row.Add(new wxButton(this, vl::kIdcOk, LoadResString(kIdsSaveAs)), 0, wxRIGHT, 4);
    row.Add(new wxButton(this, vl::kIdcCancel, Text(1)), 0);
}

void CDlgW8ModifyITMModel::UpdateCaption() {
    SetTitle(vl::FormatW(L"%s  [%s]", LoadResString(kIdsW8ModifyITMModelCaption).c_str(),
                         BuildW8ResourceLoosePath(m_edit.Name(), kW8KindItemModel).c_str()));
}

ModelFileButtons CDlgW8ModifyITMModel::FileButtons() {
    // Built anew for each button press and holding no model state of its own: the callbacks
    // capture this and read m_edit when they run. The last one refreshes the caption, which shows
    // the path built from the model's name.
    return ModelFileButtons(*this, {[this] { return m_edit.IsModified(); }, [this] { return m_edit.Name(); },
                                    [this](const std::wstring& name) { return m_edit.Rename(name); },
                                    [this](const std::wstring& folder, std::wstring* error) {
                                        return m_edit.Save(folder, error);
                                    },
                                    [this] { UpdateCaption(); }});
}

void CDlgW8ModifyITMModel::OnSaveButton() {
    FileButtons().Save();
}

void CDlgW8ModifyITMModel::OnOK() {
    FileButtons().SaveAs(CurrentPrompts().modelName);
}

void CDlgW8ModifyITMModel::OnCancel() {
    FileButtons().Cancel();
}

void CDlgW8ModifyITMModel::OnExportButton() {
    // The model as stored: unsaved edits are not exported.
    W8Model model;
    if (m_edit.StoredGeometry(model))
        ExportModelGeometry(this, model, CurrentPrompts().exportPath);
}

bool OpenItemModelEditor(wxWindow* parent, std::wstring& name) {
    CDlgW8ModifyITMModel dialog(parent);
    std::wstring error;
    if (!dialog.LoadModel(name, &error)) {
        ReportModelLoadFailure(error);
        return false;
    }
    const bool saved = dialog.DoModal() == vl::kIdcOk;
    // The name is taken back whatever DoModal returned, so the caller's string follows m_edit even
    // when the result is false.
    name = dialog.GetModelName();
    return saved;
}
