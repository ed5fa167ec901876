#include "w8/model_editors/windows/DlgW8ModifyITMModel.h"

#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "w8/models/ObjModelReader.h"
#include "w8/models/W8Model.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace {

constexpr unsigned kIdsCaption = 1243;
constexpr unsigned kIdsSaveAs = 1244;
constexpr unsigned kIdsSaveQuestion = 953;
constexpr unsigned kIdsChangedQuestion = 1230;
constexpr unsigned kIdsExportFailed = 13904;
constexpr unsigned kIdsSaveFailed = 19800;
constexpr unsigned kIdsBadName = 19801;
constexpr unsigned kIdsLoadFailed = 1395;

} // namespace

CDlgW8ModifyITMModel::CDlgW8ModifyITMModel(wxWindow* parent) : CDlgW8ModifyMeshModel(kIdd, parent) {}

bool CDlgW8ModifyITMModel::LoadModel(const std::wstring& name, std::wstring* error) {
    CW8GameStore* store = Store();
    return store && mEdit.Load(*store, name, error);
}

std::wstring CDlgW8ModifyITMModel::TextureFolder() const {
    return L"items3d\\bitmaps\\";
}

std::wstring CDlgW8ModifyITMModel::Archive() const {
    return L"\\data\\data.slf";
}

void CDlgW8ModifyITMModel::AddButtons(wxBoxSizer& row) {
    row.Add(new wxButton(this, kIdcSave, L"&Save"), 0, wxRIGHT, 4);
    row.Add(new wxButton(this, vl::kIdcOk, LoadResString(kIdsSaveAs)), 0, wxRIGHT, 4);
    row.Add(new wxButton(this, vl::kIdcCancel, L"Cancel"), 0);
}

void CDlgW8ModifyITMModel::UpdateCaption() {
    SetTitle(vl::FormatW(L"%s  [%s]", LoadResString(kIdsCaption).c_str(),
                         BuildW8ResourceLoosePath(mEdit.Name(), kItemModelKind).c_str()));
}

void CDlgW8ModifyITMModel::OnSaveButton() {
    if (SaveModel())
        EndDialog(vl::kIdcOk);
}

bool CDlgW8ModifyITMModel::SaveModel() {
    if (vl::ShowMessageBox(LoadResString(kIdsSaveQuestion), vl::kMbYesNoCancel | vl::kMbIconQuestion) !=
        vl::kIdYes)
        return false;
    CW8GameStore* store = Store();
    std::wstring error;
    if (!store || !mEdit.Save(store->Settings().gamePath, &error)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsSaveFailed), error.c_str()), vl::kMbIconError);
        return false;
    }
    return true;
}

void CDlgW8ModifyITMModel::OnOK() {
    // "Save As...": a new name first; the model keeps it even when the save is then declined.
    std::wstring name = mEdit.Name();
    if (!CurrentPrompts().modelName(this, name))
        return;
    if (!mEdit.Rename(name)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsBadName), name.c_str()), vl::kMbIconInformation);
        return;
    }
    UpdateCaption();
    if (SaveModel())
        EndDialog(vl::kIdcOk);
}

void CDlgW8ModifyITMModel::OnCancel() {
    if (mEdit.IsModified()) {
        const int answer =
            vl::ShowMessageBox(LoadResString(kIdsChangedQuestion), vl::kMbYesNoCancel | vl::kMbIconQuestion);
        if (answer == vl::kIdCancel)
            return;
        if (answer == vl::kIdYes) {
            if (SaveModel())
                EndDialog(vl::kIdcOk);
            return;
        }
    }
    EndDialog(vl::kIdcCancel);
}

void CDlgW8ModifyITMModel::OnExportButton() {
    W8Model model;
    if (!mEdit.StoredGeometry(model))
        return;
    const std::wstring path = CurrentPrompts().exportPath(this);
    if (path.empty())
        return;
    std::wstring error;
    if (!ExportModelToObj(model, path, &error))
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsExportFailed), error.c_str()), vl::kMbIconWarning);
}

bool OpenItemModelEditor(wxWindow* parent, std::wstring& name) {
    CDlgW8ModifyITMModel dialog(parent);
    std::wstring error;
    if (!dialog.LoadModel(name, &error)) {
        vl::ShowMessageBox(LoadResString(kIdsLoadFailed) + (error.empty() ? L"" : L"\n\n" + error),
                           vl::kMbIconError);
        return false;
    }
    const bool saved = dialog.DoModal() == vl::kIdcOk;
    name = dialog.GetModelName();
    return saved;
}
