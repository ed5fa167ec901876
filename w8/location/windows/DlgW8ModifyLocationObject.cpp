#include "w8/location/windows/DlgW8ModifyLocationObject.h"

#include "app/EntityKinds.h"
#include "app/StringTable.h"
#include "app/windows/FileDialogs.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SharedImageLists.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelHelpers.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/location/windows/DlgW8ModifyLocationLock.h"
#include "w8/location/windows/DlgW8ModifyLocationObjectProps.h"
#include "w8/models/ObjModelReader.h"
#include "w8/models/W8Model.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsW8ModifyLocationObjectTexts, n);
}

constexpr int kModelTabIcon = 31;

// Survives between dialogs for the life of the process.
int gLastPage = CDlgW8ModifyLocationObject::kPageProperties;

CDlgW8ModifyLocationObject::TriggerPageFactory& TriggerPageMaker() {
    static CDlgW8ModifyLocationObject::TriggerPageFactory factory;
    return factory;
}

ObjectModelPageMaker& ModelPageMaker() {
    static ObjectModelPageMaker maker;
    return maker;
}

// The last frame a segment may end on: the model's last frame counted from 1.
std::int32_t SegmentFrameLimit(const W8LocationObject& object) {
    return std::max(1, object.GetModelFrameCount());
}

} // namespace

CDlgW8ModifyLocationObject::CDlgW8ModifyLocationObject(wxWindow* parent) : CDialog(kIdd, parent) {}

CDlgW8ModifyLocationObject::~CDlgW8ModifyLocationObject() = default;

void CDlgW8ModifyLocationObject::SetTriggerPageFactory(TriggerPageFactory factory) {
    TriggerPageMaker() = std::move(factory);
}

int CDlgW8ModifyLocationObject::GetLastPage() {
    return gLastPage;
}

void CDlgW8ModifyLocationObject::SetModelPageMaker(ObjectModelPageMaker maker) {
    ModelPageMaker() = std::move(maker);
}

void CDlgW8ModifyLocationObject::SetObject(W8LocationObject& object, int level) {
    mObject = &object;
    mLevel = level;
    object.RemoveUnusedMaterials();
}

void CDlgW8ModifyLocationObject::CreateControls() {
    // The dialog's own controls come first among its children: the model page reuses some of their ids
    // for controls of its own, and a search by id must find these.
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    checks->Add(new wxCheckBox(this, kIdcHasTrigger, Text(0)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    checks->Add(new wxCheckBox(this, kIdcLocked, Text(1)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    checks->Add(new wxButton(this, kIdcExport, Text(2)), 0, wxALIGN_CENTER_VERTICAL);
    mTabs = new wxNotebook(this, kIdcTabs);
    if (mObject) {
        mOpenedPosition = mObject->GetPosition();
        mProps = new CDlgW8ModifyLocationObjectProps(mTabs, *mObject, SegmentFrameLimit(*mObject));
        mTabImages = std::make_unique<CImageList>();
        if (BuildW8ImageList(*mTabImages))
            mTabs->SetImageList(mTabImages->Get());
        const auto kind = EntityKind(mObject->GetKind());
        mTabs->AddPage(mProps, GetEntityKindName(kind, false), true, GetEntityKindIconIndex(kind));
        if (ModelPageMaker())
            mModelPage = ModelPageMaker()(mTabs, *mObject, mLevel);
        if (mModelPage)
            mTabs->AddPage(mModelPage->GetPageWindow(), LoadResString(kIdsModelTab), false, kModelTabIcon);
        if (mObject->GetKind() == kW8KindDynamicObject) {
            mLock = mObject->LockBlock() ? *mObject->LockBlock() : W8LockBlockForm::NewBlock();
            mLockPage = new CDlgW8ModifyLocationLock(mTabs, mLock);
            mLockPage->Hide();
            // The page edits a copy; an object without a trigger gets one without a shape to start from.
            if (!mObject->HasTrigger() ||
                !mTrigger.ParseCopy(mObject->Trigger().Data(), mObject->Trigger().Size()))
                mTrigger.CreateNew(true, kTriggerSphere, false);
            if (TriggerPageMaker()) {
                mTriggerPage = TriggerPageMaker()(mTabs, mTrigger, mIndex, mPvl ? *mPvl : mNoPvl, mLevel);
                mTriggerPage->Hide();
            }
        }
    }
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(mTabs, 1, wxEXPAND | wxALL, 8);
    outer->Add(checks, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
}

bool CDlgW8ModifyLocationObject::OnInitDialog() {
    if (!mObject)
        return false;
    SetTitle(vl::FormatW(LoadResString(kIdsW8ModifyLocationObjectCaption),
                         GetEntityKindName(EntityKind(mObject->GetKind()), false).c_str()));
    // The game files a lock under the trigger's name: a lock is kept only with a trigger. A planar
    // trigger owns faces of the level and stays (the Triggers page's Face Buffer commands reshape it).
    const bool dynamic = mLockPage != nullptr;
    ShowDlgItem(this, kIdcHasTrigger, dynamic);
    ShowDlgItem(this, kIdcLocked, dynamic);
    if (dynamic) {
        CheckDlgButton(this, kIdcHasTrigger, mObject->HasTrigger());
        EnableDlgItem(this, kIdcHasTrigger, mTriggerPage && mTrigger.GetShapeType() != kTriggerPlane);
        CheckDlgButton(this, kIdcLocked, mObject->HasTrigger() && mObject->LockBlock().has_value());
        ShowTriggerPage();
        ShowLockPage();
    }
    // The tab of the last page shown, or the first when this object has fewer tabs.
    int position = 0;
    for (std::size_t i = 0; i < mTabs->GetPageCount(); ++i)
        if (int(i) == gLastPage)
            position = int(i);
    mTabs->SetSelection(std::size_t(position));
    EnableDlgItem(this, vl::kIdcOk, !mReadOnly);
    // The trigger and lock tabs came after the size was taken: the dialog takes the size they need.
    RefitToContent();
    mInitialised = true;
    return true;
}

int CDlgW8ModifyLocationObject::SelectedPage() const {
    const int selection = mTabs->GetSelection();
    return selection < 0 ? kPageProperties : selection;
}

void CDlgW8ModifyLocationObject::OnOK() {
    // A typing error on any page stops OK before anything is written back.
    if (mReadOnly || !mObject || !CheckNumberFields(this))
        return;
    if (mLockPage && IsDlgButtonChecked(this, kIdcLocked) && !mLockPage->Collect())
        return;
    if (mPvl) {
        const std::string name = mProps->GetTypedName();
        const int kind = int(mObject->GetKind());
        const std::int32_t own = mIndex >= 0 ? mPvl->ToCombinedObjectIndex(kind, mIndex) : -1;
        if (std::wstring error;
            !ValidateEntityName(name, mPvl->FindObjectByName(name), own, EntityKind(kind), error)) {
            vl::ShowMessageBox(error, vl::kMbIconInformation);
            return;
        }
    }
    mProps->Collect();
    mProps->CollectMovement();
    CollectModel();
    if (mLockPage) {
        const bool hasTrigger =
            mTriggerPage ? IsDlgButtonChecked(this, kIdcHasTrigger) : mObject->HasTrigger();
        // The trigger page writes its fields into the copy, or keeps the dialog open with its message.
        if (mTriggerPage && hasTrigger && vl::SendAppMessage(mTriggerPage, vl::kWmAppPageClose, 1) == 0)
            return;
        // Unchecked, the whole block goes, whatever the page shows.
        const bool locked = hasTrigger && IsDlgButtonChecked(this, kIdcLocked);
        if (locked)
            mLockPage->Collect();
        mObject->SetLockBlock(locked ? mLock.data() : nullptr);
        if (mTriggerPage) {
            if (!hasTrigger)
                mTrigger.Reset();
            mObject->SetTrigger(mTrigger);
        }
    }
    gLastPage = SelectedPage();
    EndDialog(vl::kIdcOk);
}

void CDlgW8ModifyLocationObject::OnCancel() {
    // A changed model is not dropped without a question: Yes keeps it as OK would.
    if (mModelPage && !mReadOnly && mModelPage->IsModelModified()) {
        const int answer =
            vl::ShowMessageBox(LoadResString(kIdsModelChanged), vl::kMbYesNoCancel | vl::kMbIconQuestion);
        if (answer == vl::kIdCancel)
            return;
        if (answer == vl::kIdYes) {
            OnOK();
            return;
        }
    }
    gLastPage = SelectedPage();
    EndDialog(vl::kIdcCancel);
}

bool CDlgW8ModifyLocationObject::OnCommand(int id, int code) {
    if (mProps && mProps->OnCommand(id, code))
        return true;
    if (id == kIdcLocked && code == vl::kBnClicked) {
        ShowLockPage();
        return true;
    }
    if (id == kIdcHasTrigger && code == vl::kBnClicked) {
        ShowTriggerPage();
        return true;
    }
    if (id == kIdcExport && code == vl::kBnClicked) {
        Export();
        return true;
    }
    return CDialog::OnCommand(id, code);
}

void CDlgW8ModifyLocationObject::ShowTriggerPage() {
    const bool show = IsDlgButtonChecked(this, kIdcHasTrigger);
    // Without a trigger there is nothing to lock.
    EnableDlgItem(this, kIdcLocked, show);
    if (!mTriggerPage)
        return;
    const int at = mTabs->FindPage(mTriggerPage);
    if (show && at == wxNOT_FOUND) {
        // Before the Lock/Trap tab, when it is there.
        const int lock = mTabs->FindPage(mLockPage);
        const std::size_t position = lock == wxNOT_FOUND ? mTabs->GetPageCount() : std::size_t(lock);
        mTabs->InsertPage(position, mTriggerPage, GetEntityKindName(EntityKind(kW8KindTrigger), false), false,
                          GetEntityKindIconIndex(EntityKind(kW8KindTrigger)));
        if (mInitialised)
            mTabs->SetSelection(position);
    } else if (!show && at != wxNOT_FOUND) {
        if (mTabs->GetSelection() == at && at > 0)
            mTabs->SetSelection(std::size_t(at - 1));
        mTabs->RemovePage(std::size_t(at));
    }
    mTriggerPage->Show(show);
    // A larger page grows the dialog, which stays on the screen.
    if (mInitialised)
        RefitToContent();
}

void CDlgW8ModifyLocationObject::CollectModel() {
    if (!mModelPage)
        return;
    const std::vector<std::uint8_t> bytes = mModelPage->CollectModel();
    if (!mModelPage->IsModelModified())
        return;
    // The model's bytes stand as edited; the movement and a typed position come from the Properties page.
    const vl::Vec3 typed = mObject->GetPosition();
    const bool moved =
        typed.x != mOpenedPosition.x || typed.y != mOpenedPosition.y || typed.z != mOpenedPosition.z;
    const std::uint8_t start = mObject->Model().GetMovementStart();
    const std::uint8_t stop = mObject->Model().GetMovementStop();
    if (!mObject->ReplacePao(bytes))
        return;
    mObject->Model().SetMovement(start, stop);
    if (moved)
        mObject->MoveTo(typed.x, typed.y, typed.z);
}

void CDlgW8ModifyLocationObject::ShowLockPage() {
    const int at = mTabs->FindPage(mLockPage);
    const bool show = IsDlgButtonChecked(this, kIdcLocked);
    if (show && at == wxNOT_FOUND)
        mTabs->AddPage(mLockPage, LoadResString(kIdsLockTab), false);
    else if (!show && at != wxNOT_FOUND)
        mTabs->RemovePage(std::size_t(at));
    mLockPage->Show(show);
    if (mInitialised)
        RefitToContent();
}

void CDlgW8ModifyLocationObject::Export() {
    W8Model model;
    if (!mObject || !mObject->Model().ToGeometry(model))
        return;
    model.sourceIndex = mLevel;
    model.sourceKind = std::int32_t(mObject->GetKind());
    OfferExportTexCoordMirror(
        model, [](const std::wstring& text, unsigned style) { return vl::ShowMessageBox(text, style); });
    const std::wstring path = BrowseForFileName(this, LoadResString(kIdsExportTitle),
                                                LoadResString(kIdsObjFilter), L"obj", L"", true, false);
    if (path.empty())
        return;
    std::wstring error;
    int leftOut = 0;
    const bool written = ExportModelToObj(model, path, &error, &leftOut);
    if (const std::wstring result = ObjExportResultText(written, error, leftOut); !result.empty())
        vl::ShowMessageBox(result, vl::kMbIconWarning);
}
