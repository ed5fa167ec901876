/*
 * Shows and edits the part of an NPC record that describes it as a character: class and looks,
 * names, level, attributes, skills, favourite items, return place, level restrictions, and
 * equipment and inventory drawn as pictures. The constructor builds the controls and their fixed
 * choices, and Fill then loads the record's values. Changes arrive by several ways: OnPageCommand
 * for lists and buttons, OnSpin for the spin buttons, and callbacks for double clicks and
 * restriction checks. Each way stores through Edit() or m_rules, redraws the affected part from
 * the record and calls Edited().
 */
#include "w8/npc/windows/DlgW8NPCRPC.h"

#include "app/EditorDataFiles.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "browsers/ItemAccessors.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/ListFillers.h"
#include "media/StiImage.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "platform/windows/WxMessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "w7/media/windows/W7PictureSource.h"
#include "w8/levels/W8EventLinkIndex.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/npc/windows/DlgW8EditNPC.h"
#include "w8/npc/windows/NpcPictureCtrl.h"

#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/dataview.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <cstring>
#include <strings.h>

using namespace W8NpcLayout;

namespace {

const int kAttributeCount = 7;
const int kSkillCategories = 5;
const Colour kReviewBackground{96, 96, 128};

// Positions of the parts inside kIdsW8NPCRPCLabels, so the order here must match the order of the
// texts in that resource.
enum Label : int {
    kLabelClass,
    kLabelRace,
    kLabelGender,
    kLabelPortrait,
    kLabelShortName,
    kLabelLongName,
    kLabelLevel,
    kLabelFavourite,
    kLabelReturn,
    kLabelRestrictions,
    kLabelEquipment,
    kLabelInventory
};

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW8NPCRPCLabels, n);
}

// The first six edits have consecutive ids but the seventh lies elsewhere. Attribute 5 gives
// kIdcAttribute0 + 5, while attribute 6 gives kIdcAttribute6; AttributeSpin follows the same
// split.
int AttributeEdit(int attribute) {
    return attribute < 6 ? CDlgW8NPCRPC::kIdcAttribute0 + attribute : CDlgW8NPCRPC::kIdcAttribute6;
}
int AttributeSpin(int attribute) {
    return attribute < 6 ? CDlgW8NPCRPC::kIdcAttributeSpin0 + attribute : CDlgW8NPCRPC::kIdcAttribute6Spin;
}

wxComboBox* DropList(wxWindow* parent, int id, long style = 0) {
    return new wxComboBox(parent, id, "", wxDefaultPosition, wxSize(150, -1), 0, nullptr,
                          wxCB_READONLY | style);
}

} // namespace

// Builds the page and keeps a reference to the editor inside the picture loader, so the editor
// must outlive the page. highlightItem is remembered for the first drawing of the slots, and Fill
// clears it afterwards.
CDlgW8NPCRPC::CDlgW8NPCRPC(wxWindow* parent, CDlgW8EditNPC& editor, int highlightItem)
    : CNpcPage(parent, editor), m_rules(*editor.GetController()),
      m_pictures([&editor](const std::wstring& name, std::vector<std::uint8_t>& bytes) {
          // Without game data or a Warhammer-style store to read from the loader reports failure,
          // and the drawing code then has to cope with a picture that is null.
          CW8GameStore* store = editor.Data() ? editor.Data()->GetW8Store().get() : nullptr;
          return store && store->ReadGameFile(name, bytes, CW8GameStore::kDataArchive, kW8ReadLooseFirst);
      }),
      m_nHighlightItem(highlightItem) {
    const CTextHelper& text = editor.Text();
    auto* sizer = new wxBoxSizer(wxHORIZONTAL);

    auto* left = new wxBoxSizer(wxVERTICAL);
    auto* grid = new wxFlexGridSizer(2, 4, 6);
    auto addRow = [&](const std::wstring& label, std::initializer_list<wxWindow*> controls) {
        grid->Add(MakeLabel(this, label), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(MakeControlRow(controls));
    };
    addRow(Label(kLabelClass), {DropList(this, kIdcClass)});
    addRow(Label(kLabelRace), {DropList(this, kIdcRace)});
    addRow(Label(kLabelGender), {DropList(this, kIdcGender)});
    addRow(Label(kLabelPortrait), {DropList(this, kIdcPortrait, wxCB_SORT)});
    addRow(Label(kLabelShortName),
           {MakeReadOnlyEdit(this, kIdcShortName, 150), MakeSmallButton(this, kIdcEditShortName)});
    addRow(Label(kLabelLongName),
           {MakeReadOnlyEdit(this, kIdcLongName, 150), MakeSmallButton(this, kIdcEditLongName)});
    left->Add(grid, 0, wxALL, 6);
    // Level and the seven attributes in two columns, so the page fits a small screen.
    auto* numbers = new wxFlexGridSizer(4, 4, 6);
    // The edit is read-only and the spin button beside it is the way to change the number. The
    // pair is linked only through the ids that AttributeEdit and AttributeSpin return for the same
    // attribute.
    auto addNumber = [&](const std::wstring& label, int editId, int spinId) {
        numbers->Add(MakeLabel(this, label), 0, wxALIGN_CENTER_VERTICAL);
        numbers->Add(MakeControlRow({MakeReadOnlyEdit(this, editId, 40), MakeSpinButton(this, spinId)}));
    };
    addNumber(Label(kLabelLevel), kIdcLevel, kIdcLevelSpin);
    for (int a = 0; a < kAttributeCount; ++a)
        addNumber(text.GetAttributeName(a) + L":", AttributeEdit(a), AttributeSpin(a));
    left->Add(numbers, 0, wxALL, 6);
    m_pPortrait = new CNpcPictureCtrl(this, kIdcPortraitPicture, wxSize(80, 96));
    left->Add(m_pPortrait, 0, wxALL, 6);
    sizer->Add(left, 0);

    auto* middle = new wxBoxSizer(wxVERTICAL);
    auto* pictures = new wxBoxSizer(wxHORIZONTAL);
    m_pEquipment = new CNpcPictureCtrl(this, kIdcEquipment,
                                       wxSize(kNpcEquipmentPictureWidth, kNpcEquipmentPictureHeight));
    m_pInventory = new CNpcPictureCtrl(this, kIdcInventory,
                                       wxSize(kNpcInventoryPictureWidth, kNpcInventoryPictureHeight));
    m_pEquipment->SetToolTip(Label(kLabelEquipment));
    m_pInventory->SetToolTip(Label(kLabelInventory));
    // Both pictures share one handler; the flag tells it which set of rectangles the clicked point
    // belongs to.
    m_pEquipment->OnDoubleClick([this](int x, int y) { EditSlotAt(true, x, y); });
    m_pInventory->OnDoubleClick([this](int x, int y) { EditSlotAt(false, x, y); });
    pictures->Add(m_pEquipment, 0, wxRIGHT, 6);
    pictures->Add(m_pInventory);
    middle->Add(pictures, 0, wxALL, 6);
    auto* favourites = new wxFlexGridSizer(2, 4, 6);
    for (int f = 0; f < 3; ++f) {
        favourites->Add(MakeLabel(this, vl::FormatW(Label(kLabelFavourite), f + 1)), 0,
                        wxALIGN_CENTER_VERTICAL);
        favourites->Add(
            MakeControlRow({MakeReadOnlyEdit(this, kIdcFavourite0 + f, 220),
                            MakeSmallButton(this, kIdcPickFavourite0 + f, SmallButtonRole::Pick),
                            MakeSmallButton(this, kIdcOpenFavourite0 + f, SmallButtonRole::Open)}));
    }
    favourites->Add(MakeLabel(this, Label(kLabelReturn)), 0, wxALIGN_CENTER_VERTICAL);
    favourites->Add(MakeControlRow({MakeReadOnlyEdit(this, kIdcReturnLocation, 220),
                                    MakeSmallButton(this, kIdcPickReturnLocation, SmallButtonRole::Pick),
                                    MakeSmallButton(this, kIdcOpenReturnLocation, SmallButtonRole::Open)}));
    middle->Add(favourites, 0, wxALL, 6);
    sizer->Add(middle, 0);

    // The skill lists and the restriction table two by two, so the page fits a small screen.
    auto* right = new wxFlexGridSizer(2, 6, 6);
    auto addList = [&](const std::wstring& label, CExtListCtrl* list) {
        auto* cell = new wxBoxSizer(wxVERTICAL);
        cell->Add(MakeLabel(this, label));
        list->SetMinSize(wxSize(165, 100));
        cell->Add(list, 1, wxEXPAND);
        right->Add(cell, 1, wxEXPAND);
    };
    for (int c = 0; c < kSkillCategories; ++c) {
        m_pSkills[c] = new CExtListCtrl(this, kIdcSkills0 + c, true, false);
        m_pSkills[c]->InsertColumn(0, L"");
        m_pSkills[c]->InsertColumn(1, L"", wxALIGN_RIGHT);
        // The rows are created once, here, and carry the skill number as item data. Fill later
        // changes only the second column, so it relies on these rows staying in place.
        FillSkillListByCategory(*m_pSkills[c], text, c, GetSkillsAttrsData(vl::BoxAsk()));
        // The category is captured by value because the loop variable is gone by the time a row is
        // activated.
        m_pSkills[c]->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED,
                           [this, c](wxDataViewEvent&) { EditSkill(m_pSkills[c]); });
        addList(text.GetSkillGroupName(c) + L":", m_pSkills[c]);
    }
    m_pRestrictions = new CExtListCtrl(this, kIdcRestrictions, true, false);
    InitSingleColumnList(*m_pRestrictions, true);
    // The row number itself is the key that m_rules uses for a restriction, so rows must be
    // inserted in this order and not sorted. Only the caption goes through
    // GetLocationRestrictionLevel to reach a level name.
    for (int row = 0; row < kNpcLocationRows; ++row)
        m_pRestrictions->InsertItem(row, text.GetLevelName(GetLocationRestrictionLevel(row)));
    m_pRestrictions->SetCheckHandlers(
        [this](int row, int, int state) {
            // Check changes do not pass through OnPageCommand, so the test for loading and for a
            // missing record is repeated here. The state is returned unchanged in either case.
            if (!IsLoading() && Edit().HasRecord()) {
                m_rules.SetLocationAllowed(row, state == CExtListCtrl::kStateChecked);
                Edited();
            }
            return state;
        },
        nullptr);
    addList(Label(kLabelRestrictions), m_pRestrictions);
    sizer->Add(right, 1, wxEXPAND | wxALL, 6);
    SetSizer(sizer);

    // Each entry carries the value the record stores, and both Fill and OnPageCommand go by that
    // value. The position would not do for the portraits, whose box is sorted by text.
    for (int c = 0; c < 15; ++c)
        AddComboItem(this, kIdcClass, text.GetClassName(c), c);
    for (int r = 0; r < kNpcRaceCount; ++r)
        AddComboItem(this, kIdcRace, text.GetRaceName(r), r);
    for (int s = 0; s < 2; ++s)
        AddComboItem(this, kIdcGender, text.GetSexName(s), s);
    // The + 1 steps over the first character of the file name for display only; ShowPortrait uses
    // the full name to load the picture.
    for (int p = 0; p < kNpcPortraitCount; ++p)
        AddComboItem(this, kIdcPortrait, GetNpcPortraitFile(p) + 1, p);
    // The entry for no portrait carries -1, the value for which ShowPortrait finds no picture to
    // load.
    AddComboItem(this, kIdcPortrait, LoadResString(kIdsNone), -1);
    // One handler on the page serves the level and all the attributes, because spin events travel
    // up from the buttons to their parent. The event's id tells them apart.
    Bind(wxEVT_SPIN, &CDlgW8NPCRPC::OnSpin, this);
}

CDlgW8NPCRPC::~CDlgW8NPCRPC() = default;

// Draws both slot pictures anew from the record. The background comes from frame 2 of the review
// image for the equipment and from frame 1 for the inventory; if the image is absent or has too
// few frames, an empty background is passed on.
void CDlgW8NPCRPC::ShowPictures() {
    NpcSlotPictureSources sources;
    CGameData* data = m_editor.Data();
    sources.itemPicture = [this, data](int item) {
        return m_pictures.Get(L"items\\" + GetW8ItemModelFile(data->GetItem(item)) + L".sti");
    };
    sources.highlightItem = m_nHighlightItem;
    const StiImage* review = m_pictures.Get(L"review\\reviewitempage.sti");
    for (bool equipment : {true, false}) {
        const int frame = equipment ? 2 : 1;
        sources.background = review && frame < review->FrameCount()
                                 ? review->FrameToBitmap(frame, false, kReviewBackground)
                                 : RgbImage();
        const std::wstring statue = GetNpcStatueFile(int(Edit().Get(kRace)), int(Edit().Get(kGender)));
        // The statue belongs to the equipment picture alone and depends on race and gender, which
        // is why OnPageCommand calls this method when either changes.
        sources.statue = equipment && !statue.empty() ? m_pictures.Get(L"review\\" + statue) : nullptr;
        RgbImage& picture = equipment ? m_equipment : m_inventory;
        picture = DrawNpcSlotPicture(equipment, m_rules, sources);
        (equipment ? m_pEquipment : m_pInventory)->SetPicture(RgbImageToBitmap(picture));
    }
}

// Selects the entry and loads the picture for the portrait that m_rules reports, so both follow
// the same number. A negative number, a file that did not load or one without frames clears the
// picture.
void CDlgW8NPCRPC::ShowPortrait() {
    const int shown = m_rules.ShownPortrait();
    if (auto* combo = dynamic_cast<wxComboBox*>(FindWindow(kIdcPortrait)))
        combo->SetSelection(FindComboItemByData(this, kIdcPortrait, shown));
    const StiImage* picture =
        shown >= 0 ? m_pictures.Get(std::wstring(L"portraits\\medium\\") + GetNpcPortraitFile(shown))
                   : nullptr;
    m_pPortrait->SetPicture(picture && picture->FrameCount() > 0
                                ? RgbImageToBitmap(picture->FrameToBitmap(0, false, kReviewBackground))
                                : wxBitmap());
}

void CDlgW8NPCRPC::ShowNames() {
    SetDlgItemTextStr(this, kIdcShortName, Edit().GetText(kShortName));
    SetDlgItemTextStr(this, kIdcLongName, Edit().GetText(kLongName));
}

void CDlgW8NPCRPC::ShowNumbers() {
    SetDlgItemTextStr(this, kIdcLevel, std::to_wstring(Edit().Get(kLevel)));
    for (int a = 0; a < kAttributeCount; ++a)
        SetDlgItemTextStr(this, AttributeEdit(a), std::to_wstring(Edit().Get(kAttributes, a)));
}

void CDlgW8NPCRPC::ShowFavourites() {
    for (int f = 0; f < 3; ++f)
        SetDlgItemTextStr(this, kIdcFavourite0 + f, GetEntityName(m_rules.GetFavouriteItem(f), kEntityItem));
}

// Shows one of three texts: the one for an empty point name, the place with its level, or a broken
// link in red. Finding out which may mean loading the level's PVL file, so the cheap tests come
// first.
void CDlgW8NPCRPC::ShowReturnLocation() {
    const std::string point = Edit().GetNarrow(kReturnPoint);
    auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(kIdcReturnLocation));
    if (point.empty()) {
        SetDlgItemTextStr(this, kIdcReturnLocation, LoadResString(kIdsRemains));
        // Takes back the red that an earlier record or an earlier broken link may have left on the
        // edit.
        if (edit)
            edit->SetForegroundColour(wxNullColour);
        return;
    }
    const int levelIndex = int(Edit().Get(kReturnLevel));
    const std::wstring level = m_editor.Text().GetLevelName(levelIndex);
    const std::wstring name = vl::NarrowToWide(point, m_editor.Data()->GetGameCodePage());
    // The link is broken when the level has no name or its PVL file no named point of that name.
    bool broken = level.empty();
    if (!broken) {
        CW8GameStore* store = m_editor.Data()->GetW8Store().get();
        const W8EventLinkSources sources =
            store ? W8EventLinkSources::FromStore(*store) : W8EventLinkSources{};
        CW8LevelPVL pvl;
        // The tests run from left to right: loadPvl is checked before it is called, and the points
        // are searched only after the file has loaded. With no store the sources are empty, so the
        // link counts as broken.
        broken = !sources.loadPvl || !sources.loadPvl(levelIndex, pvl) ||
                 std::none_of(pvl.NamedPoints().begin(), pvl.NamedPoints().end(), [&](const auto& record) {
                     const char* text =
                         reinterpret_cast<const char*>(record.data()) + CW8LevelPVL::kNamedPointNameOffset;
                     // The stored name may fill its whole field without a terminator, so strnlen
                     // bounds the read to the size of the field.
                     const std::string stored(text, strnlen(text, CW8LevelPVL::kNamedPointNameSize));
                     // Case is ignored, so a record that says "Gate" still matches a point stored
                     // as "GATE".
                     return strcasecmp(stored.c_str(), point.c_str()) == 0;
                 });
    }
    // The two formats take their arguments in different order: level then name for the broken
    // link, name then level for the good one. Swapping either would still compile but show the
    // wrong text.
    SetDlgItemTextStr(this, kIdcReturnLocation,
                      broken ? vl::FormatW(LoadResString(kIdsBrokenLink), level.c_str(), name.c_str())
                             : vl::FormatW(LoadResString(kIdsReturnAt), name.c_str(), level.c_str()));
    if (edit)
        edit->SetForegroundColour(broken ? wxColour(200, 0, 0) : wxNullColour);
}

void CDlgW8NPCRPC::Fill() {
    NpcEditController& edit = Edit();
    ShowNames();
    ShowNumbers();
    ShowReturnLocation();
    ShowPictures();
    // The highlight is meant for the first drawing only. It has to be cleared after ShowPictures,
    // and any later redraw then goes without it.
    m_nHighlightItem = -1;
    for (auto [id, field] : {std::pair{int(kIdcClass), kClass}, std::pair{int(kIdcRace), kRace},
                             std::pair{int(kIdcGender), kGender}})
        if (auto* combo = dynamic_cast<wxComboBox*>(FindWindow(id)))
            combo->SetSelection(FindComboItemByData(this, id, std::int32_t(edit.Get(field))));
    for (int row = 0; row < kNpcLocationRows; ++row)
        m_pRestrictions->SetItemStateSilently(row, m_rules.IsLocationAllowed(row));
    for (CExtListCtrl* list : m_pSkills) {
        for (int row = 0; row < list->GetItemCount(); ++row) {
            // The item data is the index into the skill array, since a row number counts only
            // within its own category. A value of 0 is left blank so that the skills the NPC has
            // stand out.
            const std::int64_t value = edit.Get(kSkills, list->GetItemData(row));
            list->SetItemText(row, 1, value == 0 ? std::wstring() : std::to_wstring(value));
        }
        list->AutoSizeColumns();
    }
    ShowPortrait();
    ShowFavourites();
}

// Changes the item in the slot under a double click. The hit test yields the index of a rectangle,
// or a negative number outside all of them, and the rectangle's entry then names the actual slot
// and the rule for what fits in it.
void CDlgW8NPCRPC::EditSlotAt(bool equipment, int x, int y) {
    const int rect = NpcRpcPageController::HitTest(equipment, x, y);
    if (rect < 0 || !Edit().HasRecord())
        return;
    const NpcSlotRect& slot = (equipment ? kNpcEquipmentRects : kNpcInventoryRects)[rect];
    CGameData* data = m_editor.Data();
    int item = m_rules.GetSlotItem(equipment, slot.slot);
    // The picker calls this for a candidate item: one without a record is not offered, and the
    // others are judged by type and flags against the slot's rule.
    const auto offered = [data, rule = slot.rule](int candidate) {
        const std::uint8_t* record = data->GetItem(candidate);
        return record &&
               NpcSlotTakesItem(rule, GetItemType(GameKind::W8, record), GetItemFlags(GameKind::W8, record));
    };
    if (!m_editor.Pickers().slotItem(this, item, offered))
        return;
    const std::uint8_t* record = item >= 0 ? data->GetItem(item) : nullptr;
    // A negative choice and an item without a record both empty the slot, written as item -1 with
    // type 0.
    m_rules.SetSlot(equipment, slot.slot, record ? item : -1, record ? GetItemType(GameKind::W8, record) : 0);
    ShowPictures();
    Edited();
}

void CDlgW8NPCRPC::StepNumber(int spinId, int delta) {
    if (spinId == kIdcLevelSpin)
        m_rules.StepLevel(delta);
    for (int a = 0; a < kAttributeCount; ++a)
        if (spinId == AttributeSpin(a))
            m_rules.StepAttribute(a, delta);
    // Rereads all the numbers from the record, so the page shows what the rules stored and not the
    // step that was asked for.
    ShowNumbers();
    Edited();
}

void CDlgW8NPCRPC::OnSpin(wxSpinEvent& event) {
    auto* spin = dynamic_cast<wxSpinButton*>(event.GetEventObject());
    const int delta = event.GetEventType() == wxEVT_SPIN_DOWN ? -1 : 1;
    if (spin)
        spin->SetValue(0);
    // Spin events do not come through OnPageCommand, so its guard against loading and a missing
    // record is repeated here.
    if (!IsLoading() && Edit().HasRecord())
        StepNumber(event.GetId(), delta);
}

void CDlgW8NPCRPC::EditSkill(CExtListCtrl* list) {
    const int row = list->GetFirstSelectedItem();
    if (row < 0)
        return;
    // The row gives the skill number through its item data, the same index Fill uses; the row
    // number alone would address the wrong skill in all but a list that starts at skill 0.
    const int skill = list->GetItemData(row);
    int value = int(Edit().Get(kSkills, skill));
    if (!m_editor.Pickers().number(this, value, 0, 100, 0))
        return;
    m_rules.SetSkill(skill, value);
    list->SetItemText(row, 1, std::to_wstring(Edit().Get(kSkills, skill)));
    list->AutoSizeColumns();
    Edited();
}

void CDlgW8NPCRPC::EditName(bool longName) {
    const RecordField& field = longName ? kLongName : kShortName;
    // The limits are in characters, 39 for the long name and 9 for the short one, and both the
    // prompt and SetText receive them.
    const int limit = longName ? 39 : 9;
    std::wstring name = Edit().GetText(field);
    if (!m_editor.Pickers().name(this, name, limit, std::wstring()) || !Edit().SetText(field, name, limit))
        return;
    ShowNames();
    Edited();
}

// The picker works on copies of the level and the point name, so a cancel changes nothing. Both
// are stored by a single call, because a point name means something only together with its level.
void CDlgW8NPCRPC::PickReturnLocation() {
    int level = int(Edit().Get(kReturnLevel));
    std::string point = Edit().GetNarrow(kReturnPoint);
    if (!m_editor.Pickers().namedPoint(this, level, point))
        return;
    // The record holds 39 characters of a point name; a longer one would be cut into another name.
    if (!m_rules.SetReturnLocation(level, point)) {
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsPointNameTooLong),
                                       vl::NarrowToWide(point, m_editor.Data()->GetGameCodePage()).c_str(),
                                       kNpcPointNameLength),
                           vl::kMbOk | vl::kMbIconWarning);
        return;
    }
    ShowReturnLocation();
    Edited();
}

void CDlgW8NPCRPC::PickFavourite(int which) {
    int item = m_rules.GetFavouriteItem(which);
    if (!m_editor.Pickers().entity(this, kEntityItem, true, item, 0))
        return;
    m_rules.SetFavouriteItem(which, item);
    ShowFavourites();
    Edited();
}

// Handles choices from the drop-down lists first, then accepts only button clicks. Ids the page
// does not know return false before Edited() is reached, so they never mark the record as changed.
bool CDlgW8NPCRPC::OnPageCommand(int id, int code) {
    if (IsLoading() || !Edit().HasRecord())
        return true;
    if (code == vl::kCbnSelEndOk) {
        auto* combo = dynamic_cast<wxComboBox*>(FindWindow(id));
        const int selection = combo ? combo->GetSelection() : -1;
        // It is the position that is tested and not the value behind it, because the entry for no
        // portrait is a valid choice with the value -1.
        if (selection < 0)
            return true;
        const std::int32_t value = GetComboItemData(this, id, selection);
        switch (id) {
        case kIdcClass:
            Edit().Set(kClass, value);
            break;
        case kIdcRace:
        case kIdcGender:
            Edit().Set(id == kIdcRace ? kRace : kGender, value);
            ShowPictures();
            break;
        case kIdcPortrait:
            m_rules.SetPortrait(value);
            ShowPortrait();
            break;
        default:
            return false;
        }
        Edited();
        return true;
    }
    if (code != vl::kBnClicked)
        return false;
    // The three pick buttons have consecutive ids, so the distance from the first is the number of
    // the favourite: kIdcPickFavourite0 + 2 picks favourite 2. The open buttons below work the
    // same way.
    if (id >= kIdcPickFavourite0 && id < kIdcPickFavourite0 + 3) {
        PickFavourite(id - kIdcPickFavourite0);
        return true;
    }
    if (id >= kIdcOpenFavourite0 && id < kIdcOpenFavourite0 + 3) {
        const int item = m_rules.GetFavouriteItem(id - kIdcOpenFavourite0);
        // A negative number means there is no favourite to open; the click is still reported as
        // handled.
        if (item >= 0)
            OpenItemEditorModal(item, this);
        return true;
    }
    switch (id) {
    case kIdcEditShortName:
    case kIdcEditLongName:
        EditName(id == kIdcEditLongName);
        return true;
    case kIdcPickReturnLocation:
        PickReturnLocation();
        return true;
    case kIdcOpenReturnLocation:
        // Without a point name there is no return place, so the stored level is not used to open
        // the location editor.
        if (!Edit().GetNarrow(kReturnPoint).empty())
            OpenW8LocationEditorModal(int(Edit().Get(kReturnLevel)), this);
        return true;
    default:
        return false;
    }
}
