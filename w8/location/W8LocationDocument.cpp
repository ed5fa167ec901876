#include "w8/location/W8LocationDocument.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// The tabs after the General tab and the kinds whose entities each shows.
struct TabKinds {
    int tab;
    std::vector<int> kinds;
};
const TabKinds kTabKinds[] = {
    {1, {1}},   {2, {11, 12, 44}}, {3, {13}},  {4, {14}},  {5, {17}},  {6, {16}},  {7, {15}},
    {8, {39}},  {9, {21, 40}},     {10, {23}}, {11, {22}}, {12, {20}}, {13, {19}}, {14, {24, 25, 26, 28}},
    {15, {18}}, {16, {27}},        {17, {32}},
};

} // namespace

W8LocationDocument::W8LocationDocument(std::unique_ptr<W8LocationEditorModel> model) {
    SetModel(std::move(model));
}

W8LocationDocument::~W8LocationDocument() {
    if (m_model)
        m_model->Undo().SetChangeListener(nullptr);
}

void W8LocationDocument::SetModel(std::unique_ptr<W8LocationEditorModel> model) {
    if (m_model)
        m_model->Undo().SetChangeListener(nullptr);
    m_model = std::move(model);
    if (m_model)
        m_model->Undo().SetChangeListener([this] { OnHistoryChanged(); });
}

// ---- pages ----

int W8LocationDocument::GetPageIndexForKind(int kind) {
    for (const TabKinds& info : kTabKinds)
        if (std::find(info.kinds.begin(), info.kinds.end(), kind) != info.kinds.end())
            return info.tab;
    return 0;
}

void W8LocationDocument::SetPage(int tab, W8LocationPageController* page) {
    if (tab >= 0 && tab < kTabCount)
        m_pages[std::size_t(tab)] = page;
}

W8LocationPageController* W8LocationDocument::GetPage(int tab) const {
    if (tab > 0 && tab < kTabCount && m_pages[std::size_t(tab)])
        return m_pages[std::size_t(tab)];
    return m_pages[0];
}

void W8LocationDocument::NotifyPageOfType(int sourceKind, int targetKind,
                                          const std::set<std::int32_t>* changed, int extra, int changeCode) {
    RunBusy([&] {
        if (W8LocationPageController* page = PreparedPageOfKind(targetKind))
            page->OnRelatedEntitiesChanged(sourceKind, changed, extra, changeCode);
    });
}

void W8LocationDocument::NotifyTerrainFaces(const W8TerrainFacesNotice& notice) {
    RunBusy([&] {
        if (W8LocationPageController* page = PreparedPageOfKind(kW8KindPhysicalWalls))
            page->OnTerrainFacesChanged(notice);
    });
}

void W8LocationDocument::NotifyObjectFromTerrain(const W8LocationObject& object, int textureLocation) {
    if (W8LocationPageController* page = PreparedPageOfKind(kW8KindDynamicObject))
        page->OnObjectFromTerrain(object, textureLocation);
}

W8LocationPageController* W8LocationDocument::PreparedPageOfKind(int kind) {
    const int tab = GetPageIndexForKind(kind);
    PreparePage(tab);
    return GetPage(tab);
}

int W8LocationDocument::ShowMessage(const std::wstring& text, unsigned style) {
    return vl::Ask(m_model->GetAsk(), text, style);
}

// ---- the modified state and saving ----

void W8LocationDocument::SetModified(bool modified) {
    if (modified)
        m_model->MarkModified();
    else
        m_model->MarkSaved();
    OnHistoryChanged();
}

bool W8LocationDocument::Save() {
    if (ShowMessage(LoadResString(kIdsW8LocationDocumentConfirmSave),
                    vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
        return false;
    // A damaged terrain is saved only when the user agrees; Cancel keeps the files on disk.
    const bool askedSubmeshes = m_model->IsRead(1) && !m_model->GetOCT().IsEmpty();
    if (askedSubmeshes) {
        const std::wstring fault = m_model->GetOCT().FindSubmeshFault();
        if (!fault.empty()) {
            ShowMessage(fault, vl::kMbIconError);
            if (ShowMessage(LoadResString(kIdsSubmeshes), vl::kMbOkCancel | vl::kMbIconWarning) != vl::kIdOk)
                return false;
        }
    }
    W8LocationEditorModel::SaveResult result;
    RunBusy([&] { result = m_model->Save(); });
    // A fault not asked about above is named now (the save went on regardless).
    if (!askedSubmeshes && !result.submeshFault.empty())
        ShowMessage(result.submeshFault, vl::kMbIconError);
    if (!result.ok) {
        // Say what reached the disk: nothing, the level files only, or (the set not put back) a mix the
        // error lists. The change stays to be saved.
        std::wstring text;
        if (result.levelFilesWritten)
            text = vl::FormatW(LoadResString(kIdsSavedButNot), (L"'" + result.failedFile + L"'").c_str());
        else if (result.filesAsBefore)
            text = vl::FormatW(LoadResString(kIdsW8LocationDocumentSaveFailed), result.failedFile.c_str());
        if (!result.error.empty())
            text += (text.empty() ? L"" : L"\n\n") + result.error;
        ShowMessage(text, vl::kMbIconError);
        SetModified(true);
        return false;
    }
    if (!result.notice.empty())
        ShowMessage(result.notice, vl::kMbIconWarning);
    // The music play list and the loading screen live outside the level files.
    if (W8LocationPageController* general = m_pages[0]; general && !general->SavePageData()) {
        ShowMessage(vl::FormatW(LoadResString(kIdsSavedButNot), general->UnsavedParts().c_str()),
                    vl::kMbIconError);
        SetModified(true);
        return false;
    }
    // What other pages keep outside the level files (each names its own failure, and keeps it pending).
    for (int tab = 1; tab < kTabCount; ++tab)
        if (W8LocationPageController* page = m_pages[std::size_t(tab)]; page && !page->SavePageData()) {
            SetModified(true);
            return false;
        }
    SetModified(false);
    return true;
}
