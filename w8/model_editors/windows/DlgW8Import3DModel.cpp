/*
 * Lets the user load a model file into a working ImporterModel, clean it up with a live 3D
 * preview, and either write it into the game as a new model or hand it back to a calling window.
 * Commands change m_model first and then refresh the lists, counts and preview from it. List
 * selections take a detour: they are noted in the model and handled later through a posted
 * message. The same dialog runs modelessly, tracked in the open-window list, or modally for a
 * caller that supplies the entity kind. File, name, number and reduction questions go through a
 * replaceable set of prompts shared by the importer windows.
 */
#include "w8/model_editors/windows/DlgW8Import3DModel.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/OpenWindowList.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/windows/FileDialogs.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "render/RenderWindow.h"
#include "render/TextureLookup.h"
#include "render/W83DMesh.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/geometry/windows/DlgW8ParamsFaceCountReduction.h"
#include "w8/model_editors/windows/ModelPageHelpers.h"
#include "w8/models/W8ItmModel.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/gauge.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <algorithm>
#include <utility>

namespace {

// Captions are numbered parts of one resource string. Parts 0 to 5 label the axis buttons, later
// parts label the remaining controls, and part 34 is a message format, so the order of the parts
// in the resource is fixed by the numbers used below.
std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8Import3DModelTexts, n);
}

// The layer the working model is shown in.
constexpr int kModelLayer = 47;
// Picking faces, keyboard and right-drag camera, camera reset, highlight and only-selected toggles.
constexpr std::uint32_t kRenderFlags = 0x7213;

// Button i gets caption part i in BuildTabPage, so this order has to follow the first six parts of
// the text resource.
constexpr int kAxisButtons[] = {2609, 2610, 2611, 2612, 2613, 2614};
// These act on the selected faces. They start disabled, and UpdateFaceSelection enables them when
// the model has at least one face selected.
constexpr int kFaceButtons[] = {CDlgW8Import3DModel::kIdcDeleteFaces, CDlgW8Import3DModel::kIdcMirrorU,
                                CDlgW8Import3DModel::kIdcMirrorVFaces,
                                CDlgW8Import3DModel::kIdcSelectSiblings};
// TabControls(3) decides which of these are visible, while RefreshModel decides whether they are
// enabled, depending on a model being loaded.
constexpr int kCreateButtons[] = {CDlgW8Import3DModel::kIdcCreateItem, CDlgW8Import3DModel::kIdcCreateMonster,
                                  CDlgW8Import3DModel::kIdcCreateMissile,
                                  CDlgW8Import3DModel::kIdcCreateSpell,
                                  CDlgW8Import3DModel::kIdcCreateForCaller};

// The set is created from the defaults on first use and lives until the program ends. It is
// returned by reference, so a replacement made by SetPrompts affects importer windows that are
// already open too.
CDlgW8Import3DModel::Prompts& CurrentPrompts() {
    static CDlgW8Import3DModel::Prompts prompts = CDlgW8Import3DModel::DefaultPrompts();
    return prompts;
}

// The material editor the program lent the store, or null.
const std::function<bool(wxWindow*, W8Material&, const std::wstring&, const std::wstring&, bool)>*
MaterialEditor() {
    // An empty std::function counts as no editor, so callers need to test only the pointer. It
    // points at the services' own member and not at a copy, which is why the commands fetch it
    // again for each use.
    CGameData* data = GetGameData();
    return data && data->Services().w8MaterialEditor ? &data->Services().w8MaterialEditor : nullptr;
}

// A control that is missing or is not a check box makes the cast yield null and counts as
// unchecked.
bool IsChecked(wxWindow* dialog, int id) {
    auto* check = dynamic_cast<wxCheckBox*>(dialog->FindWindow(id));
    return check && check->GetValue();
}

// Monster gives 44 and missile 46; every other id gives 45. OnCommand sends only the monster,
// missile and spell buttons here, so 45 stands for the spell button.
int MonKindOfButton(int id) {
    return id == CDlgW8Import3DModel::kIdcCreateMonster   ? 44
           : id == CDlgW8Import3DModel::kIdcCreateMissile ? 46
                                                          : 45;
}

} // namespace

CDlgW8Import3DModel::Prompts CDlgW8Import3DModel::DefaultPrompts() {
    Prompts p;
    p.openFile = [](wxWindow* owner, const std::wstring& title, const std::wstring& filters) {
        return BrowseForFileName(owner, title, filters, L"", L"", false, true);
    };
    p.name = [](wxWindow* owner, std::wstring& name, int maxLength, const std::wstring& title) {
        // One element more than maxLength, filled with zeros, keeps the text terminated however
        // long the proposal is. With maxLength 8 and a name of 11 characters, 8 are copied into 9
        // elements and the last stays zero.
        std::vector<wchar_t> buffer(std::size_t(maxLength) + 1, L'\0');
        std::copy_n(name.begin(), std::min<std::size_t>(name.size(), std::size_t(maxLength)), buffer.begin());
        if (!ModifyName(owner, buffer.data(), maxLength, NameForm::kWide, 0, false, title.c_str()))
            return false;
        // Assigning from the pointer stops at the first zero, so the unused rest of the buffer
        // does not end up in the name. A cancelled prompt returns earlier and leaves the caller's
        // name as it was.
        name = buffer.data();
        return true;
    };
    p.number = [](wxWindow* owner, std::int32_t& value, std::int32_t minimum, std::int32_t maximum,
                  unsigned caption) { return EditNumberInt(owner, value, minimum, maximum, caption); };
    p.decimal = [](wxWindow* owner, float& value, float minimum, float maximum, unsigned caption) {
        return EditNumberFloat(owner, value, minimum, maximum, caption);
    };
    // The dialog works on its own parameters, and they are copied back only after OK, so
    // cancelling leaves the caller's values untouched.
    p.reduction = [](wxWindow* owner, FaceReductionParams& params) {
        CDlgW8ParamsFaceCountReduction dialog(owner);
        dialog.SetParams(params);
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        params = dialog.Params();
        return true;
    };
    return p;
}

// Returns the set that was in force, so a caller can install its own prompts for a while and then
// pass the old ones back in.
CDlgW8Import3DModel::Prompts CDlgW8Import3DModel::SetPrompts(Prompts prompts) {
    return std::exchange(CurrentPrompts(), std::move(prompts));
}

// The file kind fixes the title here, and later the browse title and filter, through m_model. The
// progress callback receives this window as an untyped pointer, so the type passed here must stay
// the one ProgressCallback casts to.
CDlgW8Import3DModel::CDlgW8Import3DModel(wxWindow* parent, int fileKind)
    : CDialog(kIdd, parent), m_model(fileKind) {
    SetTitle(LoadResString(m_model.TitleId()));
    m_model.SetProgress(&CDlgW8Import3DModel::ProgressCallback, this);
}

// The body runs before the members are destroyed, while the base class would delete child windows
// only after that, hence the explicit delete. Without a render window the preview id belongs to
// the plain placeholder panel, which is left to the base class.
CDlgW8Import3DModel::~CDlgW8Import3DModel() {
    // The canvas lets go of the render window before the window goes.
    if (wxWindow* canvas = FindWindow(kIdcPreview); canvas && m_pRender)
        delete canvas;
}

void CDlgW8Import3DModel::CreateControls() {
    // Left: the file, the clean-up options and the frames.
    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* file = new wxBoxSizer(wxHORIZONTAL);
    file->Add(new wxTextCtrl(this, kIdcPath, "", wxDefaultPosition, wxSize(170, -1), wxTE_READONLY), 1,
              wxALIGN_CENTER_VERTICAL);
    file->Add(new wxButton(this, kIdcBrowse, Text(6)), 0, wxLEFT, 4);
    left->Add(file, 0, wxEXPAND);
    left->Add(new wxCheckBox(this, kIdcRemoveDuplicates, Text(7)), 0, wxTOP, 6);
    left->Add(new wxCheckBox(this, kIdcMirrorV, Text(8)), 0, wxTOP, 4);
    left->Add(new wxStaticText(this, wxID_ANY, Text(9)), 0, wxTOP, 8);
    m_pFrames = new CExtListCtrl(this, kIdcFrames, false, false);
    m_pFrames->SetMinSize(wxSize(240, 320));
    left->Add(m_pFrames, 1, wxEXPAND | wxTOP, 2);

    // Middle: the 3D preview, the counts and the progress.
    auto* middle = new wxBoxSizer(wxVERTICAL);
    // Reserves the preview's place in the layout. OnInitDialog passes this panel to
    // CreateFacePreview, which sets up the render window for it.
    m_pPlaceholder = new wxPanel(this, kIdcPreview, wxDefaultPosition, wxSize(420, 380));
    middle->Add(m_pPlaceholder, 0);
    // Five columns: two pairs of label and value, then the look button. The second row fills only
    // four cells, so the current counts line up under the initial ones.
    auto* counts = new wxFlexGridSizer(5, 4, 4);
    const auto count = [&](const std::wstring& label, int id) {
        counts->Add(new wxStaticText(this, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL);
        counts->Add(MakeReadOnlyEdit(this, id, 70));
    };
    count(Text(10), kIdcInitialFaces);
    count(Text(11), kIdcInitialVertices);
    counts->Add(new wxButton(this, kIdcLook, Text(12)), 0, wxLEFT, 8);
    count(Text(13), kIdcCurrentFaces);
    count(Text(14), kIdcCurrentVertices);
    middle->Add(counts, 0, wxTOP, 6);
    middle->Add(new wxStaticText(this, kIdcProgressText, L""), 0, wxEXPAND | wxTOP, 6);
    m_pProgress = new wxGauge(this, kIdcProgress, 100, wxDefaultPosition, wxSize(420, 14));
    middle->Add(m_pProgress, 0, wxEXPAND | wxTOP, 2);

    // Right: the materials and the tabs of commands.
    auto* right = new wxBoxSizer(wxVERTICAL);
    auto* materialsHead = new wxBoxSizer(wxHORIZONTAL);
    materialsHead->Add(new wxStaticText(this, wxID_ANY, Text(15)), 1, wxALIGN_CENTER_VERTICAL);
    materialsHead->Add(
        new wxButton(this, kIdcMaterialsHelp, L"?", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT));
    right->Add(materialsHead, 0, wxEXPAND);
    m_pMaterials = new CExtListCtrl(this, kIdcMaterials);
    m_pMaterials->SetMinSize(wxSize(330, 170));
    right->Add(m_pMaterials, 1, wxEXPAND | wxTOP, 2);
    m_pTabs = new wxNotebook(this, kIdcTabs);
    std::vector<std::wstring> titles;
    LoadResStringList(kIdsImporterTabs, titles);
    // The page index is the number BuildTabPage switches on, and page 3 is the one whose buttons
    // OnInitDialog asks TabControls about. If the resource lists fewer than four titles, the
    // remaining tabs stay untitled.
    for (int tab = 0; tab < 4; ++tab)
        m_pTabs->AddPage(BuildTabPage(m_pTabs, tab),
                         tab < int(titles.size()) ? titles[std::size_t(tab)] : L"");
    right->Add(m_pTabs, 0, wxEXPAND | wxTOP, 6);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxEXPAND | wxALL, 8);
    columns->Add(middle, 0, wxTOP | wxBOTTOM, 8);
    columns->Add(right, 1, wxEXPAND | wxALL, 8);
    SetSizer(columns);

    m_pFrames->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED,
                    [this](wxDataViewEvent&) { OnListSelectionChanged(true); });
    m_pMaterials->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED,
                       [this](wxDataViewEvent&) { OnListSelectionChanged(false); });
    // Activating a row edits the first selected material even when several are selected, whereas
    // the Modify Material command insists on exactly one.
    m_pMaterials->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) {
        const std::vector<std::int32_t> materials = SelectedMaterials();
        if (!materials.empty())
            EditMaterial(materials.front());
    });
}

// Builds the page for one tab number; anything other than 0 to 2 gets the page with the create
// buttons and the scale. The controls are children of the page and not of the dialog, and their
// clicks reach the dialog's OnCommand by id.
wxWindow* CDlgW8Import3DModel::BuildTabPage(wxNotebook* tabs, int tab) {
    auto* page = new wxPanel(tabs);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    const auto button = [&](int id, const std::wstring& text) {
        auto* b = new wxButton(page, id, text);
        sizer->Add(b, 0, wxEXPAND | wxTOP, 3);
        return b;
    };
    switch (tab) {
    case 0:
        button(kIdcModifyTexture, Text(16));
        button(kIdcModifyMaterial, Text(17));
        button(kIdcMergeMaterials, Text(18));
        sizer->Add(new wxStaticText(page, kIdcDdsNote, Text(19)), 0, wxEXPAND | wxTOP, 6);
        page->FindWindow(kIdcDdsNote)->SetMinSize(wxSize(300, -1));
        // Breaking the note at 300 pixels, the same as its minimum width, keeps a long text from
        // stretching the whole right column.
        static_cast<wxStaticText*>(page->FindWindow(kIdcDdsNote))->Wrap(300);
        break;
    case 1: {
        auto* grid = new wxGridSizer(2, 3, 4, 4);
        for (int i = 0; i < 6; ++i)
            grid->Add(new wxButton(page, kAxisButtons[i], Text(i)), 0, wxEXPAND);
        sizer->Add(grid, 0, wxEXPAND | wxTOP, 3);
        break;
    }
    case 2:
        sizer->Add(new wxStaticText(page, kIdcSelectionText, L""), 0, wxTOP, 3);
        button(kIdcSelectSiblings, Text(20));
        button(kIdcDeleteFaces, Text(21));
        button(kIdcReduceFaces, Text(22));
        button(kIdcRestoreFaces, Text(23));
        {
            auto* row = new wxBoxSizer(wxHORIZONTAL);
            row->Add(new wxStaticText(page, kIdcTexCoordsLabel, Text(24)), 0, wxALIGN_CENTER_VERTICAL);
            row->Add(new wxButton(page, kIdcMirrorU, Text(25)), 0, wxLEFT, 4);
            row->Add(new wxButton(page, kIdcMirrorVFaces, Text(26)), 0, wxLEFT, 4);
            sizer->Add(row, 0, wxTOP, 3);
        }
        break;
    default: {
        sizer->Add(new wxStaticText(page, kIdcUsingFrames, Text(27)), 0, wxTOP, 3);
        button(kIdcCreateMonster, Text(28));
        button(kIdcCreateMissile, Text(29));
        button(kIdcCreateSpell, Text(30));
        button(kIdcCreateItem, Text(31));
        button(kIdcCreateForCaller, Text(32));
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(new wxStaticText(page, kIdcScaleLabel, Text(33)), 0, wxALIGN_CENTER_VERTICAL);
        row->Add(new wxTextCtrl(page, kIdcScale, "", wxDefaultPosition, wxSize(90, -1)), 0, wxLEFT, 4);
        row->Add(new wxButton(page, kIdcScaleHelp, L"?", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT), 0,
                 wxLEFT, 4);
        sizer->Add(row, 0, wxTOP, 6);
        break;
    }
    }
    return model_pages::SetTabPageSizer(page, sizer);
}

// Sets the starting state in an order that matters: button visibility and captions first, then the
// size hints, then the preview. The modal flag and the create kind are read here, so both have to
// be set before the dialog is shown.
bool CDlgW8Import3DModel::OnInitDialog() {
    CDialog::OnInitDialog();
    // Only a modeless window is entered in the open-window list; a modal one lives no longer than
    // its caller's DoModal. OnDestroy takes the entry out again.
    if (!m_bModal)
        if (COpenWindowList* list = GetOpenWindowList())
            list->Add(static_cast<wxWindow*>(this));
    UpdateSelectionLabel();
    SetDlgItemFloat(this, kIdcScale, 1.0f);
    dynamic_cast<wxCheckBox*>(GetDlgItem(kIdcRemoveDuplicates))->SetValue(true);

    m_pFrames->InsertColumn(0, L"", wxALIGN_LEFT, 200);
    m_pMaterials->InsertColumn(0, LoadResString(kIdsName));
    m_pMaterials->InsertColumn(1, LoadResString(kIdsTexture));

    // Only the buttons of the window's use are shown on the Import tab.
    const std::vector<int> shown = m_model.TabControls(3);
    for (int id : kCreateButtons)
        ShowDlgItem(this, id, std::find(shown.begin(), shown.end(), id) != shown.end());
    // A caller that asked for a certain entity kind sees that kind named on the button. Kind 0
    // means no such request and keeps the general caption.
    if (m_model.CreateKind() != 0)
        SetDlgItemTextStr(this, kIdcCreateForCaller,
                          vl::FormatW(LoadResString(kIdsCreateNew),
                                      GetEntityKindName(m_model.CreateKind(), false).c_str()));
    for (int id : kCreateButtons)
        EnableDlgItem(this, id, false);
    for (int id : kFaceButtons)
        EnableDlgItem(this, id, false);
    EnableDlgItem(this, kIdcRestoreFaces, false);
    // Without the program's material editor (a window of its own opened the importer) they stay off.
    EnableDlgItem(this, kIdcModifyTexture, MaterialEditor() != nullptr);
    EnableDlgItem(this, kIdcModifyMaterial, MaterialEditor() != nullptr);
    // Has to follow the hiding and renaming of the buttons, because hidden controls take no space
    // in a sizer and the new caption may be wider.
    GetSizer()->SetSizeHints(this);

    // The preview reports back through these callbacks: deleting goes through the same
    // confirmation as the button, a rebuild draws the selected frames again, and picked faces
    // become the model's selection. They capture this window, so it must outlive the preview.
    m_pRender = model_pages::CreateFacePreview(
        this, m_pPlaceholder, kRenderFlags,
        {.deleteFaces = [this] { OnDeleteSelectedFaces(); },
         .rebuild = [this] { RefreshPreview(); },
         .facesPicked = [this](int layer,
                               const std::vector<std::int32_t>& faces) { OnFacesPicked(layer, faces); }});
    if (m_pRender)
        m_pRender->Render();
    m_pTabs->SetSelection(0);
    return true;
}

std::intptr_t CDlgW8Import3DModel::OnAppMessage(unsigned message, std::uintptr_t wParam,
                                                std::intptr_t lParam) {
    if (message != kWmAppImporterRefresh)
        return CDialog::OnAppMessage(message, wParam, lParam);
    // Taking the pending state yields both flags at once, so one message can serve a frame change
    // and a material change. Frames go first, because the material step marks faces on the mesh
    // that RefreshPreview has just set.
    const ImporterModel::PendingRefresh pending = m_model.TakePendingRefresh();
    if (pending.frames)
        RefreshPreview();
    if (pending.materials)
        SelectFacesOfMaterials();
    return 1;
}

// Posting puts the costly redraw off until the list has finished its own event. The model decides
// through its return value whether a message is needed; when it returns false, nothing is posted.
void CDlgW8Import3DModel::OnListSelectionChanged(bool frames) {
    if (frames ? m_model.NoteFramesChanged() : m_model.NoteMaterialsChanged())
        vl::PostAppMessage(this, kWmAppImporterRefresh);
}

// ---- loading and refreshing ----

void CDlgW8Import3DModel::ImportFile(const std::wstring& path) {
    // Loads in stages: the model reads the file and asks its questions through the callbacks, the
    // result is sorted out, and only a successful load updates the path, the lists and the
    // preview.
    wxBusyCursor busy;
    BeginProgress(kIdsLoadingModel, 100);
    ImporterModel::LoadQuestions questions;
    questions.loadAllFrames = [](std::int32_t) {
        return vl::ShowMessageBox(LoadResString(kIdsLoadAllFrames), vl::kMbYesNoCancel | vl::kMbIconQuestion);
    };
    // The proposal is the full number of frames, and the accepted range is 1 to that number. A
    // file with 40 frames therefore proposes 40 and allows 1 to 40.
    questions.frameCount = [this](std::int32_t maximum, std::int32_t& count) {
        count = maximum;
        return CurrentPrompts().number(this, count, 1, maximum, kIdsFramesToLoad);
    };
    // Ending the progress gives the window its input back while the distance is asked. Progress
    // then starts again with the text for removing duplicates whatever the answer, so the
    // EndProgress after the import still has its counterpart. The range starts at 1e-8 and so
    // leaves out zero.
    questions.weldDistance = [this](float& distance) {
        EndProgress();
        const bool asked = CurrentPrompts().decimal(this, distance, 1e-8f, 100.0f, kIdsWeldDistance);
        BeginProgress(kIdsRemovingDuplicates, 100);
        return asked;
    };
    std::wstring reason;
    const auto result = m_model.ImportFile(path, questions, IsChecked(this, kIdcRemoveDuplicates),
                                           IsChecked(this, kIdcMirrorV), &reason);
    EndProgress();
    // An unknown kind and a failure are reported. Any other result except Loaded ends silently in
    // the default case. In none of these cases are the path, the lists or the preview touched.
    switch (result) {
    case ImporterModel::LoadResult::Loaded:
        break;
    case ImporterModel::LoadResult::UnknownKind:
        vl::ShowMessageBox(reason, vl::kMbIconInformation);
        return;
    case ImporterModel::LoadResult::Failed:
        vl::ShowMessageBox(LoadResString(kIdsModelFailed) + (reason.empty() ? L"" : L"\n\n" + reason),
                           vl::kMbIconError);
        return;
    default:
        return;
    }
    SetDlgItemTextStr(this, kIdcPath, path);
    if (m_pRender)
        m_pRender->SetModelSource(nullptr, nullptr, &m_model.Working().sourceFolder);
    // Must come before RefreshPreview, which draws the frames selected in the list, and this call
    // selects the first one. The refresh it posts would arrive only after this method returns, too
    // late for FocusOnItem, so the preview is also built directly below.
    RefreshModel();
    // The new model comes into view once its preview is built.
    RefreshPreview();
    if (m_pRender) {
        m_pRender->FocusOnItem(0, kModelLayer, true);
        m_pRender->Render();
    }
    // Faces the file holds that the model cannot take are named once the model is shown.
    if (!m_model.LoadNotes().empty())
        vl::ShowMessageBox(m_model.LoadNotes(), vl::kMbIconInformation);
}

// Brings the lists, counts and buttons in line with the model after its faces have changed.
// Refilling the frame list drops the user's choice and selects the first row again. The preview is
// not drawn here but through the posted refresh.
void CDlgW8Import3DModel::RefreshModel() {
    EnableDlgItem(this, kIdcRestoreFaces, m_model.HasBackup());
    m_pFrames->DeleteAllItems();
    const auto rows = m_model.FrameRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        m_pFrames->InsertItem(int(i), rows[i].text);
        // The item data holds the model's frame number. SelectedFrames returns these numbers, so
        // they can be passed to the model without translating rows.
        m_pFrames->SetItemData(int(i), rows[i].frame);
    }
    if (!rows.empty()) {
        m_pFrames->SelectItem(0);
        // The change is noted explicitly, so the refresh does not depend on the list sending an
        // event for a selection made in code.
        OnListSelectionChanged(true);
    }
    for (int id : kCreateButtons)
        EnableDlgItem(this, id, m_model.IsLoaded());
    const auto [initialFaces, initialVertices] = m_model.InitialCounts();
    const auto [faces, vertices] = m_model.CurrentCounts();
    SetDlgItemTextStr(this, kIdcInitialFaces, std::to_wstring(initialFaces));
    SetDlgItemTextStr(this, kIdcInitialVertices, std::to_wstring(initialVertices));
    SetDlgItemTextStr(this, kIdcCurrentFaces, std::to_wstring(faces));
    SetDlgItemTextStr(this, kIdcCurrentVertices, std::to_wstring(vertices));
    FillMaterialList();
}

void CDlgW8Import3DModel::FillMaterialList() {
    m_pMaterials->DeleteAllItems();
    const auto rows = m_model.MaterialRows();
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // The row is created empty first, because SetMaterialRow only writes into a row that
        // exists. Edited materials can therefore be updated through the same method.
        m_pMaterials->InsertItem(int(i), L"");
        SetMaterialRow(int(i), rows[i].material);
    }
    // Refilling discards the earlier row selection, so the change is noted and the posted refresh
    // works out the selected faces from the new list.
    OnListSelectionChanged(false);
    m_pMaterials->AutoSizeColumns();
}

// Row and material number are separate: the row says where to write, the material says what. A
// number outside the working model is ignored. MaterialRows is indexed by material number, which
// relies on it holding one row per material in the same order.
void CDlgW8Import3DModel::SetMaterialRow(int row, int material) {
    const auto& materials = m_model.Working().materials;
    if (material < 0 || std::size_t(material) >= materials.size())
        return;
    const W8Material& m = materials[std::size_t(material)];
    m_pMaterials->SetItemText(row, 0, m_model.MaterialRows()[std::size_t(material)].name);
    m_pMaterials->SetItemText(row, 1, GetMaterialTextureList(m));
    m_pMaterials->SetItemData(row, material);
}

std::vector<std::int32_t> CDlgW8Import3DModel::SelectedFrames() const {
    std::vector<std::int32_t> frames;
    m_pFrames->GetSelectedItemsData(frames);
    return frames;
}

std::vector<std::int32_t> CDlgW8Import3DModel::SelectedMaterials() const {
    std::vector<std::int32_t> materials;
    m_pMaterials->GetSelectedItemsData(materials);
    return materials;
}

// With no frame selected, or no render window, the last picture simply stays.
void CDlgW8Import3DModel::RefreshPreview() {
    const std::vector<std::int32_t> frames = SelectedFrames();
    if (frames.empty() || !m_pRender)
        return;
    wxBusyCursor busy;
    ++m_nPreviewRefreshes;
    W8PreviewMesh preview;
    W83DMesh mesh;
    // If no preview mesh can be made, the mesh stays empty and is still handed over below, so the
    // old picture does not linger as if it were current.
    if (FillPreviewMesh(m_model.Working(), preview, {}, frames))
        MeshFromPreviewMesh(mesh, preview, m_model.Working().materials.size());
    m_pRender->SetItemMesh(mesh, m_model.Working().materials, kModelLayer, 0);
    // A new mesh needs the face selection applied again. This call also does the rendering, which
    // is why there is no separate Render here.
    UpdateFaceSelection();
}

void CDlgW8Import3DModel::SelectFacesOfMaterials() {
    m_model.SelectFacesOfMaterials(SelectedMaterials());
    UpdateFaceSelection();
}

// Pushes the model's selection to the preview, the face buttons and the label. The model holds the
// selection of record, so code that changes it calls this afterwards.
void CDlgW8Import3DModel::UpdateFaceSelection() {
    if (m_pRender) {
        m_pRender->SetModelSelection(kModelLayer, m_model.SelectedFaces());
        m_pRender->Render();
    }
    for (int id : kFaceButtons)
        EnableDlgItem(this, id, !m_model.SelectedFaces().empty());
    UpdateSelectionLabel();
}

void CDlgW8Import3DModel::UpdateSelectionLabel() {
    SetDlgItemTextStr(this, kIdcSelectionText,
                      vl::FormatW(LoadResString(kIdsFacesSelected), int(m_model.SelectedFaces().size())));
}

void CDlgW8Import3DModel::OnFacesPicked(int layer, const std::vector<std::int32_t>& faces) {
    // The window puts its mesh in kModelLayer alone, so picks reported for another layer must not
    // replace the model's face numbers.
    if (layer == kModelLayer)
        m_model.SetSelectedFaces(faces);
    EnableDlgItem(this, kIdcDeleteFaces, !m_model.SelectedFaces().empty());
    UpdateSelectionLabel();
}

// ---- progress ----

void CDlgW8Import3DModel::BeginProgress(unsigned textId, int range) {
    // A range below 1 is raised to 1, which covers an operation with nothing to do, such as
    // reducing 500 faces to 500. Each call needs a matching EndProgress on every way out, or the
    // window stays disabled.
    m_pProgress->SetRange(std::max(range, 1));
    m_pProgress->SetValue(0);
    SetDlgItemTextStr(this, kIdcProgressText, LoadResString(textId));
    // The window takes no input while the operation runs; it only repaints.
    Disable();
}

void CDlgW8Import3DModel::EndProgress() {
    Enable();
    m_pProgress->SetValue(0);
    SetDlgItemTextStr(this, kIdcProgressText, L"");
}

// Static, because the model stores a plain function and an untyped pointer. It may be called
// before the gauge exists and then does nothing.
void CDlgW8Import3DModel::ProgressCallback(float percent, void* dialog) {
    auto* self = static_cast<CDlgW8Import3DModel*>(dialog);
    if (!self || !self->m_pProgress)
        return;
    // The value is cut to a whole number and held within the range set by BeginProgress. With a
    // range of 100, 137.5 shows as 100 and -2 as 0.
    self->m_pProgress->SetValue(std::clamp(int(percent), 0, self->m_pProgress->GetRange()));
    // Repaint what changed; no other message is handled until the operation ends.
    self->Update();
}

// ---- commands ----

bool CDlgW8Import3DModel::OnCommand(int id, int code) {
    if (code != vl::kBnClicked)
        return CDialog::OnCommand(id, code);
    if (id >= kIdcChangeXY && id <= kIdcMirrorZ) {
        // Relies on the axis button ids being consecutive: the first id gives operation 1, the
        // next one 2, and so on. Only the preview is rebuilt; the lists and counts are not
        // refilled.
        m_model.ChangeAxes(id - kIdcChangeXY + 1);
        RefreshPreview();
        return true;
    }
    switch (id) {
    case kIdcBrowse:
        OnBrowse();
        return true;
    case kIdcLook:
        if (m_pRender) {
            m_pRender->FocusOnItem(0, kModelLayer, true);
            m_pRender->Render();
        }
        return true;
    case kIdcMaterialsHelp:
        vl::ShowMessageBox(LoadResString(kIdsMaterialsHelp), vl::kMbIconInformation);
        return true;
    case kIdcScaleHelp:
        vl::ShowMessageBox(LoadResString(kIdsScaleHelp), vl::kMbIconInformation);
        return true;
    case kIdcSelectSiblings:
        m_model.ExpandSelectionToNeighbours();
        UpdateFaceSelection();
        return true;
    case kIdcDeleteFaces:
        OnDeleteSelectedFaces();
        return true;
    case kIdcReduceFaces:
        OnReduceFaceCount();
        return true;
    case kIdcRestoreFaces:
        OnRestoreFaceCount();
        return true;
    case kIdcMirrorU:
    case kIdcMirrorVFaces:
        // Both mirror buttons share this branch, and the flag is true for U and false for V. An
        // empty selection does nothing, which also spares the user the reset of the frame list
        // that RefreshModel brings.
        if (!m_model.SelectedFaces().empty()) {
            m_model.MirrorSelectedTexCoords(id == kIdcMirrorU);
            RefreshModel();
        }
        return true;
    case kIdcMergeMaterials:
        OnMergeMaterials();
        return true;
    case kIdcModifyMaterial:
        OnModifyMaterial();
        return true;
    case kIdcModifyTexture:
        OnModifyTexture();
        return true;
    case kIdcCreateMonster:
    case kIdcCreateMissile:
    case kIdcCreateSpell:
        OnCreateMonModel(id);
        return true;
    case kIdcCreateItem:
        OnCreateItemModel();
        return true;
    case kIdcCreateForCaller:
        OnCreateForCaller();
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

void CDlgW8Import3DModel::OnBrowse() {
    const std::wstring path = CurrentPrompts().openFile(this, LoadResString(m_model.BrowseTitleId()),
                                                        LoadResString(m_model.BrowseFilterId()));
    // An empty path means the user cancelled, so the loaded model stays.
    if (!path.empty())
        ImportFile(path);
}

// Reached from the button and from the preview's own delete command, so the question is asked
// here, once for both. Any answer but Yes leaves the faces in place.
void CDlgW8Import3DModel::OnDeleteSelectedFaces() {
    const std::wstring question =
        vl::FormatW(LoadResString(kIdsConfirmDelete), LoadResString(kIdsFaces).c_str());
    if (vl::ShowMessageBox(question, vl::kMbYesNoCancel | vl::kMbIconQuestion) != vl::kIdYes)
        return;
    wxBusyCursor busy;
    BeginProgress(kIdsReducingFaces, 100);
    m_model.DeleteSelectedFaces();
    RefreshModel();
    EndProgress();
}

void CDlgW8Import3DModel::OnReduceFaceCount() {
    FaceReductionParams params = m_model.ReductionParams();
    // The current count is filled in afresh each time, because the remembered parameters may date
    // from before faces were deleted or restored.
    params.nCurrentFaceCount = m_model.CurrentCounts().first;
    if (!CurrentPrompts().reduction(this, params))
        return;
    // Stored only after the user confirms. ReduceFaceCount takes no arguments and works from these
    // stored parameters, and the next prompt starts from them.
    m_model.ReductionParams() = params;
    wxBusyCursor busy;
    // The gauge spans the number of faces to remove: going from 1200 to 800 gives a range of 400.
    BeginProgress(kIdsReducingFaces, params.nCurrentFaceCount - params.nDesiredFaceCount);
    if (m_model.ReduceFaceCount())
        RefreshModel();
    EndProgress();
}

void CDlgW8Import3DModel::OnRestoreFaceCount() {
    if (vl::ShowMessageBox(LoadResString(kIdsReturnOriginal), vl::kMbYesNoCancel | vl::kMbIconQuestion) !=
        vl::kIdYes)
        return;
    // The lists are refilled only if the model really restored something. RefreshModel then asks
    // HasBackup again and sets the restore button to match.
    if (m_model.RestoreOriginal())
        RefreshModel();
}

void CDlgW8Import3DModel::OnMergeMaterials() {
    const std::vector<std::int32_t> materials = SelectedMaterials();
    if (materials.empty())
        return;
    m_model.MergeMaterials(materials);
    FillMaterialList();
}

void CDlgW8Import3DModel::OnModifyMaterial() {
    const std::vector<std::int32_t> materials = SelectedMaterials();
    if (materials.size() != 1) {
        vl::ShowMessageBox(LoadResString(kIdsSingleMaterial), vl::kMbIconInformation);
        return;
    }
    EditMaterial(materials.front());
}

void CDlgW8Import3DModel::EditMaterial(std::int32_t material) {
    const auto* edit = MaterialEditor();
    // The check comes before the index below, and it also refuses materials that the model does
    // not let the user edit.
    if (!edit || !m_model.IsEditableMaterial(material))
        return;
    // The editor gets a copy, so cancelling leaves the working model unchanged. ReplaceMaterial
    // puts the copy in after it is accepted.
    W8Material copy = m_model.Working().materials[std::size_t(material)];
    if (!(*edit)(this, copy, m_model.Working().sourceFolder, L"", false))
        return;
    m_model.ReplaceMaterial(material, copy);
    MaterialsEdited({material});
}

// The texture names of the first selected material (material 0 too) go to every selected one but 0.
void CDlgW8Import3DModel::OnModifyTexture() {
    const auto* edit = MaterialEditor();
    const std::vector<std::int32_t> materials = SelectedMaterials();
    // Only the range is tested here and not IsEditableMaterial, so that material 0 can serve as
    // the source of the names. A negative number turns into a huge unsigned one and is refused by
    // the same test.
    if (!edit || materials.empty() || std::size_t(materials.front()) >= m_model.Working().materials.size())
        return;
    W8Material copy = m_model.Working().materials[std::size_t(materials.front())];
    if (!(*edit)(this, copy, m_model.Working().sourceFolder, L"", true))
        return;
    m_model.CopyTextureNames(copy, materials);
    MaterialsEdited(materials);
}

// Updates just the rows of the edited materials, finding each by its item data, and leaves the
// list selection alone. The preview is rebuilt because the materials are handed to the renderer
// together with the mesh.
void CDlgW8Import3DModel::MaterialsEdited(const std::vector<std::int32_t>& materials) {
    for (std::int32_t material : materials)
        if (m_model.IsEditableMaterial(material))
            SetMaterialRow(m_pMaterials->FindItemByData(material), material);
    m_pMaterials->AutoSizeColumns();
    RefreshPreview();
}

// The user is told about a bad scale here, so callers simply stop when this returns false.
bool CDlgW8Import3DModel::ReadScale(float& scale) {
    if (ImporterModel::ParseScale(GetDlgItemTextStr(this, kIdcScale), scale))
        return true;
    vl::ShowMessageBox(LoadResString(kIdsBadImportScale), vl::kMbIconInformation);
    return false;
}

// Repeats until a name is accepted or the user gives up. The last text typed stays in name between
// rounds, so it can be corrected instead of entered again.
bool CDlgW8Import3DModel::AskModelName(std::wstring& name, int maxLength, int kind) {
    CW8GameStore* store = GetW8GameStore();
    for (;;) {
        if (!CurrentPrompts().name(this, name, maxLength, LoadResString(kIdsImporterModelModelName)) ||
            name.empty())
            return false;
        if (!ImporterModel::IsUsableModelName(name)) {
            vl::ShowMessageBox(vl::FormatW(Text(34).c_str(), name.c_str()), vl::kMbIconInformation);
            continue;
        }
        // Without a game store there is nothing to compare with and the name is accepted; the
        // create methods then refuse the missing store themselves.
        if (!store || !ImporterModel::ModelExists(*store, name, kind))
            return true;
        const int answer =
            vl::ShowMessageBox(LoadResString(kIdsModelExists), vl::kMbYesNoCancel | vl::kMbIconQuestion);
        // Yes accepts the name although a model of that kind exists, No goes back to the name
        // prompt, and Cancel or closing the message gives up.
        if (answer == vl::kIdYes)
            return true;
        if (answer != vl::kIdNo)
            return false;
    }
}

void CDlgW8Import3DModel::ShowCreated(const std::wstring& name, int kind) {
    // Read back from the game as the game will: a model that cannot be read is reported.
    CW8GameStore* store = GetW8GameStore();
    if (!store || !ImporterModel::ModelExists(*store, name, kind)) {
        vl::ShowMessageBox(LoadResString(kIdsModelLoadFailed), vl::kMbIconError);
        return;
    }
    // The new model opens in its model editor where there is one; else it is reported.
    std::wstring opened = name;
    if (HasW8ModelEditor(kind)) {
        OpenW8ModelEditorModal(kind, opened, this);
        return;
    }
    vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsModelCreated), name.c_str()), vl::kMbIconInformation);
}

// Frames, name and scale are checked in turn before anything is written, so leaving at any of
// these steps creates no model.
void CDlgW8Import3DModel::OnCreateMonModel(int id) {
    const std::vector<std::int32_t> frames = SelectedFrames();
    // Zero means the frames are acceptable; any other value is the id of the message to show. Only
    // the message about too many frames has a place for the number selected, so only that one is
    // formatted.
    if (const int refused = CheckAnimatedModelFrames(frames)) {
        const std::wstring text = refused == kMsgTooManyFrames
                                      ? vl::FormatW(LoadResString(kMsgTooManyFrames), int(frames.size()))
                                      : LoadResString(unsigned(refused));
        vl::ShowMessageBox(text, vl::kMbIconInformation);
        return;
    }
    const int kind = MonKindOfButton(id);
    std::wstring name = m_model.ProposedName(kMonModelNameLength);
    if (!AskModelName(name, int(kMonModelNameLength), kind))
        return;
    float scale = 1.0f;
    if (!ReadScale(scale))
        return;
    CW8GameStore* store = GetW8GameStore();
    std::wstring error;
    // A missing store skips the creation and leaves error empty, so the message then shows the
    // general text without a detail.
    if (!store || !m_model.CreateMonModel(store->Settings().gamePath, name, kind, frames, scale, &error)) {
        vl::ShowMessageBox(LoadResString(kMsgCreateFailed) + (error.empty() ? L"" : L"\n\n" + error),
                           vl::kMbIconError);
        return;
    }
    ShowCreated(name, kind);
}

void CDlgW8Import3DModel::OnCreateItemModel() {
    const std::vector<std::int32_t> frames = SelectedFrames();
    if (frames.empty())
        return;
    std::wstring name = m_model.ProposedName(kItemModelNameLength);
    if (!AskModelName(name, int(kItemModelNameLength) + 1, kW8KindItemModel))
        return;
    float scale = 1.0f;
    if (!ReadScale(scale))
        return;
    CW8GameStore* store = GetW8GameStore();
    std::wstring error;
    // Passed to CreateItemModel as a question it can put to the user about the item's size. Only
    // Yes returns true.
    const auto shrink = [] {
        return vl::ShowMessageBox(LoadResString(kIdsItemTooLarge), vl::kMbYesNo | vl::kMbIconQuestion) ==
               vl::kIdYes;
    };
    if (!store ||
        !m_model.CreateItemModel(store->Settings().gamePath, name, frames.front(), scale, shrink, &error)) {
        vl::ShowMessageBox(LoadResString(kMsgCreateFailed) + (error.empty() ? L"" : L"\n\n" + error),
                           vl::kMbIconError);
        return;
    }
    ShowCreated(name, kW8KindItemModel);
}

void CDlgW8Import3DModel::OnCreateForCaller() {
    // Only a modal importer has a caller waiting for the model, and EndDialog below is meant for
    // that case.
    if (!m_bModal)
        return;
    const std::vector<std::int32_t> frames = SelectedFrames();
    if (frames.empty())
        return;
    float scale = 1.0f;
    if (!ReadScale(scale))
        return;
    // The scale changes the working model itself, because the caller copies that model afterwards.
    // It comes after all the checks, so a refused scale leaves the model as it was and a second
    // attempt does not scale twice.
    m_model.ApplyScaleForCaller(scale);
    // Kept before the dialog ends, since the caller reads the chosen frames after DoModal returns
    // and treats an empty list as no choice.
    m_chosenFrames = frames;
    EndDialog(vl::kIdcOk);
}

// A modal dialog has to end its DoModal with a result, while a modeless one has no such loop and
// is destroyed directly.
void CDlgW8Import3DModel::OnCancel() {
    if (m_bModal)
        EndDialog(vl::kIdcCancel);
    else
        DestroyWindow();
}

void CDlgW8Import3DModel::OnDestroy() {
    // The Contains test matters because a modal importer was never added. The cast gives the same
    // wxWindow pointer that OnInitDialog registered.
    if (COpenWindowList* list = GetOpenWindowList(); list && list->Contains(static_cast<wxWindow*>(this)))
        list->Remove(static_cast<wxWindow*>(this));
    CDialog::OnDestroy();
}

void OpenModelImporter(int fileKind) {
    // The window deletes itself when it is closed.
    (new CDlgW8Import3DModel(nullptr, fileKind))->CreateModeless();
}

void InstallModelImporter(GameDataServices& services) {
    services.w8ModelImporter = [](wxWindow* parent, int fileKind, int createKind, W8Model& model,
                                  std::int32_t& frame) {
        CDlgW8Import3DModel importer(parent, fileKind);
        // The modal flag and the create kind must be set before DoModal, because OnInitDialog uses
        // them to set up the window.
        importer.SetModal(true);
        importer.SetCreateKind(createKind);
        if (importer.DoModal() != vl::kIdcOk || importer.ChosenFrames().empty())
            return false;
        // The model is copied out while the importer still exists, as it is destroyed on return.
        // The caller gets one frame, the first of those chosen; when the import is cancelled,
        // neither output is touched.
        model = importer.Model().Working();
        frame = importer.ChosenFrames().front();
        return true;
    };
}
