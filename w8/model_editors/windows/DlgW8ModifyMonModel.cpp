#include "w8/model_editors/windows/DlgW8ModifyMonModel.h"
#include "w8/model_editors/windows/ModelPageHelpers.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8Resources.h"
#include "app/windows/FileDialogs.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/WxMessageBox.h"
#include "render/EditButtons.h"
#include "render/RenderWindow.h"
#include "render/W83DMesh.h"
#include "render/W83DMeshBuilders.h"
#include "render/W83DScene.h"
#include "render/windows/EditHelpers3D.h"
#include "render/windows/RenderCanvas.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SharedImageLists.h"
#include "ui/windows/ValueEditHelpers.h"
#include "ui/windows/W8GameIcons.h"
#include "w8/geometry/UnitScale.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationParticle.h"
#include "w8/location/windows/DlgW8SelectMONParticle.h"
#include "w8/model_editors/windows/DlgW8ModifyMONModelLight.h"
#include "w8/models/ModelBytes.h"
#include "w8/models/ObjModelReader.h"
#include "w8/models/W8Model.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/menu.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/timer.h>
#include <wx/utils.h>

#include <algorithm>
#include <cfloat>
#include <utility>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ModifyMonModelTexts, n);
}

namespace L = W8ModelLightLayout;
using Controller = MonModelEditController;

constexpr int kTabImages[3] = {31, 23, 5};
constexpr int kParticleImage = 23, kLightImage = 5;
constexpr int kHoldPeriodMs = 100;
constexpr int kResetIcon = 8;

CDlgW8ModifyMonModel::Prompts& CurrentPrompts() {
    static CDlgW8ModifyMonModel::Prompts prompts = CDlgW8ModifyMonModel::DefaultPrompts();
    return prompts;
}

wxBitmap CornerIcon(int corner) {
    static const int kJewels[3] = {3, 5, 1};
    return LoadW8StiIcon({kJewelIconsPicture, kJewels[corner], std::to_wstring(corner + 1)}, 16, 16);
}

bool AskDelete(std::uint32_t kind) {
    return vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsConfirmDelete),
                                          GetEntityKindName(EntityKind(kind), false).c_str()),
                              vl::kMbYesNoCancel | vl::kMbIconQuestion) == vl::kIdYes;
}

bool PickParticleSource(wxWindow* owner, int sourceKind, const std::wstring& model,
                        Controller::ParticleSource& source) {
    source = {};
    source.kind = sourceKind;
    if (sourceKind == Controller::kLocationSource) {
        CDlgW8SelectLocationEntity picker(owner);
        picker.SetCloneTitle(true);
        picker.ShowNone(false);
        picker.Init(-1, "", -1, int(kW8KindParticleSystem));
        if (picker.DoModal() != vl::kIdcOk || picker.GetIndex() < 0)
            return false;
        source.level = picker.GetLevel();
        source.index = picker.GetIndex();
        return true;
    }
    CDlgW8SelectMONParticle picker(owner);
    picker.Init(sourceKind, model, -1);
    if (picker.DoModal() != vl::kIdcOk || picker.GetIndex() < 0 || picker.GetModelName().empty())
        return false;
    source.model = picker.GetModelName();
    source.index = picker.GetIndex();
    return true;
}

} // namespace

CDlgW8ModifyMonModel::Prompts CDlgW8ModifyMonModel::DefaultPrompts() {
    Prompts p;
    p.modelName = [](wxWindow* owner, std::wstring& name) {
        std::vector<wchar_t> buffer(Controller::kNameMax + 1, L'\0');
        std::copy_n(name.begin(), std::min(name.size(), Controller::kNameMax), buffer.begin());
        const std::wstring title = LoadResString(kIdsNewName);
        if (!ModifyName(owner, buffer.data(), int(Controller::kNameMax), NameForm::kWide, 0, false,
                        title.c_str()))
            return false;
        name = buffer.data();
        return true;
    };
    p.particle = [](wxWindow* owner, Controller::ParticleRecord& record, std::int32_t index, int kind) {
        CDlgW8ModifyLocationParticle dialog(owner, GetW8GameStore());
        dialog.SetParticleSystem(index, record, kind, nullptr);
        dialog.SetTextureFolder(GetModelTextureFolder(kind));
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        record = dialog.GetRecord();
        return true;
    };
    p.light = [](wxWindow* owner, Controller::LightRecord& record) {
        CDlgW8ModifyMONModelLight dialog(record.empty() ? 3 : record[0], owner);
        dialog.SetLight(record);
        if (dialog.DoModal() != vl::kIdcOk)
            return false;
        record = dialog.GetLight();
        return true;
    };
    p.vertexNumber = [](wxWindow* owner, std::int16_t& vertex, std::int32_t vertices) {
        return EditNumberShort(owner, vertex, 0, vertices - 1, kIdsVertexNumber);
    };
    p.particleSource = PickParticleSource;
    p.exportPath = [](wxWindow* owner) {
        return BrowseForFileName(owner, LoadResString(kIdsExportTitle), LoadResString(kIdsObjFilter), L"obj",
                                 L"", true, false);
    };
    return p;
}

CDlgW8ModifyMonModel::Prompts CDlgW8ModifyMonModel::SetPrompts(Prompts prompts) {
    return std::exchange(CurrentPrompts(), std::move(prompts));
}

CDlgW8ModifyMonModel::PreviewOptions& CDlgW8ModifyMonModel::Options() {
    static PreviewOptions options;
    return options;
}

CDlgW8ModifyMonModel::CDlgW8ModifyMonModel(wxWindow* parent)
    : CDialog(kIdd, parent, true), mHoldTimer(std::make_unique<wxTimer>()) {
    mHoldTimer->Bind(wxEVT_TIMER, [this](wxTimerEvent&) { NudgeStep(mHeldButton); });
}

CDlgW8ModifyMonModel::~CDlgW8ModifyMonModel() {
    mHoldTimer->Stop();
    // The page outlives these members (its window goes with the dialog's): it lets go of them first.
    if (mObject)
        mObject->SetOwnerModelDialog(nullptr, nullptr);
    // The canvas lets go of the render window before the window goes.
    if (wxWindow* canvas = FindWindow(kIdcPreview); canvas && mRender)
        delete canvas;
}

bool CDlgW8ModifyMonModel::LoadModel(std::int32_t kind, const std::wstring& name, std::wstring* error) {
    CW8GameStore* store = GetW8GameStore();
    return store && mEdit.Load(*store, kind, name, error);
}

// ---- layout ----

void CDlgW8ModifyMonModel::CreateControls() {
    CreateIconImageList(mEditIcons);
    auto* left = new wxBoxSizer(wxVERTICAL);
    mPlaceholder = new wxPanel(this, kIdcPreview, wxDefaultPosition, wxSize(440, 440));
    left->Add(mPlaceholder, 0);
    left->Add(new wxCheckBox(this, kIdcShowParticles, Text(0)), 0, wxTOP, 6);
    left->Add(new wxCheckBox(this, kIdcShowDimensions, Text(1)), 0, wxTOP, 2);
    left->Add(new wxCheckBox(this, kIdcShowLightSpheres, Text(2)), 0, wxTOP, 2);

    mTabs = new wxNotebook(this, kIdcTabs);
    mTabs->SetMinSize(wxSize(440, -1)); // every tab's title in view
    // The 3D Object page: the animated object page on a copy of the model's PAO, drawn on this dialog's
    // canvas once that exists.
    mObject = new CDlgW8ModifyAnimObj(mTabs);
    mObject->SetObject({0, 0, 0}, mEdit.PaoBytes().data(), mEdit.PaoBytes().size(), mEdit.Kind(), L"");
    mPages[kPageObject] = mObject;
    mPages[kPageParticles] = BuildParticlesPage(mTabs);
    mPages[kPageLights] = BuildLightsPage(mTabs);

    auto* columns = new wxBoxSizer(wxHORIZONTAL);
    columns->Add(left, 0, wxALL, 8);
    columns->Add(mTabs, 1, wxEXPAND | wxTOP | wxBOTTOM | wxRIGHT, 8);
    auto* buttons = new wxBoxSizer(wxHORIZONTAL);
    buttons->Add(new wxButton(this, kIdcExport, Text(3)), 0);
    buttons->AddStretchSpacer();
    buttons->Add(new wxButton(this, vl::kIdcOk, Text(4)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, kIdcSaveAs, Text(5)), 0, wxRIGHT, 4);
    buttons->Add(new wxButton(this, vl::kIdcCancel, Text(6)), 0);
    auto* whole = new wxBoxSizer(wxVERTICAL);
    whole->Add(columns, 1, wxEXPAND);
    whole->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(whole);
    mTabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        ShowPage(ShownPage());
        event.Skip();
    });
}

void CDlgW8ModifyMonModel::AddHoldButton(wxWindow* page, wxSizer* sizer, int id, int icon) {
    auto* button =
        new wxBitmapButton(page, id, mEditIcons.IsCreated() ? mEditIcons.GetBitmap(icon) : wxBitmap());
    button->Bind(wxEVT_LEFT_DOWN, [this, id](wxMouseEvent&) {
        if (id == kIdcResetRotation) {
            NudgeStep(id);
            return;
        }
        StartHold(id);
    });
    button->Bind(wxEVT_MOTION, [this, button](wxMouseEvent& event) {
        if (mHeldButton != button->GetId())
            return;
        // Off the button the steps pause; back over it they resume at once.
        const bool over = wxRect(button->GetClientSize()).Contains(event.GetPosition());
        if (over && mHoldPaused) {
            mHoldPaused = false;
            NudgeStep(mHeldButton);
            mHoldTimer->Start(kHoldPeriodMs);
        } else if (!over && !mHoldPaused) {
            mHoldPaused = true;
            mHoldTimer->Stop();
        }
    });
    button->Bind(wxEVT_LEFT_UP, [this](wxMouseEvent&) { EndHold(); });
    button->Bind(wxEVT_MOUSE_CAPTURE_LOST, [this](wxMouseCaptureLostEvent&) { EndHold(); });
    sizer->Add(button, 0, wxALL, 1);
}

wxWindow* CDlgW8ModifyMonModel::BuildParticlesPage(wxNotebook* tabs) {
    auto* page = new wxPanel(tabs);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, wxID_ANY, Text(7)), 0);
    mParticles = new CExtListCtrl(page, kIdcParticles);
    mParticles->SetMinSize(wxSize(320, 150));
    sizer->Add(mParticles, 1, wxEXPAND | wxTOP, 2);
    sizer->Add(new wxStaticText(page, wxID_ANY, Text(8)), 0, wxTOP, 6);
    mFaceVertices = new CExtListCtrl(page, kIdcFaceVertices, false, false);
    mFaceVertices->SetMinSize(wxSize(320, 70));
    sizer->Add(mFaceVertices, 0, wxEXPAND | wxTOP, 2);

    auto* groups = new wxBoxSizer(wxHORIZONTAL);
    auto* positioning = new wxStaticBoxSizer(wxVERTICAL, page, Text(9));
    positioning->GetStaticBox()->SetId(kIdcPositioning);
    auto* moves = new wxGridSizer(3, 1, 1);
    for (int i = 0; i < 6; ++i)
        AddHoldButton(page, moves, kMoveIds[i], i);
    positioning->Add(moves, 0, wxALL, 2);
    auto* moveStep = new wxBoxSizer(wxHORIZONTAL);
    moveStep->Add(new wxStaticText(page, 2117, Text(10)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    moveStep->Add(new wxTextCtrl(page, kIdcMoveStep, L"0.01", wxDefaultPosition, wxSize(70, -1)), 0);
    positioning->Add(moveStep, 0, wxALL, 2);
    positioning->Add(new wxCheckBox(page, kIdcAlignMove, Text(11)), 0, wxALL, 2);
    groups->Add(positioning, 0, wxRIGHT, 6);

    auto* rotation = new wxStaticBoxSizer(wxVERTICAL, page, Text(12));
    rotation->GetStaticBox()->SetId(kIdcRotation);
    auto* turns = new wxGridSizer(3, 1, 1);
    for (int i = 0; i < 6; ++i)
        AddHoldButton(page, turns, kTurnIds[i], 9 + i);
    rotation->Add(turns, 0, wxALL, 2);
    auto* turnStep = new wxBoxSizer(wxHORIZONTAL);
    AddHoldButton(page, turnStep, kIdcResetRotation, kResetIcon);
    turnStep->Add(new wxStaticText(page, 2118, Text(13)), 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
    turnStep->Add(new wxTextCtrl(page, kIdcTurnStep, L"4", wxDefaultPosition, wxSize(50, -1)), 0);
    rotation->Add(turnStep, 0, wxALL, 2);
    groups->Add(rotation, 0);
    sizer->Add(groups, 0, wxTOP, 6);
    for (int id : {int(kIdcMoveStep), int(kIdcTurnStep)})
        GuardFloatField(page, id, {-FLT_MAX, FLT_MAX});

    mParticles->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        if (!mSelectingRows)
            HighlightIn3D(SelectedParticle(), true);
        UpdateTransformGroups();
    });
    mParticles->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { RunCommand(kCmdModify); });
    mParticles->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        wxMenu menu;
        const std::int32_t selected = SelectedParticle();
        if (selected >= 0)
            menu.Append(vl::MenuIdFromCommand(kCmdModify), Text(14));
        auto* add = new wxMenu;
        add->Append(vl::MenuIdFromCommand(kCmdFromLocation), Text(15));
        add->Append(vl::MenuIdFromCommand(kCmdFromMonster), Text(16));
        add->Append(vl::MenuIdFromCommand(kCmdFromSpell), Text(17));
        add->Append(vl::MenuIdFromCommand(kCmdFromMissile), Text(18));
        menu.AppendSubMenu(add, Text(19));
        if (selected >= 0) {
            menu.Append(vl::MenuIdFromCommand(kCmdDelete), Text(20));
            menu.Append(vl::MenuIdFromCommand(kCmdClone), Text(21));
            menu.AppendSeparator();
            menu.Append(vl::MenuIdFromCommand(kCmdBindToNumber), Text(22));
            menu.Append(vl::MenuIdFromCommand(kCmdBindToSelected), Text(23));
            menu.Append(vl::MenuIdFromCommand(kCmdUnbind), Text(24));
            menu.Enable(vl::MenuIdFromCommand(kCmdUnbind), mEdit.GetBond(selected) >= 0);
        }
        if (const int chosen = TrackPopupMenuAt(this, menu); chosen > 0)
            RunCommand(chosen);
    });
    mParticles->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE)
            RunCommand(kCmdDelete);
        else if (event.ControlDown() && event.GetKeyCode() == 'E')
            RunCommand(kCmdModify);
        else
            event.Skip();
    });
    mFaceVertices->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        if (mFaceVertices->GetFirstSelectedItem() < 0)
            return;
        wxMenu menu;
        menu.Append(vl::MenuIdFromCommand(kCmdBindToSelected), Text(25));
        if (const int chosen = TrackPopupMenuAt(this, menu); chosen > 0)
            RunCommand(chosen);
    });
    return model_pages::SetTabPageSizer(page, sizer);
}

wxWindow* CDlgW8ModifyMonModel::BuildLightsPage(wxNotebook* tabs) {
    auto* page = new wxPanel(tabs);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(new wxStaticText(page, wxID_ANY, Text(26)), 0);
    mLights = new CExtListCtrl(page, kIdcLights);
    mLights->SetMinSize(wxSize(320, 300));
    sizer->Add(mLights, 1, wxEXPAND | wxTOP, 2);
    mLights->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this](wxDataViewEvent&) {
        if (!mSelectingRows)
            HighlightIn3D(SelectedLight(), false);
    });
    mLights->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this](wxDataViewEvent&) { RunCommand(kCmdModify); });
    mLights->Bind(wxEVT_DATAVIEW_ITEM_CONTEXT_MENU, [this](wxDataViewEvent&) {
        wxMenu menu;
        const bool selected = SelectedLight() >= 0;
        if (selected)
            menu.Append(vl::MenuIdFromCommand(kCmdModify), Text(27));
        menu.Append(vl::MenuIdFromCommand(kCmdAdd), Text(28));
        if (selected)
            menu.Append(vl::MenuIdFromCommand(kCmdDelete), Text(29));
        if (const int chosen = TrackPopupMenuAt(this, menu); chosen > 0)
            RunCommand(chosen);
    });
    mLights->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
        if (event.GetKeyCode() == WXK_DELETE)
            RunCommand(kCmdDelete);
        else if (event.ControlDown() && event.GetKeyCode() == 'E')
            RunCommand(kCmdModify);
        else
            event.Skip();
    });
    return model_pages::SetTabPageSizer(page, sizer);
}

bool CDlgW8ModifyMonModel::OnInitDialog() {
    CDialog::OnInitDialog();
    SetCaption();
    if (BuildW8ImageList(mEntityImages)) {
        mParticles->SetImageList(mEntityImages.Get());
        mLights->SetImageList(mEntityImages.Get());
        mTabs->SetImageList(mEntityImages.Get());
    }
    if (mCornerImages.Create(16, 16)) {
        for (int corner = 0; corner < 3; ++corner)
            mCornerImages.Add(CornerIcon(corner));
        mFaceVertices->SetImageList(mCornerImages.Get());
    }
    mTabs->AddPage(mPages[kPageObject], LoadResString(kIdsObjectTab), true, kTabImages[0]);
    mTabs->AddPage(mPages[kPageParticles], LoadResString(kIdsParticlesTab), false, kTabImages[1]);
    if (mEdit.HasLightsTab())
        mTabs->AddPage(mPages[kPageLights], LoadResString(kIdsLightsTab), false, kTabImages[2]);
    else
        mPages[kPageLights]->Hide();
    CheckDlgButton(this, kIdcShowParticles, Options().particles);
    CheckDlgButton(this, kIdcShowDimensions, Options().dimensions);
    CheckDlgButton(this, kIdcShowLightSpheres, Options().lightSpheres);

    mParticles->InsertColumn(0, LoadResString(kIdsName));
    mParticles->InsertColumn(
        1, vl::FormatW(L"%s/%s", LoadResString(kIdsVertex).c_str(), LoadResString(kIdsCoordinates).c_str()));
    mParticles->InsertColumn(2, LoadResString(kIdsTexture));
    mParticles->InsertColumn(3, LoadResString(kIdsActivityPeriod));
    mParticles->InsertColumn(4, LoadResString(kIdsBirthArea));
    mFaceVertices->InsertColumn(0, L"", wxALIGN_LEFT, 200);
    mLights->InsertColumn(0, LoadResString(kIdsName));
    mLights->InsertColumn(1, LoadResString(kIdsCoordinates));
    mLights->InsertColumn(2, LoadResString(kIdsColour));
    FillRecordRows(*mParticles, mEdit.ParticleCount(), kParticleImage);
    FillRecordRows(*mLights, mEdit.LightCount(), kLightImage);
    UpdateTransformGroups();

    mRender.reset(CreateRenderWindow(this, mPlaceholder));
    mPlaceholder = nullptr;
    if (mRender) {
        mRender->SetGameStore(GetW8GameStore());
        mRender->SetCallback(
            [this](int code, const void* argument, int value) { OnRenderNotify(code, argument, value); });
    }
    // The page sets the canvas up for the model and draws the first preview.
    mObject->SetOwnerModelDialog(this, mRender.get());
    mObject->Initialize();
    // Its controls came after the dialog was measured.
    mObject->InvalidateBestSize();
    const int width = mTabs->GetMinWidth();
    mTabs->SetMinSize(wxDefaultSize);
    mTabs->InvalidateBestSize();
    mTabs->SetMinSize(wxSize(std::max(width, mTabs->GetBestSize().x), -1));
    if (GetSizer())
        GetSizer()->SetSizeHints(this);
    return true;
}

void CDlgW8ModifyMonModel::SetCaption() {
    SetTitle(vl::FormatW(L"%s  [%s]", LoadResString(kIdsW8ModifyMonModelCaption).c_str(),
                         BuildW8ResourceLoosePath(mEdit.Name(), mEdit.Kind()).c_str()));
}

// ---- pages ----

int CDlgW8ModifyMonModel::ShownPage() const {
    const int selection = mTabs->GetSelection();
    if (selection < 0)
        return kPageObject;
    wxWindow* shown = mTabs->GetPage(std::size_t(selection));
    return int(std::find(std::begin(mPages), std::end(mPages), shown) - std::begin(mPages));
}

void CDlgW8ModifyMonModel::ShowPage(int page) {
    for (std::size_t tab = 0; tab < mTabs->GetPageCount(); ++tab)
        if (mTabs->GetPage(tab) == mPages[page] && int(tab) != mTabs->GetSelection())
            mTabs->ChangeSelection(tab);
    // The one canvas stays put; what it highlights follows the page shown.
    if (page == kPageParticles)
        HighlightIn3D(SelectedParticle(), true);
    else if (page == kPageLights)
        HighlightIn3D(SelectedLight(), false);
    else
        HighlightIn3D(-1, true);
}

std::vector<std::int32_t> CDlgW8ModifyMonModel::SelectedFaces() const {
    return mObject ? mObject->SelectedFaces() : std::vector<std::int32_t>{};
}

void CDlgW8ModifyMonModel::SelectFaces(const std::vector<std::int32_t>& faces) {
    if (mObject)
        mObject->SelectFaces(faces);
}

void CDlgW8ModifyMonModel::FillRecordRows(CExtListCtrl& list, std::int32_t count, int image) {
    mSelectingRows = true;
    list.DeleteAllItems();
    for (std::int32_t i = 0; i < count; ++i) {
        list.InsertItem(int(i), L"", image);
        SetRecordRow(list, int(i), i);
    }
    list.AutoSizeColumns();
    mSelectingRows = false;
}

void CDlgW8ModifyMonModel::InsertRecordRow(CExtListCtrl& list, std::int32_t index, int image) {
    mSelectingRows = true;
    list.UnselectAll();
    const int row = list.InsertItem(int(index), L"", image);
    SetRecordRow(list, row, index);
    list.SelectItem(row);
    list.AutoSizeColumns();
    mSelectingRows = false;
}

void CDlgW8ModifyMonModel::RemoveRecordRow(CExtListCtrl& list, int row, std::int32_t index) {
    // The later rows name records one place further up.
    list.ShiftItemData(index, -1);
    DeleteListItem(list, row);
}

void CDlgW8ModifyMonModel::SetRecordRow(CExtListCtrl& list, int row, std::int32_t index) {
    auto put = [&](const auto& cells) {
        for (std::size_t column = 0; column < cells.size(); ++column)
            list.SetItemText(row, int(column), cells[column]);
    };
    if (&list == mLights)
        put(mEdit.LightRow(index));
    else
        put(mEdit.ParticleRow(index));
    list.SetItemData(row, index);
}

std::int32_t CDlgW8ModifyMonModel::SelectedParticle() const {
    const int row = mParticles->GetFirstSelectedItem();
    return row >= 0 ? mParticles->GetItemData(row) : -1;
}

std::int32_t CDlgW8ModifyMonModel::SelectedLight() const {
    const int row = mLights->GetFirstSelectedItem();
    return row >= 0 ? mLights->GetItemData(row) : -1;
}

void CDlgW8ModifyMonModel::UpdateTransformGroups() {
    const std::int32_t selected = SelectedParticle();
    const bool rotation = selected >= 0;
    const bool positioning = rotation && mEdit.GetBond(selected) < 0;
    wxWindow* page = mPages[kPageParticles];
    for (int id : kMoveIds)
        ShowDlgItem(page, id, positioning);
    for (int id : {int(kIdcPositioning), 2117, int(kIdcMoveStep), int(kIdcAlignMove)})
        ShowDlgItem(page, id, positioning);
    for (int id : kTurnIds)
        ShowDlgItem(page, id, rotation);
    for (int id : {int(kIdcRotation), 2118, int(kIdcTurnStep), int(kIdcResetRotation)})
        ShowDlgItem(page, id, rotation);
    page->Layout();
}

void CDlgW8ModifyMonModel::SelectParticleSystem(std::int32_t index) {
    mSelectingRows = true;
    mParticles->UnselectAll();
    if (const int row = mParticles->FindItemByData(index); row >= 0) {
        mParticles->SelectItem(row);
    }
    mSelectingRows = false;
    ShowPage(kPageParticles);
    UpdateTransformGroups();
}

void CDlgW8ModifyMonModel::SelectLight(std::int32_t index) {
    if (!mEdit.HasLightsTab())
        return;
    mSelectingRows = true;
    mLights->UnselectAll();
    if (const int row = mLights->FindItemByData(index); row >= 0)
        mLights->SelectItem(row);
    mSelectingRows = false;
    ShowPage(kPageLights);
}

void CDlgW8ModifyMonModel::HighlightIn3D(std::int32_t index, bool particleSystem) {
    if (index == mHighlight && particleSystem == mHighlightParticle)
        return;
    mHighlight = index;
    mHighlightParticle = particleSystem;
    RefreshPreview();
}

void CDlgW8ModifyMonModel::ShowParticleFaceVertices(const std::vector<std::int32_t>& viewFaces) {
    mViewFaces = viewFaces;
    ShowParticleFaceVertices();
}

void CDlgW8ModifyMonModel::ShowParticleFaceVertices() {
    mFaceVertices->DeleteAllItems();
    const std::vector<std::int32_t>& faces = mViewFaces;
    // Bonds name vertices of the first mesh block: only its faces offer them.
    if (faces.size() != 1 || faces.front() >= mEdit.Pao().GetFaceCount(0))
        return;
    const std::array<std::int32_t, 3> v = mEdit.GetFaceVertices(faces.front());
    if (v[0] < 0)
        return;
    const std::int32_t selected = SelectedParticle();
    for (int k = 0; k < 3; ++k) {
        mFaceVertices->InsertItem(k, std::to_wstring(v[std::size_t(k)]), k);
        mFaceVertices->SetItemData(k, v[std::size_t(k)]);
        if (selected >= 0 && mEdit.GetBond(selected) == v[std::size_t(k)])
            mFaceVertices->SelectItem(k);
    }
    mFaceVertices->AutoSizeColumns();
}

// ---- preview ----

void CDlgW8ModifyMonModel::CommitPages(unsigned flags) {
    if (mObject) {
        if (flags & Controller::kCommitObject)
            mObject->SaveAnimationFields();
        if (flags & Controller::kCommitTransforms)
            mObject->CommitPendingTransforms();
        // The page's copy is the working PAO: the lights go into it, and it into the model.
        if (mObject->Edit().IsModified() && mObject->Edit().Bytes() != mEdit.PaoBytes())
            mEdit.SetPaoBytes(mObject->Edit().Bytes());
    }
    mEdit.CommitPages(flags);
    // Lights and particle systems (their attachments) changed the model's PAO: the page takes it back.
    if (mObject && (flags & (Controller::kCommitLights | Controller::kCommitParticles)))
        mObject->ReplaceObject(mEdit.PaoBytes());
}

void CDlgW8ModifyMonModel::UpdatePreview(unsigned flags) {
    CommitPages(flags);
    RefreshPreview();
}

void CDlgW8ModifyMonModel::RefreshPreview() {
    // The 3D Object page draws the model; this dialog adds its particle systems and markers.
    if (mObject && mRender)
        mObject->RefreshPreview(false);
}

void CDlgW8ModifyMonModel::PreparePreview(W83DMesh& mesh, int layer, std::int32_t frame, bool clearLayer) {
    if (!mRender)
        return;
    if (clearLayer)
        mRender->ClearLayer(1, layer);
    mPreviewRadius = mesh.radius;
    mesh.emitters.clear();
    // The emitters of the committed model as the page draws it: in stored units, standing where they do
    // in the frame shown.
    std::vector<W83DParticleEmitter> emitters = MonModelEmitters(mEdit.Model(), frame);
    mParticleMarks = ParticleMarks(emitters);
    if (Options().particles)
        mesh.emitters = std::move(emitters);
}

void CDlgW8ModifyMonModel::AddPreviewMarkers(int layer) {
    if (!mRender)
        return;
    // Marks keep a size the eye finds whatever the model's size.
    mRender->SetModelMarks(layer, std::move(mParticleMarks), Options().dimensions, LightMarks(),
                           std::max(mPreviewRadius * 0.05f, 0.001f));
    mParticleMarks.clear();
    if (mHighlightParticle)
        mRender->SetSelectedModelParticleSystem(mHighlight);
    else
        mRender->SetSelectedModelLight(mHighlight);
}

void CDlgW8ModifyMonModel::SetParticleVertexBonds(const std::vector<std::int16_t>& bonds) {
    if (bonds == mEdit.GetVertexBonds())
        return;
    mEdit.SetVertexBonds(bonds);
    for (int row = 0; row < mParticles->GetItemCount(); ++row)
        SetRecordRow(*mParticles, row, mParticles->GetItemData(row));
    UpdateTransformGroups();
    CommitPages(Controller::kCommitObject | Controller::kCommitParticles);
}

// Where each particle system gives birth, as the preview's emitters have it (a bound system at its vertex
// in the frame shown, or in the first frame while every frame plays).
std::vector<W83DParticleMark>
CDlgW8ModifyMonModel::ParticleMarks(const std::vector<W83DParticleEmitter>& emitters) const {
    std::vector<W83DParticleMark> marks;
    for (std::int32_t i = 0; i < mEdit.ParticleCount(); ++i) {
        W83DParticleMark& mark = marks.emplace_back();
        mark.centre = std::size_t(mEdit.ParticleCount()) == emitters.size()
                          ? emitters[std::size_t(i)].BirthCentre()
                          : mEdit.ParticlePosition(i);
        mark.edges = ParticleBirthBoxEdges(mEdit.Particle(i));
    }
    return marks;
}

std::vector<W83DLightMark> CDlgW8ModifyMonModel::LightMarks() const {
    std::vector<W83DLightMark> marks;
    if (!Options().lightSpheres || !mEdit.HasLightsTab())
        return marks;
    // The preview draws the model in its stored units, where the lights' positions are.
    for (std::int32_t i = 0; i < mEdit.LightCount(); ++i) {
        const Controller::LightRecord& light = mEdit.Light(i);
        const RecordView view(light.data(), light.size());
        const bool stepped = light.size() >= L::StepColour(0).End() && light[0] == 3;
        marks.push_back({w8model::GetVec3(view, L::kPosition),
                         w8model::GetVec3(view, stepped ? L::StepColour(0) : L::kColour)});
    }
    return marks;
}

// ---- commands ----

bool CDlgW8ModifyMonModel::OnCommand(int id, int code) {
    if (code != vl::kBnClicked)
        return CDialog::OnCommand(id, code);
    switch (id) {
    case kIdcShowParticles:
    case kIdcShowDimensions:
    case kIdcShowLightSpheres:
        Options().particles = IsDlgButtonChecked(this, kIdcShowParticles);
        Options().dimensions = IsDlgButtonChecked(this, kIdcShowDimensions);
        Options().lightSpheres = IsDlgButtonChecked(this, kIdcShowLightSpheres);
        UpdatePreview(0);
        return true;
    case kIdcSaveAs:
        FileButtons().SaveAs(CurrentPrompts().modelName);
        return true;
    case kIdcExport:
        Export();
        return true;
    default:
        return CDialog::OnCommand(id, code);
    }
}

void CDlgW8ModifyMonModel::RunCommand(int command) {
    const int page = ShownPage();
    switch (command) {
    case kCmdModify:
        page == kPageLights ? ModifyLight() : ModifyParticle();
        return;
    case kCmdAdd:
        if (page == kPageLights)
            AddLight();
        return;
    case kCmdDelete:
        page == kPageLights ? DeleteLight() : DeleteParticle();
        return;
    case kCmdClone:
        if (const std::int32_t selected = SelectedParticle(); selected >= 0)
            AddParticle(mEdit.Particle(selected));
        return;
    case kCmdFromLocation:
    case kCmdFromMonster:
    case kCmdFromSpell:
    case kCmdFromMissile: {
        const int kind = command == kCmdFromLocation ? Controller::kLocationSource
                                                     : kMonsterModel + (command - kCmdFromMonster);
        Controller::ParticleSource source;
        Controller::ParticleRecord record{};
        CW8GameStore* store = GetW8GameStore();
        if (store && CurrentPrompts().particleSource(this, kind, mEdit.Name(), source) &&
            mEdit.ImportParticle(*store, source, record, vl::BoxAsk()))
            AddParticle(record);
        return;
    }
    case kCmdBindToNumber: {
        static std::int16_t lastVertex = 0; // the number entered last, for this run of the program
        if (SelectedParticle() < 0) {
            BindParticle(-1, true);
            return;
        }
        std::int16_t vertex = lastVertex;
        if (!CurrentPrompts().vertexNumber(this, vertex, mEdit.BondVertexCount()))
            return;
        lastVertex = vertex;
        BindParticle(vertex, true);
        return;
    }
    case kCmdBindToSelected: {
        const int row = mFaceVertices->GetFirstSelectedItem();
        BindParticle(row >= 0 ? mFaceVertices->GetItemData(row) : -1, true);
        return;
    }
    case kCmdUnbind:
        BindParticle(-1, false);
        return;
    default:
        return;
    }
}

void CDlgW8ModifyMonModel::ModifyParticle() {
    const std::int32_t index = SelectedParticle();
    if (index < 0)
        return;
    Controller::ParticleRecord record = mEdit.Particle(index);
    if (!CurrentPrompts().particle(this, record, index, mEdit.Kind()) ||
        !mEdit.ReplaceParticle(index, record))
        return;
    SetRecordRow(*mParticles, mParticles->FindItemByData(index), index);
    UpdateTransformGroups();
    UpdatePreview(Controller::kCommitParticles);
}

void CDlgW8ModifyMonModel::AddParticle(const Controller::ParticleRecord& record) {
    Controller::ParticleRecord added = record;
    if (!CurrentPrompts().particle(this, added, -1, mEdit.Kind()))
        return;
    const std::int32_t index = mEdit.AddParticle(added);
    InsertRecordRow(*mParticles, index, kParticleImage);
    UpdateTransformGroups();
    mHighlight = index;
    UpdatePreview(Controller::kCommitParticles);
}

void CDlgW8ModifyMonModel::DeleteParticle() {
    const int row = mParticles->GetFirstSelectedItem();
    if (row < 0 || !AskDelete(kW8KindParticleSystem))
        return;
    const std::int32_t index = mParticles->GetItemData(row);
    if (!mEdit.DeleteParticle(index))
        return;
    RemoveRecordRow(*mParticles, row, index);
    UpdateTransformGroups();
    mHighlight = SelectedParticle();
    UpdatePreview(Controller::kCommitParticles);
}

void CDlgW8ModifyMonModel::BindParticle(std::int32_t vertex, bool bind) {
    const std::int32_t index = SelectedParticle();
    if (index < 0) {
        vl::ShowMessageBox(LoadResString(kIdsNoParticle), vl::kMbIconInformation);
        return;
    }
    if (bind && vertex < 0) {
        vl::ShowMessageBox(LoadResString(kIdsNoVertex), vl::kMbIconInformation);
        return;
    }
    if (!mEdit.BindParticle(index, bind ? vertex : -1))
        return;
    SetRecordRow(*mParticles, mParticles->GetFirstSelectedItem(), index);
    UpdateTransformGroups();
    mHighlight = -1; // the marker moves to the new place
    HighlightIn3D(index, true);
    UpdatePreview(Controller::kCommitParticles);
}

void CDlgW8ModifyMonModel::ModifyLight() {
    const std::int32_t index = SelectedLight();
    if (index < 0)
        return;
    Controller::LightRecord record = mEdit.Light(index);
    if (!CurrentPrompts().light(this, record) || !mEdit.ReplaceLight(index, record))
        return;
    SetRecordRow(*mLights, mLights->FindItemByData(index), index);
    UpdatePreview(Controller::kCommitLights);
}

void CDlgW8ModifyMonModel::AddLight() {
    const std::int32_t selected = SelectedLight();
    Controller::LightRecord record =
        selected >= 0 ? mEdit.Light(selected) : Controller::NewLight(mEdit.LightVersion());
    if (!CurrentPrompts().light(this, record))
        return;
    const std::int32_t index = mEdit.AddLight(record);
    if (index < 0) {
        wxBell(); // the model holds as many lights as its file can count
        return;
    }
    InsertRecordRow(*mLights, index, kLightImage);
    mHighlight = -1;
    HighlightIn3D(index, false);
    UpdatePreview(Controller::kCommitLights);
}

void CDlgW8ModifyMonModel::DeleteLight() {
    const int row = mLights->GetFirstSelectedItem();
    if (row < 0 || !AskDelete(kW8KindLight))
        return;
    const std::int32_t index = mLights->GetItemData(row);
    if (!mEdit.DeleteLight(index))
        return;
    RemoveRecordRow(*mLights, row, index);
    mHighlight = -2;
    HighlightIn3D(SelectedLight(), false);
    UpdatePreview(Controller::kCommitLights);
}

void CDlgW8ModifyMonModel::NudgeStep(int button) {
    const std::int32_t index = SelectedParticle();
    if (index < 0)
        return;
    wxWindow* page = mPages[kPageParticles];
    if (button == kIdcResetRotation) {
        mEdit.ResetParticleRotation(index);
        UpdatePreview(Controller::kCommitParticles);
        return;
    }
    if (std::find(std::begin(kTurnIds), std::end(kTurnIds), button) != std::end(kTurnIds)) {
        vl::Vec3 axis;
        const float angle =
            RotationFromAxisButton(TypedFloatField(page, kIdcTurnStep).value_or(0.0f), button, axis);
        mEdit.RotateParticle(index, axis, angle);
        UpdatePreview(Controller::kCommitParticles);
        return;
    }
    if (mEdit.GetBond(index) >= 0)
        return;
    const vl::Vec3 view = mRender ? mRender->Direction() : vl::Vec3{0, 0, 1};
    const vl::Vec3 offset = MoveVectorFromButton(view, TypedFloatField(page, kIdcMoveStep).value_or(0.0f),
                                                 button, IsDlgButtonChecked(page, kIdcAlignMove));
    mEdit.MoveParticle(index, offset);
    mEdit.CommitPages(Controller::kCommitParticles);
    SetRecordRow(*mParticles, mParticles->FindItemByData(index), index);
    RefreshPreview();
}

void CDlgW8ModifyMonModel::StartHold(int button) {
    wxWindow* held = mPages[kPageParticles]->FindWindow(button);
    if (!held || !held->IsShown())
        return;
    // A step the field refuses moves nothing: the refusal says what it takes.
    const bool turn = std::find(std::begin(kTurnIds), std::end(kTurnIds), button) != std::end(kTurnIds);
    const bool move = std::find(std::begin(kMoveIds), std::end(kMoveIds), button) != std::end(kMoveIds);
    if ((turn || move) && !AcceptTypedFloatField(mPages[kPageParticles], turn ? kIdcTurnStep : kIdcMoveStep))
        return;
    mHeldButton = button;
    mHoldPaused = false;
    held->CaptureMouse();
    NudgeStep(button);
    mHoldTimer->Start(kHoldPeriodMs);
}

void CDlgW8ModifyMonModel::EndHold() {
    mHoldTimer->Stop();
    if (wxWindow* held = mHeldButton ? mPages[kPageParticles]->FindWindow(mHeldButton) : nullptr;
        held && held->HasCapture())
        held->ReleaseMouse();
    mHeldButton = 0;
    mHoldPaused = false;
}

void CDlgW8ModifyMonModel::OnRenderNotify(int code, const void* argument, int value) {
    const bool objectShown = ShownPage() == kPageObject;
    switch (code) {
    case kNoticeGroupAPicked:
        SelectParticleSystem(value);
        break;
    case kNoticeGroupBPicked:
        SelectLight(value);
        break;
    case kNoticeRebuild:
        RefreshPreview();
        break;
    case kNoticeSelection:
        // Picked faces are the 3D Object page's selection whichever page is shown: the particle page
        // binds to their vertices.
        if (mObject)
            mObject->OnRenderNotify(code, argument);
        break;
    case kNoticeDelete:
    case kNoticeMove:
    case kNoticeRotate:
    case kNoticeGizmoMode:
        if (mObject && objectShown)
            mObject->OnRenderNotify(code, argument);
        break;
    default:
        break;
    }
}

// ---- saving ----

ModelFileButtons CDlgW8ModifyMonModel::FileButtons() {
    return ModelFileButtons(*this,
                            {[this] { return (mObject && mObject->IsModelModified()) || mEdit.IsModified(); },
                             [this] { return mEdit.Name(); },
                             [this](const std::wstring& name) { return mEdit.Rename(name); },
                             [this](const std::wstring& folder, std::wstring* error) {
                                 CommitPages(Controller::kCommitAll);
                                 return mEdit.Save(folder, error);
                             },
                             [this] { SetCaption(); }});
}

void CDlgW8ModifyMonModel::OnOK() {
    FileButtons().Save();
}

void CDlgW8ModifyMonModel::OnCancel() {
    EndHold();
    FileButtons().Cancel();
}

void CDlgW8ModifyMonModel::Export() {
    // What the pages committed so far.
    W8Model model;
    if (mEdit.Model().ToGeometry(model))
        ExportModelGeometry(this, model, CurrentPrompts().exportPath);
}

bool OpenMonModelEditor(wxWindow* parent, int kind, std::wstring& name) {
    CDlgW8ModifyMonModel dialog(parent);
    std::wstring error;
    if (!dialog.LoadModel(kind, name, &error)) {
        ReportModelLoadFailure(error);
        return false;
    }
    const bool saved = dialog.DoModal() == vl::kIdcOk;
    name = dialog.GetModelName();
    return saved;
}
