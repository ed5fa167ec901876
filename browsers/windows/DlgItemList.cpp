/*
 * Shows the game's items in a list that can be narrowed by type, resistance, class, race,
 * property, effect, gender and skill. The filter controls are only read when rows are collected:
 * RefreshRows turns them into an ItemListFilter, tests each item against it and lets the item list
 * model build the rows that pass. Changing a filter therefore shows nothing new until the refresh
 * button or F5. OnInitDialog has to fill the choices and check lists before the first RefreshRows,
 * since ReadFilter takes positions in them as values. The small-picture switch is kept in the
 * registry between windows.
 */
#include "browsers/windows/DlgItemList.h"

#include "app/AppObjects.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "browsers/ItemAccessors.h"
#include "browsers/ItemListModel.h"
#include "browsers/ItemTexts.h"
#include "browsers/VocabularyTexts.h"
#include "browsers/windows/EditorOpeners.h"
#include "browsers/windows/GameIcons.h"
#include "browsers/windows/ItemImageLists.h"
#include "browsers/windows/RealmImageList.h"
#include "platform/FormatW.h"
#include "platform/windows/Bitmaps.h"
#include "resources/StringIds.h"
#include "ui/RegistryBinary.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "ui/windows/SharedImageLists.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/icon.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include <cwctype>

namespace {

std::wstring Text(int n) {
    return LoadResStringPart(kIdsItemListTexts, n);
}

// Names the dialog for the base class and also the registry key under DialogsData that holds the
// picture-size switch.
const wchar_t kDialogName[] = L"GameItemList";
const wchar_t kSmallIconsValue[] = L"SmallIcons";

// Ties one filter list of the model to its check list, its mode choice and the text of that
// choice's "ignore" entry.
struct FilterControls {
    ItemFilterList list;
    int checkList;
    int mode;
    unsigned ignoreText;
};

// Filling, reading and enabling all loop over or search this table, so its order is free. A new
// filter list needs an entry here, controls in CreateControls and rows in FillCheckLists.
constexpr FilterControls kFilterControls[] = {
    {kFilterEffects, CDlgItemList::kIdcEffects, CDlgItemList::kIdcEffectMode, 1482},
    {kFilterResistances, CDlgItemList::kIdcResistances, CDlgItemList::kIdcResistanceMode, 1479},
    {kFilterRaces, CDlgItemList::kIdcRaces, CDlgItemList::kIdcRaceMode, 1481},
    {kFilterClasses, CDlgItemList::kIdcClasses, CDlgItemList::kIdcClassMode, 1480},
    {kFilterTypes, CDlgItemList::kIdcTypes, CDlgItemList::kIdcTypeMode, 1478},
    {kFilterProperties, CDlgItemList::kIdcProperties, CDlgItemList::kIdcPropertyMode, 1483},
};

// Null means the id is no mode choice, which OnCommand uses to tell these choices from other
// controls.
const FilterControls* FindByMode(int modeId) {
    for (const FilterControls& controls : kFilterControls)
        if (controls.mode == modeId)
            return &controls;
    return nullptr;
}

std::wstring Capitals(std::wstring text) {
    for (wchar_t& c : text)
        c = wchar_t(std::towupper(wint_t(c)));
    return text;
}

// The effect image list is created for 16 x 16 pictures, so other sizes are scaled. An invalid
// bitmap is handed back as it is, for the caller to test with IsOk().
wxBitmap SixteenPixels(const wxBitmap& bitmap) {
    if (!bitmap.IsOk() || (bitmap.GetWidth() == 16 && bitmap.GetHeight() == 16))
        return bitmap;
    return wxBitmap(bitmap.ConvertToImage().Scale(16, 16, wxIMAGE_QUALITY_HIGH));
}

} // namespace

CDlgItemList::CDlgItemList(wxWindow* parent) : CDlgRecordList(kIdd, kDialogName, parent) {
    std::int32_t stored = 0;
    // Reading into a local leaves the member's default in place when the read fails.
    if (ReadRegBinary(L"DialogsData\\" + std::wstring(kDialogName), kSmallIconsValue, &stored, sizeof stored))
        m_nSmallIcons = stored;
}

// The switch is written once, when the window is destroyed, and not at each click.
CDlgItemList::~CDlgItemList() {
    WriteRegBinary(L"DialogsData\\" + std::wstring(kDialogName), kSmallIconsValue, &m_nSmallIcons,
                   sizeof m_nSmallIcons);
}

int CDlgItemList::CheckListId(ItemFilterList list) {
    for (const FilterControls& controls : kFilterControls)
        if (controls.list == list)
            return controls.checkList;
    return 0;
}

int CDlgItemList::ModeId(ItemFilterList list) {
    for (const FilterControls& controls : kFilterControls)
        if (controls.list == list)
            return controls.mode;
    return 0;
}

int CDlgItemList::Kind() const {
    return kEntityItem;
}

wxChoice* CDlgItemList::AddChoice(int id) {
    auto* choice = new wxChoice(this, id);
    // The columns share the width; the entries' own widths would make the panel wider than a screen.
    choice->SetMinSize(wxSize(124, -1));
    // Controls entered here are the ones ShowFilterPanel hides and shows.
    m_filterControls.push_back(choice);
    return choice;
}

CExtListCtrl* CDlgItemList::AddCheckList(int id) {
    auto* list = new CExtListCtrl(this, id);
    list->SetMinSize(wxSize(124, 120));
    // Starts disabled because its mode choice starts at the "ignore" entry; OnModeChosen enables
    // it for any other mode.
    list->Disable();
    m_filterControls.push_back(list);
    return list;
}

void CDlgItemList::CreateControls() {
    SetTitle(Text(0));
    // Six filter columns share the width equally; the picture size and the panel switch stay at the right.
    auto* filters = new wxBoxSizer(wxHORIZONTAL);
    auto column = [&](std::initializer_list<wxWindow*> controls) {
        auto* sizer = new wxBoxSizer(wxVERTICAL);
        for (wxWindow* control : controls) {
            // Only the check lists take up spare height; choices and the button keep their own.
            const bool list = dynamic_cast<CExtListCtrl*>(control) != nullptr;
            sizer->Add(control, list ? 1 : 0, wxEXPAND | wxBOTTOM, 2);
        }
        filters->Add(sizer, 1, wxEXPAND | wxRIGHT, 4);
    };
    column({AddChoice(kIdcTypeMode), AddCheckList(kIdcTypes)});
    column({AddChoice(kIdcResistanceMode), AddCheckList(kIdcResistances)});
    column({AddChoice(kIdcClassMode), AddCheckList(kIdcClasses)});
    // The controls are created from top to bottom, because creation order sets the order in which
    // Tab visits them.
    wxWindow* raceMode = AddChoice(kIdcRaceMode);
    wxWindow* races = AddCheckList(kIdcRaces);
    auto* refresh = new wxButton(this, kIdcRefresh, Text(1));
    // The button is made without the Add helpers, so it has to be entered by hand to disappear
    // with the panel.
    m_filterControls.push_back(refresh);
    column({raceMode, races, refresh});
    wxWindow* gender = AddChoice(kIdcGender);
    wxWindow* propertyMode = AddChoice(kIdcPropertyMode);
    column({gender, propertyMode, AddCheckList(kIdcProperties)});
    wxWindow* skill = AddChoice(kIdcSkill);
    wxWindow* effectMode = AddChoice(kIdcEffectMode);
    column({skill, effectMode, AddCheckList(kIdcEffects)});

    // These two controls are deliberately absent from m_filterControls: the button must stay
    // visible to bring the panel back.
    auto* switches = new wxBoxSizer(wxVERTICAL);
    switches->Add(new wxCheckBox(this, kIdcSmallIcons, Text(2)), 0, wxBOTTOM, 4);
    switches->Add(new wxButton(this, kIdcHideFilter, LoadResString(kIdsItemListHideFilter)), 0, wxEXPAND);
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(filters, 1, wxEXPAND);
    top->Add(switches, 0, wxALIGN_TOP);

    CreateListAndStatusBar(this);
    m_pList->SetMinSize(wxSize(900, 220));
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, 4);
    sizer->Add(m_pList, 1, wxEXPAND | wxLEFT | wxRIGHT, 4);
    sizer->Add(m_pStatusBar, 0, wxEXPAND);
    SetSizerAndFit(sizer);
}

bool CDlgItemList::OnInitDialog() {
    CDlgRecordList::OnInitDialog();
    Bind(wxEVT_CHAR_HOOK, &CDlgItemList::OnCharHook, this);
    SetWindowIcon();
    FillChoices();
    FillCheckLists();
    auto* smallIcons = dynamic_cast<wxCheckBox*>(FindWindow(kIdcSmallIcons));
    // SetValue sends no event, so the stored switch takes effect only through the ApplySmallIcons
    // call further down.
    smallIcons->SetValue(m_nSmallIcons != 0);

    CGameData* data = GetGameData();
    CTextHelper* text = GetTextHelper();
    if (data && text)
        m_model = std::make_unique<CItemListModel>(*data, *text);
    // Without game data or vocabulary there is no model: the list gets no columns, and RefreshRows
    // then shows it empty.
    SetUpColumns(m_model ? m_model->Columns() : std::vector<RecordListColumn>{}, L"ItemList");
    // Chooses the image list before the rows arrive; RefreshRows then gives each row a picture
    // index that fits it.
    ApplySmallIcons();
    RefreshRows();
    return true;
}

// W8 uses the picture of the item kind, and its image list stays in m_kindImages for
// ApplySmallIcons to reuse. The other games ask for an item icon with index -1. If no picture
// results, the window keeps the icon it has.
void CDlgItemList::SetWindowIcon() {
    CGameData* data = GetGameData();
    if (!data)
        return;
    wxBitmap picture;
    if (data->IsW8()) {
        m_kindImages = std::make_unique<CImageList>();
        if (BuildW8ImageList(*m_kindImages))
            picture = m_kindImages->GetBitmap(GetEntityKindIconIndex(kEntityItem));
    } else {
        picture = GetItemIconOrRandom(-1, data->IsW6());
    }
    if (picture.IsOk()) {
        wxIcon icon;
        icon.CopyFromBitmap(picture);
        SetIcon(icon);
    }
}

void CDlgItemList::FillChoices() {
    const CTextHelper* text = GetTextHelper();
    CGameData* data = GetGameData();
    auto* gender = dynamic_cast<wxChoice*>(FindWindow(kIdcGender));
    auto sex = [&](int n) { return text ? text->GetSexName(n) : std::wstring(); };
    // The order of the five entries matters: ReadFilter stores the selected position itself as
    // filter.gender, so entries cannot be rearranged here alone.
    gender->Append(LoadResString(kIdsIgnoreGender));
    gender->Append(vl::FormatW(LoadResString(kIdsGenderOnly), sex(0)));
    gender->Append(vl::FormatW(LoadResString(kIdsGenderOnly), sex(1)));
    gender->Append(vl::FormatW(LoadResString(kIdsGenderNotOther), sex(0), sex(1)));
    gender->Append(vl::FormatW(LoadResString(kIdsGenderNotOther), sex(1), sex(0)));
    gender->SetSelection(0);

    for (const FilterControls& controls : kFilterControls) {
        auto* mode = dynamic_cast<wxChoice*>(FindWindow(controls.mode));
        // The position is the filter mode: 0 ignore, 1 any, 2 all, 3 none of the checked rows.
        for (unsigned id : {controls.ignoreText, unsigned(kIdsAnyOfSelected), unsigned(kIdsAllSelected),
                            unsigned(kIdsNoneOfSelected)})
            mode->Append(LoadResString(id));
        mode->SetSelection(0);
    }

    auto* skill = dynamic_cast<wxChoice*>(FindWindow(kIdcSkill));
    skill->Append(LoadResString(kIdsIgnoreSkill));
    // Runs parallel to the skill choice. Position 0 means any skill and positions 1 to 10 hold
    // skills 0 to 9, but position 11, present only for the W7 games, holds skill 18. The skill
    // must therefore be looked up here and not computed from the position.
    m_skillValues.assign(1, kFilterAnySkill);
    std::vector<int> skills{0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    if (data && (data->GetGameKind() == GameKind::W7Dos || data->IsW7Gold()))
        skills.push_back(18);
    for (int n : skills) {
        skill->Append(text ? text->GetSkillName(n) : std::wstring());
        m_skillValues.push_back(n);
    }
    skill->SetSelection(0);
}

void CDlgItemList::FillCheckList(int id, const std::vector<std::wstring>& rows,
                                 const std::vector<int>& images) {
    auto* list = dynamic_cast<CExtListCtrl*>(FindWindow(id));
    InitSingleColumnList(*list, true);
    // Row i stands for bit i of the filter mask, so the rows keep the game's order.
    for (std::size_t i = 0; i < rows.size(); ++i)
        list->InsertItem(int(i), rows[i], i < images.size() ? images[i] : -1);
    list->AutoSizeColumns(0);
}

void CDlgItemList::FillCheckLists() {
    CGameData* data = GetGameData();
    const CTextHelper* text = GetTextHelper();
    if (!data || !text)
        return;
    const GameKind game = data->GetGameKind();
    const GameConstantSet& constants = GameConstantsFor(game);
    // Calls the given name function for 0 to count - 1, so each row's position equals the game's
    // number for it.
    auto names = [](int count, auto name) {
        std::vector<std::wstring> rows;
        for (int i = 0; i < count; ++i)
            rows.push_back(name(i));
        return rows;
    };

    // The effect rows show the game's own effect icons when they are loaded.
    std::vector<int> effectImages;
    // Held in a member because the list goes on drawing from these images after this function
    // ends.
    m_effectImages = std::make_unique<CImageList>();
    m_effectImages->Create(16, 16);
    const bool patch23 = data->IsPatchApplied(23);
    for (int i = 0; i < constants.attackEffectCount; ++i) {
        // A missing icon adds -1 instead of being skipped, so element i still belongs to effect i.
        // If only effect 1 of three lacks an icon, the picture indexes are 0, -1, 1.
        wxBitmap icon = SixteenPixels(
            GetGameIconBySize(data->IsW8() ? 0 : 2, GetAttackEffectIconIndex(game, i, patch23)));
        effectImages.push_back(icon.IsOk() ? m_effectImages->Add(icon) : -1);
    }
    auto* effects = dynamic_cast<CExtListCtrl*>(FindWindow(kIdcEffects));
    if (m_effectImages->GetImageCount() > 0)
        effects->SetImageList(m_effectImages->Get());
    FillCheckList(kIdcEffects,
                  names(constants.attackEffectCount, [&](int i) { return text->GetWeaponEffectName(i); }),
                  effectImages);
    // The resistance rows show the picture of their realm.
    std::vector<int> realmImages;
    if (CImageList* realms = GetSpellRealmImageList()) {
        const int count = realms->GetImageCount();
        for (int i = 0; i < constants.resistanceCount; ++i) {
            // The last realm picture is passed as the "none" picture. An index outside the list
            // becomes -1, which also covers an empty list.
            const int image = GetResistanceRealmImageIndex(game, i, count - 1);
            realmImages.push_back(image >= 0 && image < count ? image : -1);
        }
        dynamic_cast<CExtListCtrl*>(FindWindow(kIdcResistances))->SetImageList(realms->Get());
    }
    FillCheckList(kIdcResistances,
                  names(constants.resistanceCount, [&](int i) { return text->GetResistanceName(i); }),
                  realmImages);
    // Eight rows for bits 0 to 7 of the property mask. Their order is part of the filter's
    // meaning, so a row may not be inserted or moved without changing the test of those bits.
    FillCheckList(kIdcProperties, {Capitals(text->GetCursedWord()), Capitals(text->GetCommonWord(18)),
                                   LoadResString(kIdsItemListSpell),
                                   Capitals(text->GetCommonWord(game == GameKind::W6 ? 19 : 20)),
                                   Capitals(text->GetCommonWord(7)), Capitals(text->GetCommonWord(8)),
                                   GetItemHandsText(game, nullptr, 1), GetItemHandsText(game, nullptr, 0)});
    FillCheckList(kIdcTypes, names(constants.itemTypeCount, [&](int i) { return text->GetItemTypeName(i); }));
    FillCheckList(kIdcRaces, names(constants.raceCount, [&](int i) { return text->GetRaceName(i); }));
    FillCheckList(kIdcClasses,
                  names(constants.professionCount, [&](int i) { return text->GetClassName(i); }));
}

ItemListFilter CDlgItemList::ReadFilter() const {
    ItemListFilter filter;
    const int skill = dynamic_cast<wxChoice*>(FindWindow(kIdcSkill))->GetSelection();
    // The position is checked because GetSelection gives -1 when nothing is selected; the filter
    // then keeps its default skill.
    if (skill >= 0 && skill < int(m_skillValues.size()))
        filter.skill = m_skillValues[std::size_t(skill)];
    filter.gender = std::max(0, dynamic_cast<wxChoice*>(FindWindow(kIdcGender))->GetSelection());
    for (const FilterControls& controls : kFilterControls) {
        const int mode = std::max(0, dynamic_cast<wxChoice*>(FindWindow(controls.mode))->GetSelection());
        const std::size_t which = std::size_t(controls.list);
        filter.modes[which] = mode;
        // Checks left over in a disabled list do not count: its mask keeps the default value.
        if (mode == kFilterIgnore)
            continue;
        auto* list = dynamic_cast<CExtListCtrl*>(FindWindow(controls.checkList));
        // The mask has 32 bits, and a shift by 32 or more would be undefined, so later rows are
        // not read. Checked rows 0 and 3 give 1 | 8 = 9.
        for (int row = 0; row < list->GetItemCount() && row < 32; ++row)
            if (list->GetCheckState(row) == CExtListCtrl::kStateChecked)
                filter.masks[which] |= std::uint32_t(1) << row;
    }
    return filter;
}

void CDlgItemList::RefreshRows() {
    CGameData* data = GetGameData();
    if (!m_model || !data) {
        ShowRows({});
        return;
    }
    // The busy cursor lasts until this object goes out of scope, which covers both collecting and
    // showing the rows.
    wxBusyCursor busy;
    const GameKind game = data->GetGameKind();
    // Read once before the loop, so all items are tested against the same settings.
    const ItemListFilter filter = ReadFilter();
    const bool kindPictures = data->IsW8() && m_nSmallIcons != 0;
    std::vector<RecordListRow> rows =
        CollectRecordRows(data->GetItemCount(), [&](int index, RecordListRow& row) {
            const std::uint8_t* item = data->GetItem(index);
            // The order saves work: a row's texts are built only for an item that exists and
            // passes the filter.
            if (!item || !ItemPassesListFilter(game, item, filter) || !m_model->BuildRow(index, row))
                return false;
            if (kindPictures)
                row.image = GetEntityKindIconIndex(kEntityItem);
            return true;
        });
    ShowRows(std::move(rows));
}

// For W8 the two sizes use image lists with different numbering, so the rows' picture indexes have
// to change along with the list. Elsewhere swapping the list is enough.
void CDlgItemList::ApplySmallIcons() {
    CGameData* data = GetGameData();
    if (!data)
        return;
    if (!data->IsW8()) {
        // The rows keep their picture indexes; only the picture size changes.
        CImageList* pictures = GetItemImageList(m_nSmallIcons ? 0 : 1);
        m_pList->SetImageList(pictures ? pictures->Get() : nullptr);
        return;
    }
    if (m_nSmallIcons) {
        if (!m_kindImages) {
            m_kindImages = std::make_unique<CImageList>();
            BuildW8ImageList(*m_kindImages);
        }
        // The object exists even when BuildW8ImageList could not fill it, so IsCreated() decides
        // whether it is shown.
        m_pList->SetImageList(m_kindImages->IsCreated() ? m_kindImages->Get() : nullptr);
    } else {
        CImageList* pictures = GetItemImageList(1);
        m_pList->SetImageList(pictures ? pictures->Get() : nullptr);
    }
    const int kindPicture = GetEntityKindIconIndex(kEntityItem);
    // With small pictures all rows share the kind's index; otherwise each row gets its own item's
    // icon, found through the record index in its item data.
    for (int row = 0; row < m_pList->GetItemCount(); ++row)
        m_pList->SetItemImage(
            row, m_nSmallIcons ? kindPicture
                               : GetItemIconIndex(GameKind::W8, data->GetItem(m_pList->GetItemData(row))));
}

// Freeze and Thaw enclose the change so that the controls do not vanish one by one on screen.
// Layout is needed in between: sizers pass over hidden windows only when they lay out again, and
// that is how the list gains the space.
void CDlgItemList::ShowFilterPanel(bool show) {
    Freeze();
    for (wxWindow* control : m_filterControls)
        control->Show(show);
    if (wxWindow* button = FindWindow(kIdcHideFilter))
        button->SetLabel(LoadResString(show ? kIdsItemListHideFilter : kIdsItemListShowFilter));
    Layout();
    Thaw();
}

// Only switches the check list on or off. The checks stay as they were, and the rows change at the
// next refresh.
void CDlgItemList::OnModeChosen(int modeId) {
    const FilterControls* controls = FindByMode(modeId);
    if (!controls)
        return;
    const int mode = dynamic_cast<wxChoice*>(FindWindow(modeId))->GetSelection();
    FindWindow(controls->checkList)->Enable(mode > 0);
}

bool CDlgItemList::OnCommand(int id, int code) {
    switch (id) {
    case kIdcRefresh:
        RefreshRows();
        return true;
    case kIdcSmallIcons:
        m_nSmallIcons = dynamic_cast<wxCheckBox*>(FindWindow(kIdcSmallIcons))->GetValue() ? 1 : 0;
        ApplySmallIcons();
        return true;
    case kIdcHideFilter:
        // The flag is turned over first, and the panel then follows its new value.
        m_nFilterHidden = m_nFilterHidden ? 0 : 1;
        ShowFilterPanel(m_nFilterHidden == 0);
        return true;
    default:
        // An id alone is not enough: a mode choice also sends other notifications, and those go on
        // to the base class.
        if (code == vl::kCbnSelEndOk && FindByMode(id)) {
            OnModeChosen(id);
            return true;
        }
        return CDlgRecordList::OnCommand(id, code);
    }
}

// The character hook reaches the dialog before the focused control handles the key, so F5 works
// from anywhere in the window. Returning without Skip() uses the key up; all other keys pass on.
void CDlgItemList::OnCharHook(wxKeyEvent& event) {
    if (event.GetKeyCode() == WXK_F5 && !event.HasAnyModifiers()) {
        RefreshRows();
        return;
    }
    event.Skip();
}

void CDlgItemList::OpenRecord(int index) {
    // Modal, so the lines below run after the editor has closed.
    OpenItemEditorModal(index, this);
    // The editor may have changed the item; its row shows it as it is now.
    RecordListRow row;
    // The filter is not consulted here: listed tells only whether a row could be built for the
    // item.
    const bool listed = m_model && m_model->BuildRow(index, row);
    // BuildRow chooses the picture without knowing the switch, so the kind picture is put in again
    // as in RefreshRows.
    if (listed && GetGameData() && GetGameData()->IsW8() && m_nSmallIcons)
        row.image = GetEntityKindIconIndex(kEntityItem);
    RefreshRecordRow(index, listed, std::move(row));
}

int CDlgItemList::CompareRows(const RecordListRow& a, const RecordListRow& b, int column,
                              int direction) const {
    // Without a model all rows compare equal.
    return m_model ? m_model->Compare(a, b, column, direction) : 0;
}
