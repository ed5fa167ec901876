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
    m_object = &object;
    m_level = level;
    object.RemoveUnusedMaterials();
}

void CDlgW8ModifyLocationObject::CreateControls() {
    // The dialog's own controls come first among its children: the model page reuses some of their ids
    // for controls of its own, and a search by id must find these.
    auto* checks = new wxBoxSizer(wxHORIZONTAL);
    checks->Add(new wxCheckBox(this, kIdcHasTrigger, Text(0)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    checks->Add(new wxCheckBox(this, kIdcLocked, Text(1)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 12);
    checks->Add(new wxButton(this, kIdcExport, Text(2)), 0, wxALIGN_CENTER_VERTICAL);
    m_tabs = new wxNotebook(this, kIdcTabs);
    if (m_object) {
        m_openedPosition = m_object->GetPosition();
        m_props = new CDlgW8ModifyLocationObjectProps(m_tabs, *m_object, SegmentFrameLimit(*m_object));
        m_tabImages = std::make_unique<CImageList>();
        if (BuildW8ImageList(*m_tabImages))
            m_tabs->SetImageList(m_tabImages->Get());
        const auto kind = EntityKind(m_object->GetKind());
        m_tabs->AddPage(m_props, GetEntityKindName(kind, false), true, GetEntityKindIconIndex(kind));
        if (ModelPageMaker())
            m_modelPage = ModelPageMaker()(m_tabs, *m_object, m_level);
        if (m_modelPage)
            m_tabs->AddPage(m_modelPage->GetPageWindow(), LoadResString(kIdsModelTab), false, kModelTabIcon);
        if (m_object->GetKind() == kW8KindDynamicObject) {
            m_lock = m_object->LockBlock() ? *m_object->LockBlock() : W8LockBlockForm::NewBlock();
            m_lockPage = new CDlgW8ModifyLocationLock(m_tabs, m_lock);
            m_lockPage->Hide();
            // The page edits a copy; an object without a trigger gets one without a shape to start from.
            if (!m_object->HasTrigger() ||
                !m_trigger.ParseCopy(m_object->Trigger().Data(), m_object->Trigger().Size()))
                m_trigger.CreateNew(true, kTriggerSphere, false);
            if (TriggerPageMaker()) {
                m_triggerPage =
                    TriggerPageMaker()(m_tabs, m_trigger, m_index, m_pvl ? *m_pvl : m_noPvl, m_level);
                m_triggerPage->Hide();
            }
        }
    }
    auto* outer = new wxBoxSizer(wxVERTICAL);
    outer->Add(m_tabs, 1, wxEXPAND | wxALL, 8);
    outer->Add(checks, 0, wxLEFT | wxRIGHT | wxBOTTOM, 8);
    outer->Add(CreateOkCancelRow(this), 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(outer);
}

bool CDlgW8ModifyLocationObject::OnInitDialog() {
    if (!m_object)
        return false;
    SetTitle(vl::FormatW(LoadResString(kIdsW8ModifyLocationObjectCaption),
                         GetEntityKindName(EntityKind(m_object->GetKind()), false).c_str()));
    // The game files a lock under the trigger's name: a lock is kept only with a trigger. A planar
    // trigger owns faces of the level and stays (the Triggers page's Face Buffer commands reshape it).
    const bool dynamic = m_lockPage != nullptr;
    ShowDlgItem(this, kIdcHasTrigger, dynamic);
    ShowDlgItem(this, kIdcLocked, dynamic);
    if (dynamic) {
        CheckDlgButton(this, kIdcHasTrigger, m_object->HasTrigger());
        EnableDlgItem(this, kIdcHasTrigger, m_triggerPage && m_trigger.GetShapeType() != kTriggerPlane);
        CheckDlgButton(this, kIdcLocked, m_object->HasTrigger() && m_object->LockBlock().has_value());
        ShowTriggerPage();
        ShowLockPage();
    }
    // The tab of the last page shown, or the first when this object has fewer tabs.
    int position = 0;
    for (std::size_t i = 0; i < m_tabs->GetPageCount(); ++i)
        if (int(i) == gLastPage)
            position = int(i);
    m_tabs->SetSelection(std::size_t(position));
    EnableDlgItem(this, vl::kIdcOk, !m_readOnly);
    // The trigger and lock tabs came after the size was taken: the dialog takes the size they need.
    RefitToContent();
    m_initialised = true;
    return true;
}

int CDlgW8ModifyLocationObject::SelectedPage() const {
    const int selection = m_tabs->GetSelection();
    return selection < 0 ? kPageProperties : selection;
}

void CDlgW8ModifyLocationObject::OnOK() {
    // A typing error on any page stops OK before anything is written back.
    if (m_readOnly || !m_object || !CheckNumberFields(this))
        return;
    if (m_lockPage && IsDlgButtonChecked(this, kIdcLocked) && !m_lockPage->Collect())
        return;
    if (m_pvl) {
        const std::string name = m_props->GetTypedName();
        const int kind = int(m_object->GetKind());
        const std::int32_t own = m_index >= 0 ? m_pvl->ToCombinedObjectIndex(kind, m_index) : -1;
        if (std::wstring error;
            !ValidateEntityName(name, m_pvl->FindObjectByName(name), own, EntityKind(kind), error)) {
            vl::ShowMessageBox(error, vl::kMbIconInformation);
            return;
        }
    }
    m_props->Collect();
    m_props->CollectMovement();
    CollectModel();
    if (m_lockPage) {
        const bool hasTrigger =
            m_triggerPage ? IsDlgButtonChecked(this, kIdcHasTrigger) : m_object->HasTrigger();
        // The trigger page writes its fields into the copy, or keeps the dialog open with its message.
        if (m_triggerPage && hasTrigger && vl::SendAppMessage(m_triggerPage, vl::kWmAppPageClose, 1) == 0)
            return;
        // Unchecked, the whole block goes, whatever the page shows.
        const bool locked = hasTrigger && IsDlgButtonChecked(this, kIdcLocked);
        if (locked)
            m_lockPage->Collect();
        m_object->SetLockBlock(locked ? m_lock.data() : nullptr);
        if (m_triggerPage) {
            if (!hasTrigger)
                m_trigger.Reset();
            m_object->SetTrigger(m_trigger);
        }
    }
    gLastPage = SelectedPage();
    EndDialog(vl::kIdcOk);
}

void CDlgW8ModifyLocationObject::OnCancel() {
    // A changed model is not dropped without a question: Yes keeps it as OK would.
    if (m_modelPage && !m_readOnly && m_modelPage->IsModelModified()) {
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
    if (m_props && m_props->OnCommand(id, code))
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
    if (!m_triggerPage)
        return;
    const int at = m_tabs->FindPage(m_triggerPage);
    if (show && at == wxNOT_FOUND) {
        // Before the Lock/Trap tab, when it is there.
        const int lock = m_tabs->FindPage(m_lockPage);
        const std::size_t position = lock == wxNOT_FOUND ? m_tabs->GetPageCount() : std::size_t(lock);
        m_tabs->InsertPage(position, m_triggerPage, GetEntityKindName(EntityKind(kW8KindTrigger), false),
                           false, GetEntityKindIconIndex(EntityKind(kW8KindTrigger)));
        if (m_initialised)
            m_tabs->SetSelection(position);
    } else if (!show && at != wxNOT_FOUND) {
        if (m_tabs->GetSelection() == at && at > 0)
            m_tabs->SetSelection(std::size_t(at - 1));
        m_tabs->RemovePage(std::size_t(at));
    }
    m_triggerPage->Show(show);
    // A larger page grows the dialog, which stays on the screen.
    if (m_initialised)
        RefitToContent();
}

void CDlgW8ModifyLocationObject::CollectModel() {
    if (!m_modelPage)
        return;
    const std::vector<std::uint8_t> bytes = m_modelPage->CollectModel();
    if (!m_modelPage->IsModelModified())
        return;
    // The model's bytes stand as edited; the movement and a typed position come from the Properties page.
    const vl::Vec3 typed = m_object->GetPosition();
    const bool moved =
        typed.x != m_openedPosition.x || typed.y != m_openedPosition.y || typed.z != m_openedPosition.z;
    const std::uint8_t start = m_object->Model().GetMovementStart();
    const std::uint8_t stop = m_object->Model().GetMovementStop();
    if (!m_object->ReplacePao(bytes))
        return;
    m_object->Model().SetMovement(start, stop);
    if (moved)
        m_object->MoveTo(typed.x, typed.y, typed.z);
}

void CDlgW8ModifyLocationObject::ShowLockPage() {
    const int at = m_tabs->FindPage(m_lockPage);
    const bool show = IsDlgButtonChecked(this, kIdcLocked);
    if (show && at == wxNOT_FOUND)
        m_tabs->AddPage(m_lockPage, LoadResString(kIdsLockTab), false);
    else if (!show && at != wxNOT_FOUND)
        m_tabs->RemovePage(std::size_t(at));
    m_lockPage->Show(show);
    if (m_initialised)
        RefitToContent();
}

void CDlgW8ModifyLocationObject::Export() {
    W8Model model;
    if (!m_object || !m_object->Model().ToGeometry(model))
        return;
    model.sourceIndex = m_level;
    model.sourceKind = std::int32_t(m_object->GetKind());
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
