/*
 * Shows one NPC at a time in a notebook and keeps the window in step with an NpcEditController,
 * which holds the working copy. OnInitDialog builds the controller, then the pages, then calls
 * FillSelectors, which chooses the NPC and loads it. Picking another NPC goes through CanClose,
 * then LoadRecord, which has the controller load the record and the pages redraw. Edits come back
 * from the pages through Touch, and SaveRecord hands the copy to the controller's Apply. m_nRecord
 * is the NPC shown, or -1 when the filter leaves none, and both combos follow it.
 */
#include "w8/npc/windows/DlgW8EditNPC.h"

#include "app/AppObjects.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/CodePage.h"
#include "platform/MessageBox.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/SharedImageLists.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/editors/windows/DlgW8RecordEditor.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"
#include "w8/npc/windows/DlgW8ModifyNPCTraderItemEntry.h"
#include "w8/npc/windows/DlgW8NPCGeneral.h"
#include "w8/npc/windows/DlgW8NPCRPC.h"
#include "w8/npc/windows/DlgW8NPCSpells.h"
#include "w8/npc/windows/DlgW8NPCTrader.h"
#include "w8/npc/windows/NpcScriptTab.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include <algorithm>

namespace {

// Image positions in tab order, so a change to the Tab enumeration must be matched here; the three
// script tabs share one image.
const int kTabIcons[CDlgW8EditNPC::kTabCount] = {27, 3, 5, 1, 25, 25, 25};

// The values are part numbers inside one resource string, so the order must match that string:
// kLabelApply, for instance, reads part 2.
enum Label : int {
    kLabelNpc,
    kLabelId,
    kLabelApply,
    kLabelDiscard,
    kLabelClose,
    kLabelCreate,
    kLabelRecreate,
    kLabelFilter,
    kLabelCaption
};

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW8EditNPCLabels, n);
}

// The real dialogs behind the pickers. The number and name pickers work on a local copy and write
// the caller's variable only after OK, so Cancel leaves it as it was.
NpcEditorPickers DefaultPickers() {
    NpcEditorPickers pickers;
    pickers.entity = [](wxWindow* parent, EntityKind kind, bool allowNone, int& index, unsigned titleId) {
        return SelectEntity(parent, kind, allowNone, index, titleId != 0, int(titleId));
    };
    pickers.slotItem = [](wxWindow* parent, int& item, const std::function<bool(int)>&) {
        return SelectEntity(parent, kEntityItem, true, item);
    };
    pickers.number = [](wxWindow* parent, int& value, int minimum, int maximum, unsigned captionId) {
        std::int32_t number = value;
        if (!EditNumberInt(parent, number, minimum, maximum, captionId))
            return false;
        value = number;
        return true;
    };
    pickers.name = [](wxWindow* parent, std::wstring& name, int maxLength, const std::wstring& caption) {
        // One element more than maxLength, all zero, keeps the text terminated: with maxLength 8,
        // a name of 10 characters is cut to 8 and the ninth element stays null.
        std::vector<wchar_t> buffer(std::size_t(maxLength) + 1, L'\0');
        std::copy_n(name.begin(), std::min(name.size(), std::size_t(maxLength)), buffer.begin());
        if (!ModifyName(parent, buffer.data(), maxLength, NameForm::kWide, 0, false,
                        caption.empty() ? nullptr : caption.c_str()))
            return false;
        name = buffer.data();
        return true;
    };
    pickers.stockEntry = [](CDlgW8ModifyNPCTraderItemEntry& dialog) {
        return dialog.DoModal() == vl::kIdcOk;
    };
    return pickers;
}

} // namespace

// A tab outside 0..6 falls back to 0, so 7 opens the general page, which takes no tabValue. Record
// -1 means no request: unless SetRecord names an NPC, FillSelectors takes the first one listed.
CDlgW8EditNPC::CDlgW8EditNPC(wxWindow* parent, int initialTab, int tabValue)
    : CDlgSimpleEditor(kIdd, NpcEditController::kDialogName, parent), m_pickers(DefaultPickers()),
      m_nInitialTab(initialTab >= 0 && initialTab < kTabCount ? initialTab : 0), m_nTabValue(tabValue) {
    SetTitle(Label(kLabelCaption));
    m_nRecord = -1;
}

CDlgW8EditNPC::~CDlgW8EditNPC() = default;

void CDlgW8EditNPC::SetSources(CGameData* data, const CTextHelper* text, NpcScriptFiles files) {
    CDialogSources::SetSources(data, text);
    m_files = std::move(files);
}

// A picker left empty gets the default, so a caller can replace just the ones it needs.
void CDlgW8EditNPC::SetPickers(NpcEditorPickers pickers) {
    NpcEditorPickers defaults = DefaultPickers();
    m_pickers.entity = pickers.entity ? pickers.entity : defaults.entity;
    m_pickers.slotItem = pickers.slotItem ? pickers.slotItem : defaults.slotItem;
    m_pickers.number = pickers.number ? pickers.number : defaults.number;
    m_pickers.name = pickers.name ? pickers.name : defaults.name;
    m_pickers.stockEntry = pickers.stockEntry ? pickers.stockEntry : defaults.stockEntry;
    m_pickers.namedPoint = pickers.namedPoint ? pickers.namedPoint : defaults.namedPoint;
}

const CTextHelper& CDlgW8EditNPC::Text() const {
    return m_pText ? *m_pText : *GetTextHelper();
}

// Null for a tab out of range, and for all tabs until OnInitDialog has made the pages.
CNpcPage* CDlgW8EditNPC::GetPage(int tab) const {
    return tab >= 0 && tab < int(m_pages.size()) ? m_pages[std::size_t(tab)] : nullptr;
}

// Makes the frame with empty combos and an empty notebook; OnInitDialog fills them once it knows
// that the data can be edited.
void CDlgW8EditNPC::CreateControls() {
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(MakeLabel(this, Label(kLabelNpc)), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    top->Add(MakeRecordSelectorRow(this, kIdcSelector, kIdcSortedSelector, 200), 1, wxRIGHT, 8);
    top->Add(MakeLabel(this, Label(kLabelId)), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    top->Add(MakeReadOnlyEdit(this, kIdcRecordId, 50), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    top->Add(MakeSmallButton(this, kIdcPickId, SmallButtonRole::Pick), 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, 8);

    auto* commands = new wxBoxSizer(wxHORIZONTAL);
    commands->Add(new wxButton(this, kIdcCreateNew, Label(kLabelCreate)), 0, wxRIGHT, 4);
    commands->Add(new wxButton(this, kIdcRecreate, Label(kLabelRecreate)), 0, wxRIGHT, 16);
    commands->AddStretchSpacer();
    commands->Add(MakeLabel(this, Label(kLabelFilter)), 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 4);
    auto* filter =
        new wxComboBox(this, kIdcFilter, "", wxDefaultPosition, wxSize(240, -1), 0, nullptr, wxCB_READONLY);
    commands->Add(filter, 0, wxALIGN_CENTER_VERTICAL);
    sizer->Add(commands, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);

    m_pTabs = new wxNotebook(this, kIdcTabs);
    sizer->Add(m_pTabs, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    sizer->Add(MakeApplyRow(this, kIdcApply, kIdcDiscard, Label(kLabelApply), Label(kLabelDiscard),
                            Label(kLabelClose)),
               0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
    SetSizer(sizer);
}

bool CDlgW8EditNPC::OnInitDialog() {
    // The requested NPC is put back after the base initialisation, whatever that does to
    // m_nRecord, because FillSelectors looks for it later.
    const int requested = m_nRecord;
    CDlgSimpleEditor::OnInitDialog();
    m_nRecord = requested;
    m_nFocusId = kIdcSelector;
    m_nApplyId = kIdcApply;
    m_nDiscardId = kIdcDiscard;
    // Without Durereda 8 data no controller is made, Editable() stays false and the window opens
    // with its commands disabled and no pages.
    if (m_pData && m_pData->IsW8())
        m_pEdit = std::make_unique<NpcEditController>(*m_pData, m_bModal,
                                                      m_files.loads ? m_files : GameNpcScriptFiles(*m_pData));
    if (!Editable()) {
        EnableApplyDiscard(this, kIdcApply, kIdcDiscard, false);
        for (int id : {kIdcCreateNew, kIdcRecreate, kIdcPickId, kIdcFilter})
            EnableDlgItem(this, id, false);
        return true;
    }
    std::vector<std::wstring> filters;
    LoadResStringList(kIdsFilters, filters);
    for (std::size_t f = 0; f < filters.size(); ++f)
        AddComboItem(this, kIdcFilter, filters[f], std::int32_t(f));
    if (auto* filter = dynamic_cast<wxComboBox*>(FindWindow(kIdcFilter)))
        filter->SetSelection(int(m_pEdit->GetFilter()));

    // wxNotebook does not take ownership in SetImageList, so the member must keep the images alive
    // as long as the tabs use them.
    m_pTabImages = std::make_unique<CImageList>();
    if (BuildW8ImageList(*m_pTabImages))
        m_pTabs->SetImageList(m_pTabImages->Get());
    std::vector<std::wstring> names;
    LoadResStringList(kIdsGeneralTab, names);
    // A string list that is too short then gives blank captions instead of an index past the end.
    names.resize(kTabCount);
    std::vector<NpcScriptPageState*> scriptPages;
    for (int tab = 0; tab < kTabCount; ++tab) {
        // Only the page opened first receives the requested selection; the others get -1, for
        // nothing.
        const int value = tab == m_nInitialTab ? m_nTabValue : -1;
        CNpcPage* page = nullptr;
        switch (tab) {
        case kTabGeneral:
            page = new CDlgW8NPCGeneral(m_pTabs, *this);
            break;
        case kTabRpc:
            page = new CDlgW8NPCRPC(m_pTabs, *this, value);
            break;
        case kTabSpells:
            page = new CDlgW8NPCSpells(m_pTabs, *this);
            break;
        case kTabTrader:
            page = new CDlgW8NPCTrader(m_pTabs, *this, value);
            break;
        // Tabs 4, 5 and 6 become scripts 0, 1 and 2, and scriptPages collects them in that order
        // for the controller.
        default: {
            auto* script = new CNpcScriptTab(m_pTabs, *this, tab - kTabNpcScript, value);
            scriptPages.push_back(script);
            page = script;
            break;
        }
        }
        m_pages.push_back(page);
        m_pTabs->AddPage(page, names[std::size_t(tab)], false, kTabIcons[tab]);
    }
    // The controller must know its script pages before FillSelectors loads the first record.
    m_pEdit->SetScriptPages(scriptPages);
    m_pTabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &CDlgW8EditNPC::OnTabChanged, this);
    // ChangeSelection sends no page-changed event, so OnTabChanged does not run and ShowTab is
    // called directly below.
    m_pTabs->ChangeSelection(std::size_t(m_nInitialTab));
    FillSelectors();
    ShowTab(m_nInitialTab);
    SetModified(false);
    GetSizer()->SetSizeHints(this);
    Fit();
    return true;
}

// The filter is stored while the controller still exists; it is null when the data could not be
// edited.
void CDlgW8EditNPC::OnDestroy() {
    if (m_pEdit)
        m_pEdit->StoreFilter();
    CDlgSimpleEditor::OnDestroy();
}

void CDlgW8EditNPC::OnModifiedChanged(bool modified) {
    CDlgSimpleEditor::OnModifiedChanged(modified);
    if (m_pEdit)
        m_pEdit->SetModified(modified);
}

// Works in the opposite direction to OnModifiedChanged, which passes the window's flag to the
// controller. It needs a controller, which holds for the pages because they are made only when
// there is one.
void CDlgW8EditNPC::Touch() {
    SetModified(m_pEdit->IsModified());
}

// Hides the other pages before showing the wanted one, so two pages never count as shown together.
// With no pages yet it does nothing.
void CDlgW8EditNPC::ShowTab(int tab) {
    for (int t = 0; t < int(m_pages.size()); ++t)
        if (t != tab && m_pages[std::size_t(t)]->IsPageShown())
            m_pages[std::size_t(t)]->SetShown(false);
    if (CNpcPage* page = GetPage(tab))
        page->SetShown(true);
}

void CDlgW8EditNPC::OnTabChanged(wxBookCtrlEvent& event) {
    ShowTab(event.GetSelection());
    event.Skip();
}

// ---- selectors ----

void CDlgW8EditNPC::FillSelectors() {
    ClearComboControl(this, kIdcSelector);
    ClearComboControl(this, kIdcSortedSelector);
    const std::vector<int> shown = m_pEdit->ShownNpcs();
    for (int npc : shown) {
        const std::wstring name = m_pEdit->DisplayName(npc);
        AddComboItem(this, kIdcSelector, name, npc);
        AddComboItem(this, kIdcSortedSelector, name, npc);
    }
    // The record shown always passes the filter: the current NPC when it does, else the first one.
    int npc = std::find(shown.begin(), shown.end(), m_nRecord) != shown.end() ? m_nRecord : -1;
    // If NPC 12 was shown and the filter now lists 3 and 7, NPC 3 is taken; an empty list leaves
    // -1.
    if (npc < 0 && !shown.empty())
        npc = shown.front();
    m_nRecord = npc;
    SelectInCombos(npc);
    if (npc >= 0)
        LoadRecord(true);
    else
        m_pEdit->Load(-1); // nothing shown: the pages keep the old copy, Apply stores nothing
    SetDlgItemTextStr(this, kIdcRecordId, npc >= 0 ? std::to_wstring(npc) : std::wstring());
}

// The same NPC can stand at different positions in the two combos, so each is searched by its item
// data, the NPC index. A negative index clears both selections.
void CDlgW8EditNPC::SelectInCombos(int npc) {
    for (int id : {kIdcSelector, kIdcSortedSelector})
        if (auto* combo = dynamic_cast<wxComboBox*>(FindWindow(id)))
            combo->SetSelection(npc >= 0 ? FindComboItemByData(this, id, npc) : wxNOT_FOUND);
}

void CDlgW8EditNPC::SelectFromCombo(int comboId) {
    auto* combo = dynamic_cast<wxComboBox*>(FindWindow(comboId));
    const int selection = combo ? combo->GetSelection() : -1;
    if (selection < 0)
        return;
    const int npc = GetComboItemData(this, comboId, selection);
    if (npc == m_nRecord)
        return;
    // The combo used has already moved to the new NPC, so a refusal must set both back to the one
    // still shown.
    if (!CanClose()) {
        SelectInCombos(m_nRecord);
        return;
    }
    m_nRecord = npc;
    SelectInCombos(npc);
    LoadRecord(true);
}

void CDlgW8EditNPC::ChangeFilter() {
    auto* combo = dynamic_cast<wxComboBox*>(FindWindow(kIdcFilter));
    if (!combo)
        return;
    if (!CanClose()) {
        combo->SetSelection(int(m_pEdit->GetFilter()));
        return;
    }
    // CanClose has settled the pending changes by now. The filter must be set before
    // FillSelectors, which asks the controller for the NPCs passing it; no selection counts as
    // filter 0.
    SetModified(false);
    m_pEdit->SetFilter(std::max(combo->GetSelection(), 0));
    FillSelectors();
}

// Accepts numbers from 0 to the NPC count minus 1. CanClose comes last in the checks, so a number
// that leads nowhere raises no question about unsaved changes.
void CDlgW8EditNPC::PickById() {
    int value = -1;
    if (!m_pickers.number(this, value, 0, m_pEdit->GetCount() - 1, kIdsW8EditNPCSelectById) || value < 0)
        return;
    // An NPC the filter hides cannot be picked.
    if (FindComboItemByData(this, kIdcSelector, value) < 0 || value == m_nRecord || !CanClose())
        return;
    m_nRecord = value;
    SelectInCombos(value);
    LoadRecord(true);
}

// ---- the record ----

void CDlgW8EditNPC::LoadRecord(bool reload) {
    // With reload false the controller's copy is kept and only the pages are redrawn, as after
    // Discard, Create New and Recreate. m_bLoaded stays false until the pages are filled, and the
    // modified flag is cleared last so that filling them does not leave it set.
    m_bLoaded = false;
    if (!Editable())
        return;
    SetDlgItemTextStr(this, kIdcRecordId, m_nRecord >= 0 ? std::to_wstring(m_nRecord) : std::wstring());
    if (reload && m_nRecord >= 0)
        m_pEdit->Load(m_nRecord);
    for (CNpcPage* page : m_pages)
        page->MarkStale();
    for (CNpcPage* page : m_pages)
        page->RefreshPage();
    m_bLoaded = true;
    SetModified(false);
}

// A failed Apply leaves the modified flag and the combos alone. After success the name may have
// changed, so both entries are replaced and the NPC is selected again.
bool CDlgW8EditNPC::SaveRecord() {
    if (!Editable() || !m_pEdit->Apply())
        return false;
    SetModified(false);
    const std::wstring name = m_pEdit->DisplayName(m_nRecord);
    ReplaceComboItemText(this, kIdcSelector, m_nRecord, name, true);
    ReplaceComboItemText(this, kIdcSortedSelector, m_nRecord, name, true);
    SelectInCombos(m_nRecord);
    return true;
}

// Yes continues only if the scripts were saved, No continues without saving, and any other answer
// stops the caller. Cancel is the default button.
bool CDlgW8EditNPC::AskAboutScripts() {
    if (!m_pEdit || !m_pEdit->HasUnsavedScripts())
        return true;
    const int answer = vl::ShowMessageBox(LoadResString(kIdsScriptsChanged),
                                          vl::kMbYesNoCancel | vl::kMbIconQuestion | vl::kMbDefButton3);
    if (answer == vl::kIdYes)
        return m_pEdit->SaveScripts();
    return answer == vl::kIdNo;
}

bool CDlgW8EditNPC::CanClose() {
    return CDlgSimpleEditor::CanClose() && AskAboutScripts();
}

// The scripts are asked about first, so Cancel or a failed save leaves the record's edits
// untouched too.
void CDlgW8EditNPC::DiscardAll() {
    if (!AskAboutScripts())
        return;
    m_pEdit->Discard();
    SetModified(false);
    LoadRecord(false);
    FocusSelector();
}

// Both commands share the template and name questions, and cancelling either one changes nothing.
// The template starts at the NPC shown; the name starts empty for a new NPC and as the current
// script name, decoded with the game's code page, for Recreate.
void CDlgW8EditNPC::CreateOrRecreate(bool create) {
    if (!CanClose())
        return;
    int source = std::max(m_nRecord, 0);
    if (!m_pickers.entity(this, kEntityNpc, false, source, 0) || source < 0)
        return;
    vl::ShowMessageBox(LoadResString(kIdsScriptNameAdvice), vl::kMbOk | vl::kMbIconWarning);
    const int codePage = m_pData->GetGameCodePage();
    std::wstring name = create ? std::wstring() : vl::NarrowToWide(m_pEdit->GetScriptName(), codePage);
    if (!m_pickers.name(this, name, NpcEditController::kScriptNameLength,
                        LoadResString(kIdsScriptNameCaption)))
        return;
    if (create) {
        const int created = m_pEdit->CreateNew(source, name);
        if (created < 0)
            return;
        // Shown even when the filter would hide it.
        const std::wstring display = m_pEdit->DisplayName(created);
        AddComboItem(this, kIdcSelector, display, created);
        AddComboItem(this, kIdcSortedSelector, display, created);
        m_nRecord = created;
        SelectInCombos(created);
        // No reload: the pages show what the controller holds after CreateNew.
        LoadRecord(false);
        return;
    }
    if (m_nRecord < 0 || !m_pEdit->RecreateFrom(source, name))
        return;
    const std::wstring display = m_pEdit->DisplayName(m_nRecord);
    ReplaceComboItemText(this, kIdcSelector, m_nRecord, display, true);
    ReplaceComboItemText(this, kIdcSortedSelector, m_nRecord, display, true);
    SelectInCombos(m_nRecord);
    LoadRecord(false);
}

bool CDlgW8EditNPC::OnCommand(int id, int code) {
    // The handlers below use m_pEdit unchecked, so without a usable controller commands go
    // straight to the base. Apply is not handled here and reaches the base as well.
    if (!Editable())
        return CDlgSimpleEditor::OnCommand(id, code);
    if (code == vl::kCbnSelEndOk) {
        if (id == kIdcSelector || id == kIdcSortedSelector) {
            SelectFromCombo(id);
            return true;
        }
        if (id == kIdcFilter) {
            ChangeFilter();
            return true;
        }
    }
    if (code == vl::kBnClicked) {
        switch (id) {
        case kIdcDiscard:
            DiscardAll();
            return true;
        case kIdcPickId:
            PickById();
            return true;
        case kIdcCreateNew:
            CreateOrRecreate(true);
            return true;
        case kIdcRecreate:
            CreateOrRecreate(false);
            return true;
        default:
            break;
        }
    }
    return CDlgSimpleEditor::OnCommand(id, code);
}

// The record and the modal flag are set before DoModal because OnInitDialog reads both.
void RunW8NpcEditorModal(int npc, wxWindow* parent, int tab, int tabValue) {
    CDlgW8EditNPC editor(parent, tab, tabValue);
    editor.SetRecord(npc);
    editor.SetModalEditor(true);
    editor.DoModal();
}

// Null when the window could not be made, in which case the object is already deleted.
CDlgW8EditNPC* OpenW8NpcEditor(wxWindow* parent) {
    auto* editor = new CDlgW8EditNPC(parent);
    if (!editor->CreateModeless()) {
        delete editor;
        return nullptr;
    }
    return editor;
}
