/*
 * Shows and edits the game's race, class and skill tables on three notebook pages that share one
 * edit controller owned by the dialog. Each page has a main list, and selecting a row loads that
 * record into the controls below. A change goes to the controller at once, and the page then
 * refreshes from it. The files are written only by Save, which OK calls and which closing offers
 * when there are unsaved changes. The ticked skills of a class are handed over in bulk by
 * CommitSkillChecks, so that must run before the class changes, the lists are rebuilt or the
 * changes are saved or checked.
 */
#include "w8/editors/windows/DlgW8ModifyGameInfo.h"

#include "app/AppObjects.h"
#include "app/DataFileReport.h"
#include "app/GameData.h"
#include "app/OpenWindowList.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/windows/EditorOpeners.h"
#include "media/StiImage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/WxMessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageHolder.h"
#include "ui/windows/PickerDefaults.h"
#include "ui/windows/ValueEditHelpers.h"
#include "ui/windows/W8GameIcons.h"
#include "w8/editors/windows/DlgW8RecordEditor.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/checklst.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

namespace {

using D = CDlgW8ModifyGameInfo;

// The values are part numbers in the kIdsClassLabels string, so their order must match the text.
// The race page also takes its attribute and value headings from here.
enum ClassLabel {
    kClassColumn,
    kXpGroupColumn,
    kHitPointsColumn,
    kMagicLevelOffsetColumn,
    kMagicSchoolsColumn,
    kBonusSkillColumn,
    kProfessionalColumn,
    kAbilitiesColumn,
    kAttributeColumn,
    kValueColumn,
    kRequirementsLabel,
    kStartingEquipmentLabel,
    kDescriptionLabel,
};
// These are part numbers in kIdsRaceLabels. Not all are headings: kRaceItemsLabel is a format that
// takes a race name, and the last two are the entries of the resistance mode lists.
enum RaceLabel {
    kRaceColumn,
    kSumColumn,
    kResistancesColumn,
    kRaceAbilitiesColumn,
    kRaceAttributesLabel,
    kRaceItemsLabel,
    kConstantMode,
    kAttributeMode,
};

std::wstring Part(unsigned id, int n) {
    return LoadResStringPart(id, n);
}

// Empty names are skipped without leaving a separator, so "A", "" and "B" give "A, B".
std::wstring JoinNames(const std::vector<std::wstring>& names) {
    std::wstring text;
    for (const std::wstring& name : names)
        if (!name.empty())
            text += (text.empty() ? L"" : L", ") + name;
    return text;
}

wxChoice* Choice(wxWindow* parent, int id, int width = 150) {
    return new wxChoice(parent, id, wxDefaultPosition, wxSize(width, -1));
}

// The first row is "None" with the data -1, so number i stands at position i + 1: skill 4 is at
// position 5. Such lists must be read with SelectedData and set with SelectData, never by
// position.
void FillNamed(wxWindow* page, int id, int count, const std::function<std::wstring(int)>& name) {
    ClearComboControl(page, id);
    AddComboItem(page, id, LoadResString(kIdsNone), -1);
    for (int i = 0; i < count; ++i)
        AddComboItem(page, id, name(i), i);
}

void SelectData(wxWindow* page, int id, int value) {
    w8form::SelectChoice(page, id, FindComboItemByData(page, id, value));
}

// Returns -2 when nothing is selected, which keeps that case apart from -1, the data of the "None"
// row.
int SelectedData(wxWindow* page, int id) {
    const int at = w8form::ChoiceSelection(page, id);
    return at < 0 ? -2 : GetComboItemData(page, id, at);
}

// What every page shares: the host's controller, vocabulary and pickers.
class CGameInfoPage : public wxPanel {
public:
    // The events of all controls on the page are caught here as they travel up. The handlers do
    // not skip them, so they go no further up to the notebook or the dialog.
    CGameInfoPage(wxWindow* parent, D& host) : wxPanel(parent), m_host(host) {
        Bind(wxEVT_BUTTON, &CGameInfoPage::OnButtonEvent, this);
        Bind(wxEVT_CHECKBOX, &CGameInfoPage::OnButtonEvent, this);
        Bind(wxEVT_CHOICE, &CGameInfoPage::OnChoiceEvent, this);
    }
    // Called by the dialog when the page's tab becomes the current one, for pages whose content
    // depends on edits made on another page.
    virtual void OnShown() {}

protected:
    virtual void OnButton(int) {}
    virtual void OnChoice(int) {}
    CW8GameInfoEditController& Edit() { return m_host.Edit(); }
    const CTextHelper& Text() { return m_host.Text(); }
    // The list's notices are passed on with its control id, because a page has two lists and
    // handles both in the same OnActivated and OnSelected. The notices do not pass through the
    // m_showing check.
    CExtListCtrl* List(int id, bool header = true) {
        auto* list = new CExtListCtrl(this, id, true, header);
        list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this, id](wxDataViewEvent&) { OnActivated(id); });
        list->Bind(wxEVT_DATAVIEW_SELECTION_CHANGED, [this, id](wxDataViewEvent&) { OnSelected(id); });
        return list;
    }
    virtual void OnActivated(int) {}
    virtual void OnSelected(int) {}
    // The rows' pictures: the frames of a game picture in 18 x 18 cells, one per row.
    void SetRowPictures(CExtListCtrl* list, const wchar_t* file, const std::vector<int>& frames, int rows) {
        // The pictures are added in row order, so a row's number is also its picture number when
        // the row is inserted. Rows beyond the end of the frame list get no picture.
        std::vector<W8GameIcon> icons;
        for (int row = 0; row < rows && row < int(frames.size()); ++row)
            icons.push_back({file, frames[std::size_t(row)], std::to_wstring(row)});
        if (AddW8StiIconsToImageList(m_rowPictures, icons, kW8IconCellSize, kW8IconCellSize))
            list->SetImageList(m_rowPictures.Get());
    }
    // The page's main list, on top of the sizer.
    CExtListCtrl* AddMainList(wxSizer* sizer, int id, int height) {
        CExtListCtrl* list = List(id);
        list->SetMinSize(wxSize(-1, height));
        sizer->Add(list, 1, wxEXPAND | wxALL, 4);
        return list;
    }
    // The attribute values of the chosen race or class under their label: a row per attribute.
    wxSizer* MakeAttributeColumn(const std::wstring& label, CExtListCtrl*& list) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        column->Add(new wxStaticText(this, wxID_ANY, label));
        // Both the race and the class page use this id for their list. That works because the
        // pages are separate windows and each handles the notices of its own list.
        list = List(D::kIdcRequirements);
        list->SetMinSize(wxSize(170, 120));
        column->Add(list, 1, wxEXPAND);
        list->InsertColumn(0, Part(kIdsClassLabels, kAttributeColumn));
        list->InsertColumn(1, Part(kIdsClassLabels, kValueColumn));
        for (int a = 0; a < kW8InfoAttributeCount; ++a)
            list->InsertItem(a, Text().GetAttributeName(a));
        // The attribute names show whole, with the values beside them.
        list->SetColumnWidth(0, list->GetAutoColumnWidth(0, 0));
        // The minimum width is set again now that the contents are known. With columns of 130 and
        // 60 the list needs 130 + 60 + 8 = 198 pixels; with 90 and 50 the sum is 148 and the floor
        // of 170 applies.
        list->SetMinSize(
            wxSize(std::max(170, list->GetColumnWidth(0) + list->GetAutoColumnWidth(1, 0) + 8), 120));
        return column;
    }
    // The starting items beside their label: each a name box (firstId + 2 * slot) and its picker after it.
    void AddStartingItems(wxSizer* sizer, wxWindow* label, int firstId) {
        auto* items = new wxBoxSizer(wxHORIZONTAL);
        items->Add(label, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        auto* itemGrid = new wxGridSizer(3, 2, 4);
        for (int k = 0; k < kW8InfoStartingItems; ++k)
            itemGrid->Add(
                MakeControlRow({MakeReadOnlyEdit(this, firstId + 2 * k, 150),
                                MakeSmallButton(this, firstId + 2 * k + 1, SmallButtonRole::Pick)}));
        items->Add(itemGrid, 1);
        sizer->Add(items, 0, wxEXPAND | wxALL, 4);
    }
    // The starting item's slot whose picker has the id, or -1.
    static int StartingItemPicked(int id, int firstId) {
        const int at = id - firstId;
        return at > 0 && at < 2 * kW8InfoStartingItems && at % 2 ? at / 2 : -1;
    }
    // When the table is not there, the boxes are emptied and the item callback is not called.
    void ShowStartingItems(int firstId, bool has, const std::function<int(int slot)>& item) {
        for (int k = 0; k < kW8InfoStartingItems; ++k)
            SetDlgItemTextStr(this, firstId + 2 * k, has ? GetEntityName(item(k), kEntityItem) : L"");
    }
    void AddDescription(wxSizer* sizer) {
        sizer->Add(new wxTextCtrl(this, D::kIdcDescription, "", wxDefaultPosition, wxSize(-1, 34),
                                  wxTE_MULTILINE | wxTE_READONLY),
                   0, wxEXPAND | wxALL, 4);
    }
    void FillAbilityChoices(int slots) {
        for (int k = 0; k < slots; ++k)
            FillNamed(this, D::kIdcAbility0 + k, kW8InfoAbilityCount,
                      [this](int n) { return Text().GetAbilityName(n); });
    }
    // The pickers are fetched from the host at each use, so a later SetPickers also applies to
    // pages that already exist.
    bool PickItem(int& item) { return m_host.GetPickers().item(this, item); }
    bool PickNumber(int& value, int low, int high) {
        return m_host.GetPickers().number(this, value, low, high, 0);
    }

    D& m_host;
    // Set while a page writes a record into its controls. Button, check box and choice events that
    // arrive meanwhile are dropped, so that showing a record is not taken for an edit.
    bool m_showing = false;
    // A member rather than a local, so the pictures live as long as the page whose list shows
    // them.
    CImageList m_rowPictures;

private:
    void OnButtonEvent(wxCommandEvent& event) {
        if (!m_showing)
            OnButton(event.GetId());
    }
    void OnChoiceEvent(wxCommandEvent& event) {
        if (!m_showing)
            OnChoice(event.GetId());
    }
};

// ---- Classes ----

class CGameInfoClasses : public CGameInfoPage {
public:
    // Builds all controls first and calls Fill last, because Fill finds the combo boxes by id and
    // they must exist by then.
    CGameInfoClasses(wxWindow* parent, D& host) : CGameInfoPage(parent, host) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_classes = AddMainList(sizer, D::kIdcClassList, 110);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(MakeAttributeColumn(Part(kIdsClassLabels, kRequirementsLabel), m_requirements), 0,
                 wxEXPAND | wxRIGHT, 6);
        auto* skills = new wxGridSizer(2, 4, 4);
        for (int g = 0; g < 4; ++g) {
            auto* box = new wxBoxSizer(wxVERTICAL);
            // Frames 0 to 3 of the review picture stand beside categories 2, 3, 0 and 1.
            auto* label = new wxBoxSizer(wxHORIZONTAL);
            auto* picture = new CImageHolder(this, D::kIdcSkillGroupPicture0 + g, wxDefaultPosition,
                                             wxSize(kW8IconCellSize, kW8IconCellSize), false, false);
            picture->SetBackColor(MakeColorRef(0, 0, 0));
            picture->SetIcon(
                LoadW8StiIcon({L"review\\reviewskillsicons.sti", (g + 2) % 4, std::to_wstring(g)},
                              kW8IconCellSize, kW8IconCellSize),
                true);
            label->Add(picture, 0, wxRIGHT | wxALIGN_CENTER_VERTICAL, 3);
            label->Add(new wxStaticText(this, wxID_ANY, Text().GetSkillGroupName(g) + L":"), 0,
                       wxALIGN_CENTER_VERTICAL);
            box->Add(label);
            m_skillLists[g] =
                new wxCheckListBox(this, D::kIdcSkillList0 + g, wxDefaultPosition, wxSize(150, 56));
            // The check lists are bound directly and not through OnButton. Any tick hands over all
            // four lists for the current class.
            m_skillLists[g]->Bind(wxEVT_CHECKLISTBOX, [this](wxCommandEvent&) { CommitSkillChecks(); });
            box->Add(m_skillLists[g], 1, wxEXPAND);
            skills->Add(box, 1, wxEXPAND);
        }
        row->Add(skills, 1, wxEXPAND | wxRIGHT, 6);
        // Two label and choice pairs a row: one pair a row made the page taller than a 768-pixel screen.
        auto* grid = new wxFlexGridSizer(4, 3, 4);
        auto label = [&](const std::wstring& text) {
            grid->Add(new wxStaticText(this, wxID_ANY, text), 0, wxALIGN_CENTER_VERTICAL);
        };
        label(Part(kIdsClassLabels, kXpGroupColumn));
        grid->Add(Choice(this, D::kIdcExperienceGroup));
        label(Part(kIdsClassLabels, kHitPointsColumn));
        grid->Add(MakeControlRow(
            {MakeReadOnlyEdit(this, D::kIdcHitPoints, 90), MakeSmallButton(this, D::kIdcEditHitPoints)}));
        label(Part(kIdsClassLabels, kMagicLevelOffsetColumn));
        grid->Add(MakeControlRow({MakeReadOnlyEdit(this, D::kIdcMagicLevelOffset, 90),
                                  MakeSmallButton(this, D::kIdcEditMagicLevelOffset)}));
        label(Part(kIdsClassLabels, kBonusSkillColumn));
        grid->Add(Choice(this, D::kIdcBonusSkill));
        // Only the first slot has a caption. The others get an empty label, which keeps the label
        // and choice pairs in step in the four-column grid.
        for (int k = 0; k < kW8InfoProfessionalSlots; ++k) {
            label(k == 0 ? Part(kIdsClassLabels, kProfessionalColumn) : L"");
            grid->Add(Choice(this, D::kIdcProfessional0 + k));
        }
        for (int k = 0; k < kW8InfoClassAbilitySlots; ++k) {
            label(k == 0 ? Part(kIdsClassLabels, kAbilitiesColumn) : L"");
            grid->Add(Choice(this, D::kIdcAbility0 + k));
        }
        label(Part(kIdsClassLabels, kMagicSchoolsColumn));
        auto* schools = new wxGridSizer(2, 2, 2);
        // Box s stands for bit s of the class's magic schools and is labelled with the name of the
        // matching school skill.
        for (int s = 0; s < 4; ++s)
            schools->Add(
                new wxCheckBox(this, D::kIdcSchool0 + s, Text().GetSkillName(kW8InfoFirstSchoolSkill + s)));
        grid->Add(schools);
        row->Add(grid, 0);
        sizer->Add(row, 0, wxEXPAND | wxALL, 4);
        AddStartingItems(sizer,
                         new wxStaticText(this, wxID_ANY, Part(kIdsClassLabels, kStartingEquipmentLabel)),
                         D::kIdcClassItem0);
        AddDescription(sizer);
        SetSizer(sizer);
        Fill();
    }

    // Rebuilds the four skill lists from the controller. Fill also calls this during construction,
    // when m_class is still -1 and there are no ticks to hand over.
    void OnShown() override {
        // The lists follow group changes made on the Skills page.
        CommitSkillChecks();
        for (int g = 0; g < 4; ++g) {
            m_listed[g] = Edit().ClassPageSkills(g);
            m_skillLists[g]->Clear();
            for (int skill : m_listed[g])
                m_skillLists[g]->Append(Text().GetSkillName(skill));
        }
        ShowSkillChecks();
    }

    // Copies the state of each listed check box to the controller for the current class. With no
    // class chosen it does nothing, which protects the first filling of the lists. The loop is
    // bounded by both the skill numbers and the rows of the control.
    void CommitSkillChecks() {
        if (m_class < 0)
            return;
        for (int g = 0; g < 4; ++g)
            for (std::size_t i = 0; i < m_listed[g].size() && i < m_skillLists[g]->GetCount(); ++i)
                Edit().SetClassSkill(m_class, m_listed[g][i], m_skillLists[g]->IsChecked(unsigned(i)));
    }

private:
    void Fill() {
        const CTextHelper& text = Text();
        const std::wstring columns[] = {Part(kIdsClassLabels, kClassColumn),
                                        Part(kIdsClassLabels, kXpGroupColumn)};
        m_classes->InsertColumn(0, columns[0]);
        m_classes->InsertColumn(1, columns[1]);
        // The attribute columns follow the two fixed ones, and the six below come after them.
        // FillRow writes by column number and relies on exactly this order.
        for (int a = 0; a < kW8InfoAttributeCount; ++a)
            m_classes->InsertColumn(2 + a, text.GetAttributeName(a));
        for (int c : {kHitPointsColumn, kMagicLevelOffsetColumn, kMagicSchoolsColumn, kBonusSkillColumn,
                      kProfessionalColumn, kAbilitiesColumn})
            m_classes->InsertColumn(m_classes->GetListColumnCount(), Part(kIdsClassLabels, c));
        for (int g = 0; g < kW8InfoExperienceGroups; ++g)
            AddComboItem(this, D::kIdcExperienceGroup, Part(kIdsExperienceGroups, g), g);
        auto skill = [&](int s) { return text.GetSkillName(s); };
        FillNamed(this, D::kIdcBonusSkill, kW8InfoSkillCount, skill);
        for (int k = 0; k < kW8InfoProfessionalSlots; ++k)
            FillNamed(this, D::kIdcProfessional0 + k, kW8InfoSkillCount, skill);
        FillAbilityChoices(kW8InfoClassAbilitySlots);
        SetRowPictures(m_classes, L"char generation\\cg_icons_profession.sti", W8ProfessionIconFrames(),
                       kW8InfoClassCount);
        // A row's position in the list is the class number, and the selection handler uses it as
        // such, so the rows must not be put in another order.
        for (int c = 0; c < kW8InfoClassCount; ++c) {
            m_classes->InsertItem(c, text.GetClassName(c), c);
            FillRow(c);
        }
        m_classes->AutoSizeColumns();
        // The skill lists must hold their rows before ShowClass can set the ticks. ShowClass is
        // called directly, so the first class is shown whether or not SelectItem sends a notice.
        OnShown();
        m_classes->SelectItem(0);
        ShowClass(0);
    }

    // Rewrites one row of the main list from the controller. A column whose table the controller
    // does not have is left blank.
    void FillRow(int c) {
        CW8GameInfoEditController& edit = Edit();
        const CTextHelper& text = Text();
        if (edit.Has(W8GameInfo::ClassExperienceGroup))
            m_classes->SetItemText(c, 1, Part(kIdsExperienceGroups, edit.GetExperienceGroup(c)));
        if (edit.Has(W8GameInfo::ClassAttributes))
            for (int a = 0; a < kW8InfoAttributeCount; ++a) {
                // A value of 0 is shown as an empty cell here and in the requirements list.
                const int value = edit.GetClassAttribute(c, a);
                m_classes->SetItemText(c, 2 + a, value ? std::to_wstring(value) : L"");
            }
        // The first column after the attributes, from which the remaining six are counted: hit
        // points, magic level offset, schools, bonus skill, professional skills and abilities.
        const int after = 2 + kW8InfoAttributeCount;
        if (edit.Has(W8GameInfo::ClassHitPoints))
            m_classes->SetItemText(c, after, vl::FormatW(L"%.4f", double(edit.GetHitPoints(c))));
        if (edit.Has(W8GameInfo::ClassMagicLevelOffset))
            m_classes->SetItemText(c, after + 1, std::to_wstring(edit.GetMagicLevelOffset(c)));
        std::vector<std::wstring> names;
        for (int s = 0; s < 4; ++s)
            if (edit.GetMagicSchools(c) & (1 << s))
                names.push_back(text.GetSkillName(kW8InfoFirstSchoolSkill + s));
        if (edit.Has(W8GameInfo::ClassMagicSchools))
            m_classes->SetItemText(c, after + 2, JoinNames(names));
        if (edit.Has(W8GameInfo::ClassBonusSkill))
            m_classes->SetItemText(
                c, after + 3, edit.GetBonusSkill(c) < 0 ? L"" : text.GetSkillName(edit.GetBonusSkill(c)));
        names.clear();
        for (int k = 0; k < kW8InfoProfessionalSlots; ++k)
            if (edit.GetProfessionalSkill(c, k) >= 0)
                names.push_back(text.GetSkillName(edit.GetProfessionalSkill(c, k)));
        if (edit.Has(W8GameInfo::ClassProfessionalSkills))
            m_classes->SetItemText(c, after + 4, JoinNames(names));
        names.clear();
        for (int k = 0; k < kW8InfoClassAbilitySlots; ++k)
            if (edit.GetClassAbility(c, k) >= 0)
                names.push_back(text.GetAbilityName(edit.GetClassAbility(c, k)));
        if (edit.Has(W8GameInfo::ClassAbilities))
            m_classes->SetItemText(c, after + 5, JoinNames(names));
    }

    // Sets the ticks from the controller by the skill numbers in m_listed. With no class chosen
    // all boxes are cleared.
    void ShowSkillChecks() {
        for (int g = 0; g < 4; ++g)
            for (std::size_t i = 0; i < m_listed[g].size(); ++i)
                m_skillLists[g]->Check(unsigned(i),
                                       m_class >= 0 && Edit().ClassHasSkill(m_class, m_listed[g][i]));
    }

    // Loads a class into the controls below the list. It also serves as a refresh for the class
    // already shown, because everything is read back from the controller.
    void ShowClass(int c) {
        // Must come before m_class changes, since the boxes still show the previous class and
        // would otherwise be stored for the new one.
        CommitSkillChecks();
        m_class = c;
        m_showing = true;
        CW8GameInfoEditController& edit = Edit();
        for (int a = 0; a < kW8InfoAttributeCount; ++a) {
            const int value = edit.GetClassAttribute(c, a);
            m_requirements->SetItemText(a, 1, value ? std::to_wstring(value) : L"");
        }
        SetDlgItemTextStr(this, D::kIdcHitPoints, vl::FormatW(L"%.6f", double(edit.GetHitPoints(c))));
        SetDlgItemTextStr(this, D::kIdcMagicLevelOffset, std::to_wstring(edit.GetMagicLevelOffset(c)));
        w8form::SelectChoice(this, D::kIdcExperienceGroup, edit.GetExperienceGroup(c));
        for (int s = 0; s < 4; ++s)
            w8form::SetCheck(this, D::kIdcSchool0 + s, edit.GetMagicSchools(c) & (1 << s));
        SelectData(this, D::kIdcBonusSkill, edit.GetBonusSkill(c));
        for (int k = 0; k < kW8InfoProfessionalSlots; ++k)
            SelectData(this, D::kIdcProfessional0 + k, edit.GetProfessionalSkill(c, k));
        for (int k = 0; k < kW8InfoClassAbilitySlots; ++k)
            SelectData(this, D::kIdcAbility0 + k, edit.GetClassAbility(c, k));
        ShowStartingItems(D::kIdcClassItem0, edit.Has(W8GameInfo::ClassStartingItems),
                          [&](int slot) { return edit.GetClassStartingItem(c, slot); });
        // The name table is also read for the description: the text for class c is at c plus the
        // number of classes.
        SetDlgItemTextStr(this, D::kIdcDescription, Text().GetClassName(c + kW8InfoClassCount));
        ShowSkillChecks();
        m_showing = false;
    }

    // Run after an edit. The controls are reloaded as well as the row, so they show what the
    // controller holds even if it did not take the value.
    void Changed() {
        FillRow(m_class);
        ShowClass(m_class);
    }

    void OnSelected(int id) override {
        // A cleared selection reports a negative row and keeps the last class on show.
        if (id == D::kIdcClassList && m_classes->GetFirstSelectedItem() >= 0)
            ShowClass(m_classes->GetFirstSelectedItem());
    }

    // A double click on a requirement asks for a new value from 0 to 90. The list is refreshed
    // only if the picker was confirmed and the controller accepted the value.
    void OnActivated(int id) override {
        const int a = m_requirements->GetFirstSelectedItem();
        if (id != D::kIdcRequirements || m_class < 0 || a < 0 || !Edit().Has(W8GameInfo::ClassAttributes))
            return;
        int value = Edit().GetClassAttribute(m_class, a);
        if (PickNumber(value, 0, 90) && Edit().SetClassAttribute(m_class, a, value))
            Changed();
    }

    void OnChoice(int id) override {
        if (m_class < 0)
            return;
        CW8GameInfoEditController& edit = Edit();
        // Lists with a "None" row are read by their data, because there position and number differ
        // by one. The experience group has no such row, so its position is used directly.
        const int data = SelectedData(this, id);
        if (id == D::kIdcExperienceGroup)
            edit.SetExperienceGroup(m_class, w8form::ChoiceSelection(this, id));
        else if (id == D::kIdcBonusSkill)
            edit.SetBonusSkill(m_class, data);
        else if (id >= D::kIdcProfessional0 && id < D::kIdcProfessional0 + kW8InfoProfessionalSlots)
            edit.SetProfessionalSkill(m_class, id - D::kIdcProfessional0, data);
        else if (id >= D::kIdcAbility0 && id < D::kIdcAbility0 + kW8InfoClassAbilitySlots)
            edit.SetClassAbility(m_class, id - D::kIdcAbility0, data);
        Changed();
    }

    // Handles the edit buttons, the school boxes and the item pickers. A cancelled picker also
    // reaches Changed, which then merely shows the stored values again.
    void OnButton(int id) override {
        if (m_class < 0)
            return;
        CW8GameInfoEditController& edit = Edit();
        if (id == D::kIdcEditHitPoints) {
            float value = edit.GetHitPoints(m_class);
            if (m_host.GetPickers().real(this, value, 1.0f, 20.0f))
                edit.SetHitPoints(m_class, value);
        } else if (id == D::kIdcEditMagicLevelOffset) {
            int value = edit.GetMagicLevelOffset(m_class);
            if (PickNumber(value, -255, 0))
                edit.SetMagicLevelOffset(m_class, value);
        } else if (id >= D::kIdcSchool0 && id < D::kIdcSchool0 + 4) {
            // The whole set is built anew from all four boxes instead of flipping one bit, so it
            // matches what is on screen. Ticking the first and third boxes gives 1 + 4 = 5.
            int bits = 0;
            for (int s = 0; s < 4; ++s)
                bits |= w8form::IsChecked(this, D::kIdcSchool0 + s) ? 1 << s : 0;
            edit.SetMagicSchools(m_class, bits);
        } else if (const int slot = StartingItemPicked(id, D::kIdcClassItem0); slot >= 0) {
            int item = edit.GetClassStartingItem(m_class, slot);
            if (PickItem(item))
                edit.SetClassStartingItem(m_class, slot, item);
        } else {
            // Other ids leave before Changed, so they cause no refresh.
            return;
        }
        Changed();
    }

    CExtListCtrl* m_classes = nullptr;
    CExtListCtrl* m_requirements = nullptr;
    wxCheckListBox* m_skillLists[4] = {};
    // The skill number behind each row of each check list. It is filled together with the lists
    // and must keep the same order, as ticks are matched to skills by position.
    std::vector<int> m_listed[4];
    // The class whose data the controls show, or -1 until the first one is shown.
    int m_class = -1;
};

// ---- Races ----

class CGameInfoRaces : public CGameInfoPage {
public:
    // Each resistance slot takes five controls: a kind, and four with consecutive ids from
    // kIdcResistMode0 + 4 * k, namely the mode, the attribute, the constant's box and its button.
    // For slot 2 those four are at offsets 8 to 11.
    CGameInfoRaces(wxWindow* parent, D& host) : CGameInfoPage(parent, host) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_races = AddMainList(sizer, D::kIdcRaceList, 110);
        auto* row = new wxBoxSizer(wxHORIZONTAL);
        row->Add(MakeAttributeColumn(Part(kIdsRaceLabels, kRaceAttributesLabel), m_attributes), 0,
                 wxEXPAND | wxRIGHT, 6);
        auto* abilities = new wxBoxSizer(wxVERTICAL);
        abilities->Add(new wxStaticText(this, wxID_ANY, Part(kIdsRaceLabels, kRaceAbilitiesColumn)));
        for (int k = 0; k < kW8InfoRaceAbilitySlots; ++k)
            abilities->Add(Choice(this, D::kIdcAbility0 + k), 0, wxBOTTOM, 2);
        row->Add(abilities, 0, wxRIGHT, 6);
        auto* resists = new wxFlexGridSizer(4, 3, 3);
        for (int k = 0; k < kW8InfoResistanceSlots; ++k) {
            resists->Add(Choice(this, D::kIdcResistKind0 + k, 110));
            resists->Add(Choice(this, D::kIdcResistMode0 + 4 * k, 140));
            resists->Add(Choice(this, D::kIdcResistMode0 + 4 * k + 1, 110));
            resists->Add(MakeControlRow({MakeReadOnlyEdit(this, D::kIdcResistMode0 + 4 * k + 2, 40),
                                         MakeSmallButton(this, D::kIdcResistMode0 + 4 * k + 3)}));
        }
        row->Add(resists, 1);
        sizer->Add(row, 0, wxEXPAND | wxALL, 4);
        AddStartingItems(sizer, new wxStaticText(this, D::kIdcRaceItemsLabel, L""), D::kIdcRaceItem0);
        AddDescription(sizer);
        SetSizer(sizer);
        Fill();
    }

private:
    void Fill() {
        const CTextHelper& text = Text();
        m_races->InsertColumn(0, Part(kIdsRaceLabels, kRaceColumn));
        for (int a = 0; a < kW8InfoAttributeCount; ++a)
            m_races->InsertColumn(1 + a, text.GetAttributeName(a));
        for (int c : {kSumColumn, kResistancesColumn, kRaceAbilitiesColumn})
            m_races->InsertColumn(m_races->GetListColumnCount(), Part(kIdsRaceLabels, c));
        FillAbilityChoices(kW8InfoRaceAbilitySlots);
        for (int k = 0; k < kW8InfoResistanceSlots; ++k) {
            FillNamed(this, D::kIdcResistKind0 + k, 6, [&](int n) { return text.GetResistanceName(n); });
            AddComboItem(this, D::kIdcResistMode0 + 4 * k, Part(kIdsRaceLabels, kConstantMode), 0);
            AddComboItem(this, D::kIdcResistMode0 + 4 * k, Part(kIdsRaceLabels, kAttributeMode), 1);
            // The list starts at attribute 1, leaving out attribute 0, so position 0 means
            // attribute 1. The conversions in ShowRace and StoreResistance depend on this shift.
            for (int a = 1; a < kW8InfoAttributeCount; ++a)
                AddComboItem(this, D::kIdcResistMode0 + 4 * k + 1, text.GetAttributeName(a), a);
        }
        // The caption is a format that takes the name of race 5. The items below it do not depend
        // on the selected race.
        SetDlgItemTextStr(
            this, D::kIdcRaceItemsLabel,
            vl::FormatW(Part(kIdsRaceLabels, kRaceItemsLabel).c_str(), text.GetRaceName(5).c_str()));
        SetRowPictures(m_races, L"char generation\\cg_icons_race.sti", W8RaceIconFrames(), kW8InfoRaceCount);
        for (int r = 0; r < kW8InfoRaceCount; ++r) {
            m_races->InsertItem(r, text.GetRaceName(r), r);
            FillRow(r);
        }
        m_races->AutoSizeColumns();
        // The starting items are shown once here and again after an edit, not on each change of
        // race.
        ShowItems();
        m_races->SelectItem(0);
        ShowRace(0);
    }

    // Rewrites one race's row: the attributes with their sum, then the resistances and the
    // abilities as joined names. Races from kW8InfoRacesWithAttributes on have no attribute
    // values, and their cells stay blank.
    void FillRow(int r) {
        CW8GameInfoEditController& edit = Edit();
        const CTextHelper& text = Text();
        if (r < kW8InfoRacesWithAttributes && edit.Has(W8GameInfo::RaceAttributes)) {
            int sum = 0;
            for (int a = 0; a < kW8InfoAttributeCount; ++a) {
                m_races->SetItemText(r, 1 + a, std::to_wstring(edit.GetRaceAttribute(r, a)));
                sum += edit.GetRaceAttribute(r, a);
            }
            m_races->SetItemText(r, 1 + kW8InfoAttributeCount, std::to_wstring(sum));
        }
        std::vector<std::wstring> names;
        for (int k = 0; k < kW8InfoResistanceSlots; ++k) {
            const W8ResistanceModifier m = edit.GetResistance(r, k);
            // A negative kind marks an unused slot.
            if (m.kind < 0)
                continue;
            // A modifier is either a fifth of an attribute or a constant. The first is written as
            // "+", the attribute's name and "/5"; the second always shows its sign, so 10 becomes
            // "+10" and -5 stays "-5", each followed by the resistance's name.
            names.push_back(
                m.IsAttribute()
                    ? vl::FormatW(L"+%s/5 %s",
                                  text.GetAttributeName(m.value - kW8InfoAttributeModifierBase).c_str(),
                                  text.GetResistanceName(m.kind).c_str())
                    : vl::FormatW(L"%+i %s", m.value, text.GetResistanceName(m.kind).c_str()));
        }
        m_races->SetItemText(r, 2 + kW8InfoAttributeCount, JoinNames(names));
        names.clear();
        for (int k = 0; k < kW8InfoRaceAbilitySlots; ++k)
            if (edit.GetRaceAbility(r, k) >= 0)
                names.push_back(text.GetAbilityName(edit.GetRaceAbility(r, k)));
        m_races->SetItemText(r, 3 + kW8InfoAttributeCount, JoinNames(names));
    }

    void ShowItems() {
        ShowStartingItems(D::kIdcRaceItem0, Edit().Has(W8GameInfo::RaceStartingItems),
                          [this](int slot) { return Edit().GetFaerieItem(slot); });
    }

    // The attribute list and the constant's box with its button exclude each other: just the ones
    // that fit the mode are visible. Callers must lay the page out again afterwards.
    void ShowResistanceMode(int k, bool attribute) {
        ShowDlgItem(this, D::kIdcResistMode0 + 4 * k + 1, attribute);
        ShowDlgItem(this, D::kIdcResistMode0 + 4 * k + 2, !attribute);
        ShowDlgItem(this, D::kIdcResistMode0 + 4 * k + 3, !attribute);
    }

    // Loads a race into the controls. Unlike the class page there is nothing to hand over first,
    // because each edit here is stored when it is made.
    void ShowRace(int r) {
        m_race = r;
        m_showing = true;
        CW8GameInfoEditController& edit = Edit();
        for (int a = 0; a < kW8InfoAttributeCount; ++a)
            m_attributes->SetItemText(
                a, 1, r < kW8InfoRacesWithAttributes ? std::to_wstring(edit.GetRaceAttribute(r, a)) : L"");
        for (int k = 0; k < kW8InfoRaceAbilitySlots; ++k)
            SelectData(this, D::kIdcAbility0 + k, edit.GetRaceAbility(r, k));
        for (int k = 0; k < kW8InfoResistanceSlots; ++k) {
            const W8ResistanceModifier m = edit.GetResistance(r, k);
            SelectData(this, D::kIdcResistKind0 + k, m.kind);
            w8form::SelectChoice(this, D::kIdcResistMode0 + 4 * k, m.IsAttribute() ? 1 : 0);
            // Attribute modifiers are stored as 1000 plus the attribute, and the list begins at
            // attribute 1. A value of 1003 therefore selects position 2, which is attribute 3. For
            // a constant the hidden list is set to position 0, so switching the mode starts with
            // attribute 1.
            w8form::SelectChoice(this, D::kIdcResistMode0 + 4 * k + 1, m.IsAttribute() ? m.value - 1001 : 0);
            // For an attribute modifier the hidden box is given 5. StoreResistance reads the box
            // when the user switches to a constant, so this is the value that the switch starts
            // with.
            SetDlgItemTextStr(this, D::kIdcResistMode0 + 4 * k + 2,
                              std::to_wstring(m.IsAttribute() ? 5 : m.value));
            ShowResistanceMode(k, m.IsAttribute());
        }
        SetDlgItemTextStr(this, D::kIdcDescription, Text().GetRaceName(r + kW8InfoRaceCount));
        // Showing and hiding the resistance controls changes the space they need, so the page is
        // laid out again.
        Layout();
        m_showing = false;
    }

    // Reads the whole slot back from its controls and stores it, whichever of them changed. The
    // controls that the current mode hides keep their content, so switching to an attribute and
    // back within the same race brings the earlier constant back.
    void StoreResistance(int k) {
        W8ResistanceModifier m;
        m.kind = SelectedData(this, D::kIdcResistKind0 + k);
        const bool attribute = w8form::ChoiceSelection(this, D::kIdcResistMode0 + 4 * k) == 1;
        // The reverse of the conversion in ShowRace: position 2 gives 1003. With nothing selected,
        // position 0 is assumed, which gives 1001.
        m.value = attribute
                      ? 1001 + std::max(w8form::ChoiceSelection(this, D::kIdcResistMode0 + 4 * k + 1), 0)
                      : GetDlgItemIntSigned(this, D::kIdcResistMode0 + 4 * k + 2);
        Edit().SetResistance(m_race, k, m);
        ShowResistanceMode(k, attribute);
        FillRow(m_race);
        Layout();
    }

    void OnSelected(int id) override {
        if (id == D::kIdcRaceList && m_races->GetFirstSelectedItem() >= 0)
            ShowRace(m_races->GetFirstSelectedItem());
    }

    void OnActivated(int id) override {
        const int a = m_attributes->GetFirstSelectedItem();
        // Only races that have attribute values can be edited, and the picker accepts 5 to 90.
        // Double clicks on the main list end here as well.
        if (id != D::kIdcRequirements || m_race < 0 || m_race >= kW8InfoRacesWithAttributes || a < 0 ||
            !Edit().Has(W8GameInfo::RaceAttributes))
            return;
        int value = Edit().GetRaceAttribute(m_race, a);
        if (PickNumber(value, 5, 90) && Edit().SetRaceAttribute(m_race, a, value)) {
            FillRow(m_race);
            ShowRace(m_race);
        }
    }

    void OnChoice(int id) override {
        if (m_race < 0)
            return;
        // The id ranges decide what changed. A change to an ability is stored alone, while any
        // change of a resistance's kind, mode or attribute stores its whole slot.
        if (id >= D::kIdcAbility0 && id < D::kIdcAbility0 + kW8InfoRaceAbilitySlots) {
            Edit().SetRaceAbility(m_race, id - D::kIdcAbility0, SelectedData(this, id));
            FillRow(m_race);
        } else if (id >= D::kIdcResistKind0 && id < D::kIdcResistKind0 + kW8InfoResistanceSlots) {
            StoreResistance(id - D::kIdcResistKind0);
        } else if (id >= D::kIdcResistMode0 && id < D::kIdcResistMode0 + 4 * kW8InfoResistanceSlots) {
            // Each slot has four ids, so dividing the offset by 4 gives the slot: offsets 4 and 5
            // both belong to slot 1.
            StoreResistance((id - D::kIdcResistMode0) / 4);
        }
    }

    void OnButton(int id) override {
        // Within a group of four only offset 3 is the button. Offset 7, for example, has remainder
        // 3 and belongs to slot 1, and the box it edits is the id just before it, at offset 6.
        if (id >= D::kIdcResistMode0 && id < D::kIdcResistMode0 + 4 * kW8InfoResistanceSlots &&
            (id - D::kIdcResistMode0) % 4 == 3 && m_race >= 0) {
            const int k = (id - D::kIdcResistMode0) / 4;
            int value = GetDlgItemIntSigned(this, id - 1);
            if (PickNumber(value, -50, 50)) {
                // The number must be in the box before StoreResistance runs, because that is where
                // it reads the constant from.
                SetDlgItemTextStr(this, id - 1, std::to_wstring(value));
                StoreResistance(k);
            }
        } else if (const int slot = StartingItemPicked(id, D::kIdcRaceItem0); slot >= 0) {
            int item = Edit().GetFaerieItem(slot);
            // The items are shown again only if the picker was confirmed and the controller
            // accepted the item.
            if (PickItem(item) && Edit().SetFaerieItem(slot, item))
                ShowItems();
        }
    }

    CExtListCtrl* m_races = nullptr;
    CExtListCtrl* m_attributes = nullptr;
    // The race whose data the controls show, or -1 until the first one is shown.
    int m_race = -1;
};

// ---- Skills ----

class CGameInfoSkills : public CGameInfoPage {
public:
    CGameInfoSkills(wxWindow* parent, D& host) : CGameInfoPage(parent, host) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        m_skills = AddMainList(sizer, D::kIdcSkillList, 220);
        auto* grid = new wxFlexGridSizer(4, 4, 6);
        // The numbers 1 to 4 are parts of the same string that gives the column headings below, so
        // each list has the caption of its column. Part 0 heads the skill names and needs no
        // control.
        for (auto [label, id] :
             {std::pair{1, int(D::kIdcSkillAttribute1)}, std::pair{2, int(D::kIdcSkillAttribute2)},
              std::pair{3, int(D::kIdcSkillGroup)}, std::pair{4, int(D::kIdcImportMode)}}) {
            grid->Add(new wxStaticText(this, wxID_ANY, Part(kIdsSkillLabels, label)), 0,
                      wxALIGN_CENTER_VERTICAL);
            grid->Add(Choice(this, id, 170));
        }
        sizer->Add(grid, 0, wxALL, 4);
        AddDescription(sizer);
        SetSizer(sizer);
        const CTextHelper& text = Text();
        // These lists have no "None" row, so a row's position equals its number. ShowSkill and
        // OnChoice rely on this and work with positions.
        for (int a = 0; a < kW8InfoAttributeCount; ++a) {
            AddComboItem(this, D::kIdcSkillAttribute1, text.GetAttributeName(a), a);
            AddComboItem(this, D::kIdcSkillAttribute2, text.GetAttributeName(a), a);
        }
        for (int g = 0; g < kW8InfoSkillGroups; ++g)
            AddComboItem(this, D::kIdcSkillGroup, text.GetSkillGroupName(g), g);
        for (int m = 0; m < kW8InfoImportModes; ++m)
            AddComboItem(this, D::kIdcImportMode, Part(kIdsImportModes, m), m);
        for (int c = 0; c < 5; ++c)
            m_skills->InsertColumn(c, Part(kIdsSkillLabels, c));
        for (int s = 0; s < kW8InfoSkillCount; ++s) {
            m_skills->InsertItem(s, text.GetSkillName(s));
            FillRow(s);
        }
        m_skills->AutoSizeColumns();
        m_skills->SelectItem(0);
        ShowSkill(0);
    }

private:
    // Shows a skill's two attributes, its group and its import mode. Without the skills table only
    // the names remain in the list.
    void FillRow(int s) {
        CW8GameInfoEditController& edit = Edit();
        if (!edit.Has(W8GameInfo::Skills))
            return;
        const CTextHelper& text = Text();
        m_skills->SetItemText(s, 1, text.GetAttributeName(edit.GetSkillField(s, W8SkillField::Attribute1)));
        m_skills->SetItemText(s, 2, text.GetAttributeName(edit.GetSkillField(s, W8SkillField::Attribute2)));
        m_skills->SetItemText(s, 3, text.GetSkillGroupName(edit.GetSkillField(s, W8SkillField::Group)));
        // Only the first kW8InfoClassSkillRows skills have an import mode; the cell stays empty
        // for the rest, and ShowSkill disables the list for them.
        m_skills->SetItemText(s, 4,
                              s < kW8InfoClassSkillRows
                                  ? Part(kIdsImportModes, edit.GetSkillField(s, W8SkillField::ImportMode))
                                  : L"");
    }

    // Loads a skill into the four lists and the description, with m_showing set so that the
    // selections are not stored as edits.
    void ShowSkill(int s) {
        m_skill = s;
        m_showing = true;
        CW8GameInfoEditController& edit = Edit();
        EnableDlgItem(this, D::kIdcImportMode, s < kW8InfoClassSkillRows);
        w8form::SelectChoice(this, D::kIdcSkillAttribute1, edit.GetSkillField(s, W8SkillField::Attribute1));
        w8form::SelectChoice(this, D::kIdcSkillAttribute2, edit.GetSkillField(s, W8SkillField::Attribute2));
        w8form::SelectChoice(this, D::kIdcSkillGroup, edit.GetSkillField(s, W8SkillField::Group));
        w8form::SelectChoice(this, D::kIdcImportMode, edit.GetSkillField(s, W8SkillField::ImportMode));
        SetDlgItemTextStr(this, D::kIdcDescription, Text().GetSkillDescription(s));
        m_showing = false;
    }

    void OnSelected(int id) override {
        if (id == D::kIdcSkillList && m_skills->GetFirstSelectedItem() >= 0)
            ShowSkill(m_skills->GetFirstSelectedItem());
    }

    void OnChoice(int id) override {
        if (m_skill < 0)
            return;
        // The page has just these four lists, so an id that is none of the first three must be the
        // import mode.
        const W8SkillField field = id == D::kIdcSkillAttribute1   ? W8SkillField::Attribute1
                                   : id == D::kIdcSkillAttribute2 ? W8SkillField::Attribute2
                                   : id == D::kIdcSkillGroup      ? W8SkillField::Group
                                                                  : W8SkillField::ImportMode;
        // A new group also changes which skills the class page lists. That page catches up when
        // its tab is opened, through its OnShown.
        Edit().SetSkillField(m_skill, field, w8form::ChoiceSelection(this, id));
        FillRow(m_skill);
    }

    CExtListCtrl* m_skills = nullptr;
    int m_skill = -1;
};

bool PickItemDefault(wxWindow* parent, int& item) {
    return SelectEntity(parent, kEntityItem, false, item);
}

} // namespace

CDlgW8ModifyGameInfo::CDlgW8ModifyGameInfo(wxWindow* parent)
    : CDialog(kIdd, parent), m_pText(GetTextHelper()) {
    SetTitle(LoadResString(kIdsW8ModifyGameInfoCaption));
    // Passing an empty set puts the program's own pickers in place, so the pages can use them even
    // if the caller sets none.
    SetPickers({});
}

CDlgW8ModifyGameInfo::~CDlgW8ModifyGameInfo() = default;

void CDlgW8ModifyGameInfo::SetPickers(Pickers pickers) {
    // Designated initialisers must follow the order in which the members are declared, so
    // reordering the struct means reordering this line too.
    const Pickers defaults{.number = EditNumberInt, .real = w8pick::PickReal, .item = PickItemDefault};
    m_pickers =
        WithDefaultPickers(std::move(pickers), defaults, &Pickers::number, &Pickers::real, &Pickers::item);
}

wxWindow* CDlgW8ModifyGameInfo::GetPage(Page page) const {
    return m_pPages[page];
}

void CDlgW8ModifyGameInfo::ShowPage(Page page) {
    // Before the controls are created there are no tabs, and the call does nothing.
    if (m_pTabs)
        m_pTabs->SetSelection(std::size_t(page));
}

void CDlgW8ModifyGameInfo::CreateControls() {
    // The controller must exist before the pages, since their constructors already read the tables
    // through the host to fill their lists.
    m_pEdit = std::make_unique<CW8GameInfoEditController>(vl::BoxAsk());
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    m_pTabs = new wxNotebook(this, kIdcTabs);
    m_pPages[kPageRaces] = new CGameInfoRaces(m_pTabs, *this);
    m_pPages[kPageClasses] = new CGameInfoClasses(m_pTabs, *this);
    m_pPages[kPageSkills] = new CGameInfoSkills(m_pTabs, *this);
    m_tabPictures = std::make_unique<CImageList>();
    // The pictures are listed in tab order, because tab p is given picture p below.
    if (AddW8StiIconsToImageList(*m_tabPictures,
                                 {{L"char generation\\cg_icons_base.sti", 0, L"R"},
                                  {L"char generation\\cg_icons_base.sti", 2, L"C"},
                                  {L"review\\reviewskillsicons.sti", 1, L"S"}},
                                 kW8IconCellSize, kW8IconCellSize))
        m_pTabs->SetImageList(m_tabPictures->Get());
    // The tabs are added in the order of the page array, as the handler below uses the selected
    // tab's number as an index into it.
    for (int p = 0; p < 3; ++p)
        m_pTabs->AddPage(m_pPages[p], Part(kIdsW8ModifyGameInfoTabs, p), false, p);
    // Bound only after the tabs have been added, so adding them does not call OnShown. The class
    // page has already filled its lists during construction.
    m_pTabs->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
        if (event.GetSelection() >= 0)
            static_cast<CGameInfoPage*>(m_pPages[event.GetSelection()])->OnShown();
        // The event is passed on so that any other handler of the page change still gets it.
        event.Skip();
    });
    sizer->Add(m_pTabs, 1, wxEXPAND | wxALL, 6);
    auto* foot = new wxBoxSizer(wxHORIZONTAL);
    foot->Add(MakeNoteIcon(this, kIdcNotePicture), 0, wxRIGHT, 4);
    auto* note = new wxStaticText(this, wxID_ANY, LoadResString(kIdsW8ModifyGameInfoNote));
    note->Wrap(560);
    foot->Add(note, 1, wxRIGHT, 8);
    foot->Add(new wxButton(this, vl::kIdcOk, Part(kIdsW8ModifyGameInfoButtons, 0)), 0, wxRIGHT, 4);
    foot->Add(new wxButton(this, vl::kIdcCancel, Part(kIdsW8ModifyGameInfoButtons, 1)));
    sizer->Add(foot, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(sizer);
}

bool CDlgW8ModifyGameInfo::OnInitDialog() {
    CDialog::OnInitDialog();
    // The window enters itself in the list of open windows here and must leave it in OnDestroy, or
    // the list would keep a pointer to a destroyed window.
    if (COpenWindowList* list = GetOpenWindowList())
        list->Add(this);
    GetSizer()->SetSizeHints(this);
    return true;
}

bool CDlgW8ModifyGameInfo::OnCommand(int id, int code) {
    return CDialog::OnCommand(id, code);
}

// Writes the changed tables and passes on the reports that this produced. The skill ticks are
// handed over first, so that they count when the controller is asked for changes. Without changes
// nothing is written or reported.
void CDlgW8ModifyGameInfo::Save() {
    static_cast<CGameInfoClasses*>(m_pPages[kPageClasses])->CommitSkillChecks();
    if (!m_pEdit->HasChanges())
        return;
    // The number of reports before saving marks where the new ones begin. With 3 entries already
    // there and 2 added by the save, the entries from index 3 on are taken and the earlier ones
    // stay.
    const std::size_t first = GetDataFileReports().size();
    m_pEdit->Save();
    CGameData* data = GetGameData();
    std::vector<DataFileReportEntry> written = TakeDataFileReportsFrom(first);
    if (data && data->Services().showDataFileReports)
        data->Services().showDataFileReports(std::move(written));
}

// Saves but does not close: the window stays open for further edits, and only OnCancel ends it.
void CDlgW8ModifyGameInfo::OnOK() {
    Save();
}

// Closes the window after asking about unsaved changes. Cancel returns to the editor, Yes saves
// first, and No closes without writing. The ticks are handed over before the check so that a
// change of skills also brings up the question.
void CDlgW8ModifyGameInfo::OnCancel() {
    static_cast<CGameInfoClasses*>(m_pPages[kPageClasses])->CommitSkillChecks();
    if (m_pEdit->HasChanges()) {
        const int answer =
            vl::ShowMessageBox(LoadResString(kIdsCloseQuestion), vl::kMbYesNoCancel | vl::kMbIconQuestion);
        if (answer == vl::kIdCancel)
            return;
        if (answer == vl::kIdYes) {
            Save();
            // A table that could not be written keeps the window open.
            if (m_pEdit->HasChanges())
                return;
        }
    }
    // A modal dialog has to end its own loop through EndDialog, while a modeless one has no loop
    // and is destroyed directly.
    if (IsRunningModal())
        EndDialog(vl::kIdcCancel);
    else
        DestroyWindow();
}

void CDlgW8ModifyGameInfo::OnDestroy() {
    if (COpenWindowList* list = GetOpenWindowList())
        list->Remove(this);
    CDialog::OnDestroy();
}

// Opens the editor as a modeless window. If it cannot be created, the object is deleted here and
// the caller gets null. Otherwise the window closes itself through OnCancel, so the returned
// pointer must not be used after that.
CDlgW8ModifyGameInfo* OpenW8GameInfoEditor(wxWindow* parent) {
    auto* dialog = new CDlgW8ModifyGameInfo(parent);
    if (!dialog->CreateModeless()) {
        delete dialog;
        return nullptr;
    }
    return dialog;
}
