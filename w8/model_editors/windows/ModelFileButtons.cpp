/*
 * Carries out the file buttons of a model dialog and reaches the model only through the callbacks
 * in m_model. Write checks, asks and saves but closes nothing; Save closes the dialog once Write
 * succeeds. SaveAs and the Yes answer of Cancel both end in Save, so they put the same save
 * question. The two free functions at the end work without a ModelFileButtons object.
 */
#include "w8/model_editors/windows/ModelFileButtons.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/Dialog.h"
#include "resources/StringIds.h"
#include "ui/windows/NumberFields.h"
#include "w8/models/ObjModelReader.h"
#include "w8/models/W8Model.h"

bool ModelFileButtons::Write() {
    // A typing error in any number field stops the save before it is asked.
    if (!CheckNumberFields(&m_dialog))
        return false;
    if (vl::ShowMessageBox(LoadResString(kIdsModelFileButtonsSaveQuestion),
                           vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
        return false;
    // Without a store the save is not called, and the failure message appears with an empty
    // reason.
    CW8GameStore* store = GetW8GameStore();
    std::wstring error;
    if (!store || !m_model.save(store->Settings().gamePath, &error)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsModelFileButtonsSaveFailed), error.c_str()),
                           vl::kMbIconError);
        return false;
    }
    return true;
}

void ModelFileButtons::Save() {
    if (Write())
        m_dialog.EndDialog(vl::kIdcOk);
}

void ModelFileButtons::SaveAs(const std::function<bool(wxWindow*, std::wstring& name)>& askName) {
    std::wstring name = m_model.name();
    if (!askName(&m_dialog, name))
        return;
    if (!m_model.rename(name)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsBadName), name.c_str()), vl::kMbIconInformation);
        return;
    }
    // This callback alone is optional; the others are called without a test and have to be set.
    if (m_model.renamed)
        m_model.renamed();
    Save();
}

void ModelFileButtons::Cancel() {
    if (m_model.isModified()) {
        const int answer =
            vl::ShowMessageBox(LoadResString(kIdsModelChanged), vl::kMbYesNoCancel | vl::kMbIconQuestion);
        if (answer == vl::kIdCancel)
            return;
        // Save closes the dialog itself with OK, so this must not go on to the Cancel close below.
        // Only No, or an unchanged model, gets there.
        if (answer == vl::kIdYes) {
            Save();
            return;
        }
    }
    m_dialog.EndDialog(vl::kIdcCancel);
}

void ExportModelGeometry(wxWindow* owner, W8Model geometry,
                         const std::function<std::wstring(wxWindow*)>& askPath) {
    // geometry was passed by value, so a change made to it for the export does not reach the
    // caller's model.
    OfferExportTexCoordMirror(
        geometry, [](const std::wstring& text, unsigned style) { return vl::ShowMessageBox(text, style); });
    const std::wstring path = askPath(owner);
    if (path.empty())
        return;
    std::wstring error;
    int leftOut = 0;
    const bool written = ExportModelToObj(geometry, path, &error, &leftOut);
    // An empty text means there is nothing to report. leftOut goes in whether or not the file was
    // written.
    if (const std::wstring result = ObjExportResultText(written, error, leftOut); !result.empty())
        vl::ShowMessageBox(result, vl::kMbIconWarning);
}

void ReportModelLoadFailure(const std::wstring& reason) {
    vl::ShowMessageBox(LoadResString(kIdsModelLoadFailed) + (reason.empty() ? L"" : L"\n\n" + reason),
                       vl::kMbIconError);
}
