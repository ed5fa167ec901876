/*
 * Fits the shared mesh model window to a firmament: it supplies the texture folder, the archive,
 * the button row, the caption and the view distance, while the base class runs the window.
 * SetModel has to succeed before the dialog runs, because it loads the block that is edited.
 * EditFirmamentModal keeps that order and hands the edited bytes back only after OK.
 */
#include "w8/model_editors/windows/DlgW8ModifyFirmamentModel.h"

#include "app/StringTable.h"
#include "render/RenderWindow.h"
#include "resources/StringIds.h"

#include <wx/button.h>
#include <wx/sizer.h>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ModifyFirmamentModelTexts, n);
}

// A firmament is a dome far larger than any model: the view reaches further than a model preview's.
constexpr float kFirmamentFarPlane = 4000.0f;
} // namespace

CDlgW8ModifyFirmamentModel::CDlgW8ModifyFirmamentModel(wxWindow* parent)
    : CDlgW8ModifyMeshModel(kIdd, parent) {}

bool CDlgW8ModifyFirmamentModel::SetModel(std::vector<std::uint8_t> block, const std::wstring& textureFolder,
                                          std::wstring* error) {
    m_textureFolder = textureFolder;
    return m_edit.Load(std::move(block), error);
}

std::wstring CDlgW8ModifyFirmamentModel::Archive() const {
    return L"\\levels\\levels.slf";
}

void CDlgW8ModifyFirmamentModel::AddButtons(wxBoxSizer& row) {
    auto* save = new wxButton(this, kIdcSave, Text(0));
    save->Hide();
    row.Add(save, 0, wxRIGHT, 4);
    row.Add(new wxButton(this, vl::kIdcOk, Text(1)), 0, wxRIGHT, 4);
    row.Add(new wxButton(this, vl::kIdcCancel, Text(2)), 0);
}

void CDlgW8ModifyFirmamentModel::UpdateCaption() {
    SetTitle(LoadResString(kIdsW8ModifyFirmamentModelCaption));
}

void CDlgW8ModifyFirmamentModel::PrepareRender(CRenderWindow& render) {
    // Passes the address of the member, because TextureFolder() returns a temporary copy whose
    // address would dangle.
    render.SetModelSource(nullptr, nullptr, &m_textureFolder);
    render.SetFarPlane(kFirmamentFarPlane);
}

bool EditFirmamentModal(wxWindow* parent, std::vector<std::uint8_t>& block,
                        const std::wstring& textureFolder) {
    CDlgW8ModifyFirmamentModel dialog(parent);
    // The short circuit keeps the window from opening on bytes that did not load. On that path and
    // on Cancel the caller's block stays untouched.
    if (!dialog.SetModel(block, textureFolder) || dialog.DoModal() != vl::kIdcOk)
        return false;
    block = dialog.GetBlock();
    return true;
}
