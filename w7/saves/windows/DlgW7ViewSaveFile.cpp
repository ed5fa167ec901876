/*
 * Builds and runs the main save viewer window: one character's values on the left, four tabbed
 * pages and the spell tree on the right. LoadSaveFile is the way in for data, whether from the
 * file dialog, the watch timer, the follow timer or an attached game; the session reads, and on a
 * change UpdateAfterRead, SelectCharacter and ShowCharacter refill the controls from the raw
 * character record. ComputeChanges then compares that record with the same character in the
 * previous save and marks what differs. Field offsets come from the layout picked by m_w6, and
 * value fields are found by their control ids. FillCombatInfo must run before FillEquipmentIcons,
 * which reads the bare-hand flags it leaves behind.
 */
#include "w7/saves/windows/DlgW7ViewSaveFile.h"

#include "app/AppObjects.h"
#include "app/DiceValue.h"
#include "app/EntityKinds.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W7Records.h"
#include "app/windows/FileDialogs.h"
#include "browsers/ItemAccessors.h"
#include "browsers/VocabularyTexts.h"
#include "browsers/windows/GameIcons.h"
#include "browsers/windows/ItemImageLists.h"
#include "browsers/windows/SpellTreeCtrl.h"
#include "media/RgbImage.h"
#include "platform/AtomicFile.h"
#include "platform/ByteOrder.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "platform/Registry.h"
#include "platform/windows/Bitmaps.h"
#include "platform/windows/WxMessageBox.h"
#include "resources/StringIds.h"
#include "ui/TextFormatters.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ImageHolder.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w7/media/BitmapHelpers.h"
#include "w7/media/TextDatabase.h"
#include "w7/media/VgaFormats.h"
#include "w7/media/windows/W7PictureSource.h"
#include "w7/programs/W7GameTables.h"
#include "w7/saves/GameAttach.h"
#include "w7/saves/SaveChangeHighlights.h"
#include "w7/saves/SaveCombatInfo.h"
#include "w7/saves/SaveFieldFormat.h"
#include "w7/saves/SaveFormats.h"
#include "w7/saves/windows/DlgW7ViewSaveFileFight.h"
#include "w7/saves/windows/DlgW7ViewSaveFileMap.h"
#include "w7/saves/windows/DlgW7ViewSaveFileWorld.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choicdlg.h>
#include <wx/choice.h>
#include <wx/dataview.h>
#include <wx/dcclient.h>
#include <wx/menu.h>
#include <wx/simplebook.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/utils.h>

#include <filesystem>
#include <fstream>

namespace {

const wchar_t kDialogName[] = L"DlgW7ViewSaveFile";
const wchar_t kSettingsValue[] = L"vsavefiledata";
// OnInitDialog posts this message to the dialog itself and OnAppMessage answers it, so the last
// save is loaded after the initialisation has returned instead of in the middle of it.
constexpr unsigned kWmLoadLastSave = 0x8013;

// The values are part numbers of the string kIdsW7ViewSaveFileLabels, counted from 0, so the order
// here has to follow the order of the parts in the resource. A label inserted in the middle shifts
// the text of the ones after it.
enum Label : int {
    kLabelOpen,
    kLabelExtra,
    kLabelHighlight,
    kLabelLock,
    kLabelLatest,
    kLabelName,
    kLabelRace,
    kLabelClass,
    kLabelSex,
    kLabelHp,
    kLabelStamina,
    kLabelLoad,
    kLabelRank,
    kLabelExperience,
    kLabelToNext,
    kLabelLevel,
    kLabelMaxLevel,
    kLabelLive,
    kLabelAge,
    kLabelKills,
    kLabelRegen,
    kLabelRates,
    kLabelGold,
    kLabelPartyGold,
    kLabelManaRegen,
    kLabelMagic,
    kLabelShowLearned,
    kLabelShowUnknown,
    kLabelSchoolIcons,
    kLabelClassFilter,
};

// Value fields of the panel and the Combat Info page.
enum Field : int {
    // These numbers are window ids. SetValue looks a field up by its id, and ComputeChanges
    // highlights by the ids that ComputeSaveChanges returns, so a number changed here alone would
    // leave its field without a highlight.
    kRace = 1254,
    kClass = 1256,
    kSex = 1255,
    kHp = 1109,
    kHpMax = 1111,
    kStamina = 1153,
    kStaminaMax = 1173,
    kLoad = 1158,
    kCapacity = 1174,
    kGuildStatus = 1160,
    kGuildTotals = 1288,
    kRank = 1168,
    kExperience = 1080,
    kToNext = 1081,
    kLevel = 1154,
    kMaxLevel = 1147,
    kLive = 1150,
    kAge = 1151,
    kKills = 1082,
    kRegen = 1079,
    kHpRate = 1084,
    kStaminaRate = 1085,
    kGold = 1855,
    kPartyGold = 1083,
    kMissChance = 1284,
    kInitiative = 1097,
    kAttackCount = 1118,
    kSwingDie = 1123,
    kPrimaryName = 1279,
    kSecondaryName = 1280,
    kPrimaryAttacks = 1296,
    kSecondaryAttacks = 1297,
    kPrimarySwings = 1124,
    kSecondarySwings = 1125,
    kPrimaryModes = 1273,
    kSecondaryModes = 1274,
    kPrimaryMiss = 1275,
    kSecondaryMiss = 1276,
    kPrimaryInitiative = 1277,
    kSecondaryInitiative = 1278,
    kArmourBase = 1155,
    kArmourShield = 1156,
    kArmourMisc = 1157,
    kArmourFinal = 3221,
    kAntiPenetration0 = 1162, // to 1166
    kPrimaryDice = 1271,
    kSecondaryDice = 1272,
    kPrimarySlays = 1299,
    kSecondarySlays = 1308,
    kPrimarySlaysLabel = 2614,
    kSecondarySlaysLabel = 2615,
};
// The ten negative effect icons and the state icon of the panel.
constexpr int kConditionIconIds[10] = {1261, 1262, 1263, 1264, 1265, 1266, 1267, 1268, 1269, 1293};
constexpr int kStateIcon = 1294;
// The nine equipment icons of the Combat Info page: both hands, then the worn pieces, then the shield.
constexpr int kEquipmentIconIds[9] = {1298, 1306, 1307, 1301, 1302, 1303, 1304, 1305, 1300};
// The background of the equipment icons, which a weapon in both hands fades towards.
constexpr Colour kEquipmentIconBack = MakeColour(100, 120, 160);
// Part numbers of the separate string kIdsNewLabels, counted from 0; they must not be passed to
// Label or CombatLabel, which read other strings.
enum NewLabel { kNewLabelDamage, kNewLabelSlays, kNewLabelConditions, kNewLabelAnimation };
// The frames of each realm's sphere among the realm pictures: first and last.
constexpr int kRealmFrames[6][2] = {{0, 5}, {6, 10}, {11, 14}, {15, 21}, {22, 25}, {26, 28}};
// At 200 ms a step the spheres advance five frames a second; the first realm with its six frames,
// 0 to 5, takes 1.2 seconds for a full turn.
constexpr int kAnimationMilliseconds = 200;
// Entry i shows the byte at L.manaRegen + i. The ids have a gap after 1152 and another after 1167,
// so they are listed instead of being computed from the first one.
constexpr int kManaRegenIds[6] = {1152, 1167, 1169, 1170, 1171, 1172};
// Every value field, emptied when no character is shown.
constexpr int kAllValueFields[] = {
    kRace,
    kClass,
    kSex,
    kHp,
    kHpMax,
    kStamina,
    kStaminaMax,
    kLoad,
    kCapacity,
    kGuildStatus,
    kGuildTotals,
    kRank,
    kExperience,
    kToNext,
    kLevel,
    kMaxLevel,
    kLive,
    kAge,
    kKills,
    kRegen,
    kHpRate,
    kStaminaRate,
    kGold,
    kPartyGold,
    kMissChance,
    kInitiative,
    kAttackCount,
    kSwingDie,
    kPrimaryName,
    kSecondaryName,
    kPrimaryAttacks,
    kSecondaryAttacks,
    kPrimarySwings,
    kSecondarySwings,
    kPrimaryModes,
    kSecondaryModes,
    kPrimaryMiss,
    kSecondaryMiss,
    kPrimaryInitiative,
    kSecondaryInitiative,
    kArmourBase,
    kArmourShield,
    kArmourMisc,
    kArmourFinal,
    kPrimaryDice,
    kSecondaryDice,
    kPrimarySlays,
    kSecondarySlays,
    1162,
    1163,
    1164,
    1165,
    1166,
    1152,
    1167,
    1169,
    1170,
    1171,
    1172,
};

// Returns the n-th part of the viewer's label string; n is one of the Label values above.
std::wstring Label(int n) {
    return LoadResStringPart(kIdsW7ViewSaveFileLabels, n);
}
// Takes bare part numbers of the combat label string: CreateCombatPage uses 0 to 3 for the base
// values, 4 to 7 for the hand rows, 8 to 13 for the armour block and 14 and 15 for the hand
// headings.
std::wstring CombatLabel(int n) {
    return LoadResStringPart(kIdsCombatLabels, n);
}

// An icon with its tip; no picture clears the icon and an empty tip removes the tip.
void SetIconAndTip(CImageHolder* icon, const wxBitmap& picture, const std::wstring& tip) {
    // An invalid bitmap is the agreed sign for "no picture", so callers pass a default wxBitmap()
    // to clear an icon rather than calling another function.
    if (picture.IsOk())
        icon->SetIcon(picture, false);
    else
        icon->ClearImage();
    if (tip.empty())
        icon->UnsetToolTip();
    else
        icon->SetToolTip(tip);
    icon->Refresh();
}

// Reads one byte of a record as a signed number: 0xFF gives -1. The equipment bytes depend on
// this, because a negative value there means that nothing is held or worn.
int S8(const std::uint8_t* p, int at) {
    return std::int8_t(p[at]);
}
std::uint32_t U32(const std::uint8_t* p, int at) {
    return vl::LoadU32(p + at);
}

wxColour ToWx(Colour colour) {
    return wxColour(colour.r, colour.g, colour.b);
}

} // namespace

// ----- The tab row -----

CViewerTabStrip::CViewerTabStrip(wxWindow* parent, int id, const std::vector<std::wstring>& titles)
    : wxControl(parent, id, wxDefaultPosition, wxDefaultSize, wxBORDER_NONE), m_titles(titles) {
    // This background style leaves the whole surface to the paint handler, which avoids an erase
    // before each redraw. OnPaint therefore has to clear the background itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &CViewerTabStrip::OnPaint, this);
    Bind(wxEVT_LEFT_DOWN, &CViewerTabStrip::OnClick, this);
}

// Adds up the same text width plus 20 pixels that GetTabRect uses; the two must change together or
// the last tabs would be cut off. Titles 40 and 60 pixels wide give tabs of 60 and 80 and a strip
// 140 wide.
wxSize CViewerTabStrip::DoGetBestSize() const {
    int width = 0;
    for (const std::wstring& title : m_titles)
        width += GetTextExtent(title).x + 20;
    return wxSize(width, GetCharHeight() + 12);
}

// Walks the titles from the left and sums their widths until the wanted tab is reached, so
// painting and hit testing share one geometry. With titles of 40 and 60 pixels, tab 1 starts at x
// 60 and is 80 wide. An index outside the titles gives an empty rectangle.
wxRect CViewerTabStrip::GetTabRect(int tab) const {
    int x = 0;
    for (int i = 0; i < int(m_titles.size()); ++i) {
        const int width = GetTextExtent(m_titles[std::size_t(i)]).x + 20;
        if (i == tab)
            return wxRect(x, 0, width, GetClientSize().y);
        x += width;
    }
    return {};
}

// Ignores an index out of range and the tab already selected, so onSelect runs only on a real
// change. The strip is repainted before the callback, which in this dialog turns the page of the
// book.
void CViewerTabStrip::SetSelection(int tab) {
    if (tab < 0 || tab >= int(m_titles.size()) || tab == m_selection)
        return;
    m_selection = tab;
    Refresh();
    if (onSelect)
        onSelect(tab);
}

// Bit i of the mask marks tab i. An unchanged mask causes no repaint, which matters because
// ComputeChanges calls this after each refresh, several times a second while a running game keeps
// changing.
void CViewerTabStrip::SetMarks(unsigned marks) {
    if (marks == m_marks)
        return;
    m_marks = marks;
    Refresh();
}

// The tab rectangles lie side by side without overlapping, so at most one of them contains the
// click; a click to the right of the last tab changes nothing.
void CViewerTabStrip::OnClick(wxMouseEvent& event) {
    for (int i = 0; i < int(m_titles.size()); ++i)
        if (GetTabRect(i).Contains(event.GetPosition()))
            SetSelection(i);
}

void CViewerTabStrip::OnPaint(wxPaintEvent&) {
    wxPaintDC dc(this);
    const wxColour face = wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    dc.SetBackground(wxBrush(face));
    dc.Clear();
    dc.SetFont(GetFont());
    const wxColour orange(255, 128, 0);
    for (int i = 0; i < int(m_titles.size()); ++i) {
        wxRect rect = GetTabRect(i);
        const bool selected = i == m_selection;
        // Unselected tabs begin two pixels lower, so the selected one stands out above its
        // neighbours. The bottom edge stays where it was because the height shrinks by the same
        // two pixels.
        if (!selected)
            rect.y += 2, rect.height -= 2;
        dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
        dc.SetBrush(wxBrush(selected ? wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW) : face));
        // The extra pixel of height pushes the lower border just outside the client area, where it
        // is clipped, so a tab looks open towards the page below it.
        dc.DrawRectangle(rect.x, rect.y, rect.width, rect.height + 1);
        const bool marked = (m_marks >> i) & 1;
        dc.SetTextForeground(marked ? orange : wxSystemSettings::GetColour(wxSYS_COLOUR_BTNTEXT));
        const wxSize text = dc.GetTextExtent(m_titles[std::size_t(i)]);
        dc.DrawText(m_titles[std::size_t(i)], rect.x + (rect.width - text.x) / 2,
                    rect.y + (rect.height - text.y) / 2);
        // The selected tab gets an orange line along its bottom besides the orange text, so the
        // mark still stands out on the page being looked at.
        if (marked && selected) {
            dc.SetPen(wxPen(orange, 2));
            dc.DrawLine(rect.x + 2, rect.GetBottom() - 1, rect.GetRight() - 1, rect.GetBottom() - 1);
        }
    }
}

// ----- The viewer -----

CDlgW7ViewSaveFile::CDlgW7ViewSaveFile(wxWindow* parent)
    : CDlgW7ViewSaveFileBase(kIdd, kDialogName, parent), m_pData(GetGameData()), m_pText(GetTextHelper()) {
    // Set before anything else in the body because LoadSettings already depends on it. Without
    // game data the viewer falls back to the W7 layouts and to language 0.
    m_w6 = m_pData && m_pData->IsW6();
    const int language = m_pData ? m_pData->GetGameLanguage() : 0;
    // The session gets two callbacks: one creates an empty save object that fits the loaded game,
    // the other formats a record name in the game's language. The factory can return null, so the
    // question handler is attached only to an object that exists.
    m_session = std::make_unique<saves::SaveViewerSession>(
        [] {
            std::unique_ptr<CW6W7SaveFileBase> save = CreateSaveFileForLoadedGame();
            if (save)
                save->SetAsk(vl::BoxAsk());
            return save;
        },
        [language](const std::string& name) { return FormatRecordName(name, language); });
    m_templateTitle = LoadResString(kIdsW7ViewSaveFileCaption);
    SetTitle(m_templateTitle);
    LoadSettings();
    // The handlers are bound here but no timer runs yet. The animation timer starts from
    // OnInitDialog or its check box, the other two from LoadSaveFile.
    m_watchTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { WatchTick(); });
    m_followTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { FollowTick(); });
    m_animationTimer.Bind(wxEVT_TIMER, [this](wxTimerEvent&) { AnimationTick(); });
}

// The settings are written here and not in OnDestroy, because OnDestroy first folds the world
// viewer's switches into m_settings. Saving before that would lose them.
CDlgW7ViewSaveFile::~CDlgW7ViewSaveFile() {
    m_watchTimer.Stop();
    m_followTimer.Stop();
    m_animationTimer.Stop();
    SaveSettings();
}

// Makes one read-only value field inside a highlight frame and appends it, with its label if there
// is one, to a horizontal sizer. The frame is made for the field's own id, the id by which
// ComputeChanges later marks it. Grid callers pass an empty label and a sizer of their own, since
// label and field must then be separate cells.
wxTextCtrl* CDlgW7ViewSaveFile::AddValue(wxWindow* parent, wxSizer* sizer, int id, const std::wstring& label,
                                         int width) {
    if (!label.empty())
        sizer->Add(new wxStaticText(parent, wxID_ANY, label), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    CHighlightFrame* frame = MakeFrame(parent, id);
    auto* edit = new wxTextCtrl(frame, id, L"", wxDefaultPosition, wxSize(width, -1), wxTE_READONLY);
    frame->SetChild(edit);
    sizer->Add(frame, 0, wxALIGN_CENTER_VERTICAL);
    return edit;
}

// A missing window or one that is not a text control is skipped through the failed cast.
// ChangeValue, unlike SetValue of wxTextCtrl, sends no text event, so a refresh triggers no
// handlers.
void CDlgW7ViewSaveFile::SetValue(int id, const std::wstring& text) {
    // Only a changed text is written, so a refresh does not redraw unchanged fields.
    if (auto* edit = dynamic_cast<wxTextCtrl*>(FindWindow(id)))
        if (edit->GetValue().ToStdWstring() != text)
            edit->ChangeValue(text);
}

// Builds the left half of the window: identity and portrait, attributes and resistances, points,
// conditions, guild line, number grid, the four skill lists and the mana row. Here only empty
// controls are made; OnInitDialog gives the lists their columns and row names, and ShowCharacter
// fills in values.
wxWindow* CDlgW7ViewSaveFile::CreatePanel(wxWindow* parent) {
    auto* panel = new wxPanel(parent);
    auto* column = new wxBoxSizer(wxVERTICAL);
    // Each call opens a new line in the column and returns its sizer, so the order of the calls is
    // the order of the lines on the panel.
    auto row = [&]() {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        column->Add(sizer, 0, wxBOTTOM, 3);
        return sizer;
    };
    wxBoxSizer* identity = row();
    AddValue(panel, identity, kRace, Label(kLabelRace), 90);
    identity->AddSpacer(6);
    AddValue(panel, identity, kClass, Label(kLabelClass), 90);
    identity->AddSpacer(6);
    AddValue(panel, identity, kSex, Label(kLabelSex), 60);
    identity->AddStretchSpacer();
    CHighlightFrame* portraitFrame = MakeFrame(panel, kIdcPortrait);
    m_pPortrait =
        new CImageHolder(portraitFrame, kIdcPortrait, wxDefaultPosition, wxSize(64, 64), false, false);
    m_pPortrait->SetBackColor(0x808080);
    portraitFrame->SetChild(m_pPortrait);
    identity->Add(portraitFrame, 0, wxLEFT, 6);

    auto* lists = new wxBoxSizer(wxHORIZONTAL);
    CHighlightFrame* attributesFrame = MakeFrame(panel, kIdcAttributes);
    m_pAttributes = new CExtListCtrl(attributesFrame, kIdcAttributes, true, false);
    m_pAttributes->SetMinSize(wxSize(150, 150));
    attributesFrame->SetChild(m_pAttributes);
    lists->Add(attributesFrame, 1, wxEXPAND | wxRIGHT, 4);
    CHighlightFrame* resistancesFrame = MakeFrame(panel, kIdcResistances);
    m_pResistances = new CExtListCtrl(resistancesFrame, kIdcResistances, true);
    m_pResistances->SetMinSize(wxSize(190, 150));
    resistancesFrame->SetChild(m_pResistances);
    lists->Add(resistancesFrame, 1, wxEXPAND);
    column->Add(lists, 1, wxEXPAND | wxBOTTOM, 3);

    wxBoxSizer* points = row();
    AddValue(panel, points, kHp, Label(kLabelHp), 45);
    AddValue(panel, points, kHpMax, L"/", 45);
    points->AddSpacer(6);
    AddValue(panel, points, kStamina, Label(kLabelStamina), 45);
    AddValue(panel, points, kStaminaMax, L"/", 45);
    points->AddSpacer(6);
    AddValue(panel, points, kLoad, Label(kLabelLoad), 45);
    AddValue(panel, points, kCapacity, L"/", 45);

    wxBoxSizer* conditions = row();
    conditions->Add(new wxStaticText(panel, wxID_ANY, LoadResStringPart(kIdsNewLabels, kNewLabelConditions)),
                    0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    // Creates a 20 by 20 icon in its own frame and appends it to the conditions line. The ten
    // effect icons and the state icon share it, which puts the state icon at the end of the same
    // line.
    auto icon = [&](int id) {
        CHighlightFrame* frame = MakeFrame(panel, id);
        auto* holder = new CImageHolder(frame, id, wxDefaultPosition, wxSize(20, 20), false, false);
        holder->SetBackColor(0x808080);
        frame->SetChild(holder);
        conditions->Add(frame, 0, wxRIGHT, 1);
        return holder;
    };
    for (std::size_t i = 0; i < 10; ++i)
        m_pConditionIcons[i] = icon(kConditionIconIds[i]);
    conditions->AddSpacer(8);
    m_pStateIcon = icon(kStateIcon);

    wxBoxSizer* guild = row();
    AddValue(panel, guild, kGuildStatus, L"", 150);
    guild->AddSpacer(6);
    AddValue(panel, guild, kGuildTotals, L"", 150);

    auto* grid = new wxFlexGridSizer(4, 3, 6);
    // Adds two grid cells, the label and a sizer holding the field. The grid has four columns, so
    // two calls make one row; an odd number of cells anywhere would move all later labels under
    // the wrong column.
    auto cell = [&](int id, int label, int width) {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        AddValue(panel, sizer, id, L"", width);
        grid->Add(new wxStaticText(panel, wxID_ANY, Label(label)), 0, wxALIGN_CENTER_VERTICAL);
        grid->Add(sizer);
    };
    cell(kRank, kLabelRank, 120);
    cell(kLevel, kLabelLevel, 50);
    cell(kExperience, kLabelExperience, 100);
    cell(kMaxLevel, kLabelMaxLevel, 50);
    cell(kToNext, kLabelToNext, 100);
    cell(kLive, kLabelLive, 50);
    cell(kKills, kLabelKills, 100);
    cell(kAge, kLabelAge, 50);
    cell(kGold, kLabelGold, 100);
    cell(kRegen, kLabelRegen, 50);
    cell(kPartyGold, kLabelPartyGold, 100);
    // The two recovery rates share a single grid cell under one label, hence the sizer of their
    // own instead of a call to cell.
    auto* rates = new wxBoxSizer(wxHORIZONTAL);
    AddValue(panel, rates, kHpRate, L"", 35);
    AddValue(panel, rates, kStaminaRate, L"", 35);
    grid->Add(new wxStaticText(panel, wxID_ANY, Label(kLabelRates)), 0, wxALIGN_CENTER_VERTICAL);
    grid->Add(rates);
    column->Add(grid, 0, wxBOTTOM, 3);

    auto* skills = new wxBoxSizer(wxHORIZONTAL);
    // The list for skill group g gets the id kIdcSkills0 + g, so the four ids must stay
    // consecutive. Its rows come later from entry g of GetSkillGroupRanges.
    for (int g = 0; g < 4; ++g) {
        CHighlightFrame* frame = MakeFrame(panel, kIdcSkills0 + g);
        m_pSkills[std::size_t(g)] = new CExtListCtrl(frame, kIdcSkills0 + g, true, false);
        m_pSkills[std::size_t(g)]->SetMinSize(wxSize(120, 120));
        frame->SetChild(m_pSkills[std::size_t(g)]);
        skills->Add(frame, 1, wxEXPAND | wxRIGHT, 2);
    }
    column->Add(skills, 1, wxEXPAND | wxBOTTOM, 3);

    wxBoxSizer* mana = row();
    mana->Add(new wxStaticText(panel, wxID_ANY, Label(kLabelManaRegen)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
              4);
    for (int id : kManaRegenIds)
        AddValue(panel, mana, id, L"", 35);
    panel->SetSizer(column);
    return panel;
}

// Builds the Combat Info page as three blocks from top to bottom: base values, a table with a
// column for each hand, and the armour values with the icons of the worn pieces under them. The
// fields stay empty until FillCombatInfo and FillEquipmentIcons run.
wxWindow* CDlgW7ViewSaveFile::CreateCombatPage(wxWindow* parent) {
    auto* page = new wxPanel(parent);
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* base = new wxFlexGridSizer(4, 3, 6);
    auto pair = [&](wxFlexGridSizer* grid, int label, int id, int width) {
        grid->Add(new wxStaticText(page, wxID_ANY, CombatLabel(label)), 0, wxALIGN_CENTER_VERTICAL);
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        AddValue(page, sizer, id, L"", width);
        grid->Add(sizer);
    };
    pair(base, 0, kMissChance, 45);
    pair(base, 1, kInitiative, 45);
    pair(base, 2, kAttackCount, 45);
    pair(base, 3, kSwingDie, 45);
    column->Add(base, 0, wxBOTTOM, 8);

    // Three columns: row label, first hand, second hand. The sizer fills its cells from left to
    // right, so a row without a label still adds an empty text as a placeholder.
    auto* hands = new wxFlexGridSizer(3, 3, 6);
    hands->Add(new wxStaticText(page, wxID_ANY, L""));
    hands->Add(new wxStaticText(page, wxID_ANY, CombatLabel(14)));
    hands->Add(new wxStaticText(page, wxID_ANY, CombatLabel(15)));
    // A negative label gives an empty first cell, as for the weapon names and the attack modes,
    // which explain themselves; the number is never passed on to CombatLabel then.
    auto handRow = [&](int label, int primary, int secondary, int width) {
        hands->Add(new wxStaticText(page, wxID_ANY, label < 0 ? std::wstring() : CombatLabel(label)), 0,
                   wxALIGN_CENTER_VERTICAL);
        for (int id : {primary, secondary}) {
            auto* sizer = new wxBoxSizer(wxHORIZONTAL);
            AddValue(page, sizer, id, L"", width);
            hands->Add(sizer);
        }
    };
    // Takes the position in kEquipmentIconIds, not a window id. The same position is the index in
    // m_pEquipmentIcons and the argument of OpenEquipmentIcon, and the click handler copies it
    // because it runs long after this function has returned.
    auto equipmentIcon = [&](int icon) {
        CHighlightFrame* frame = MakeFrame(page, kEquipmentIconIds[icon]);
        auto* holder =
            new CImageHolder(frame, kEquipmentIconIds[icon], wxDefaultPosition, wxSize(36, 36), false, false);
        holder->SetBackColor(MakeColorRef(kEquipmentIconBack.r, kEquipmentIconBack.g, kEquipmentIconBack.b));
        holder->Bind(wxEVT_LEFT_DOWN, [this, icon](wxMouseEvent&) { OpenEquipmentIcon(icon); });
        frame->SetChild(holder);
        m_pEquipmentIcons[std::size_t(icon)] = holder;
        return frame;
    };
    hands->Add(new wxStaticText(page, wxID_ANY, L""));
    hands->Add(equipmentIcon(0));
    hands->Add(equipmentIcon(1));
    handRow(-1, kPrimaryName, kSecondaryName, 170);
    handRow(-1, kPrimaryModes, kSecondaryModes, 170);
    handRow(4, kPrimaryAttacks, kSecondaryAttacks, 45);
    handRow(5, kPrimarySwings, kSecondarySwings, 45);
    handRow(6, kPrimaryMiss, kSecondaryMiss, 45);
    handRow(7, kPrimaryInitiative, kSecondaryInitiative, 45);
    // Same layout as handRow, but the label comes from kIdsNewLabels and can carry an id of its
    // own. The slays row needs that id because OnInitDialog hides its label together with its
    // fields in W6.
    auto newRow = [&](int label, int labelId, int primary, int secondary, int width) {
        hands->Add(new wxStaticText(page, labelId, LoadResStringPart(kIdsNewLabels, label)), 0,
                   wxALIGN_CENTER_VERTICAL);
        for (int id : {primary, secondary}) {
            auto* sizer = new wxBoxSizer(wxHORIZONTAL);
            AddValue(page, sizer, id, L"", width);
            hands->Add(sizer);
        }
    };
    newRow(kNewLabelDamage, wxID_ANY, kPrimaryDice, kSecondaryDice, 120);
    newRow(kNewLabelSlays, kPrimarySlaysLabel, kPrimarySlays, kSecondarySlays, 120);
    column->Add(hands, 0, wxBOTTOM, 8);

    // Five columns: a heading and then the four armour values, whose order in the loop below must
    // match the labels 9 to 12.
    auto* armour = new wxFlexGridSizer(5, 3, 6);
    armour->Add(new wxStaticText(page, wxID_ANY, CombatLabel(8)));
    for (int label = 9; label <= 12; ++label)
        armour->Add(new wxStaticText(page, wxID_ANY, CombatLabel(label)));
    armour->Add(new wxStaticText(page, wxID_ANY, L""));
    for (int id : {kArmourBase, kArmourShield, kArmourMisc, kArmourFinal}) {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        AddValue(page, sizer, id, L"", 50);
        armour->Add(sizer);
    }
    // The shield under "Shield", the piece of icon 2 under "Misc".
    armour->Add(new wxStaticText(page, wxID_ANY, L""));
    // The second empty cell fills the column of the base value, so that the next two icons land in
    // columns three and four. The row ends there, one cell short, as the final value has no icon.
    armour->Add(new wxStaticText(page, wxID_ANY, L""));
    armour->Add(equipmentIcon(8));
    armour->Add(equipmentIcon(2));
    column->Add(armour, 0, wxBOTTOM, 8);
    column->Add(new wxStaticText(page, wxID_ANY, CombatLabel(13)), 0, wxBOTTOM, 2);
    auto* anti = new wxBoxSizer(wxHORIZONTAL);
    for (int i = 0; i < 5; ++i)
        AddValue(page, anti, kAntiPenetration0 + i, L"", 50);
    column->Add(anti);
    // The worn pieces under their anti-penetration columns.
    auto* worn = new wxBoxSizer(wxHORIZONTAL);
    // Icons 3 to 7 follow the order of the five anti-penetration fields above them, so a value and
    // the piece in its column belong together.
    for (int icon = 3; icon <= 7; ++icon)
        worn->Add(equipmentIcon(icon), 0, wxRIGHT, 14);
    column->Add(worn, 0, wxTOP, 2);
    page->SetSizer(column);
    return page;
}

// Builds two framed lists, worn and carried things above, the backpack below. The upper list has
// two extra columns for equipped and cursed, so quantity and weight are columns 3 and 4 there but
// 1 and 2 in the backpack; FillInventory relies on these positions.
wxWindow* CDlgW7ViewSaveFile::CreateInventoryPage(wxWindow* parent) {
    auto* page = new wxPanel(parent);
    auto* column = new wxBoxSizer(wxVERTICAL);
    for (int id : {int(kIdcCarried), int(kIdcBackpack)}) {
        CHighlightFrame* frame = MakeFrame(page, id);
        auto* list = new CExtListCtrl(frame, id, true);
        list->SetMinSize(wxSize(380, 150));
        frame->SetChild(list);
        column->Add(frame, 1, wxEXPAND | wxBOTTOM, 4);
        (id == kIdcCarried ? m_pCarried : m_pBackpack) = list;
    }
    const std::wstring name = LoadResString(kIdsName), quantity = LoadResString(kIdsQuantity),
                       weight = LoadResString(kIdsSaveFileWeight);
    m_pCarried->InsertColumn(0, name);
    m_pCarried->InsertColumn(1, LoadResString(kIdsEquip));
    m_pCarried->InsertColumn(2, LoadResString(kIdsCurse));
    m_pCarried->InsertColumn(3, quantity, wxALIGN_RIGHT);
    m_pCarried->InsertColumn(4, weight, wxALIGN_RIGHT);
    // Both lists share one handler. It passes on the list's id, from which OpenInventoryRow tells
    // them apart, and the selected row, which may be -1 and is checked there.
    for (CExtListCtrl* list : {m_pCarried, m_pBackpack})
        list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this, list](wxDataViewEvent&) {
            OpenInventoryRow(list->GetId(), list->GetFirstSelectedItem());
        });
    m_pBackpack->InsertColumn(0, name);
    m_pBackpack->InsertColumn(1, quantity, wxALIGN_RIGHT);
    m_pBackpack->InsertColumn(2, weight, wxALIGN_RIGHT);
    page->SetSizer(column);
    return page;
}

// Creates the list with a name and a value column only. OnInitDialog adds the rows once from the
// scenario, and FillAttitudes then rewrites just the second column for each character.
wxWindow* CDlgW7ViewSaveFile::CreateAttitudesPage(wxWindow* parent) {
    auto* page = new wxPanel(parent);
    auto* column = new wxBoxSizer(wxVERTICAL);
    CHighlightFrame* frame = MakeFrame(page, kIdcAttitudes);
    m_pAttitudes = new CExtListCtrl(frame, kIdcAttitudes, true);
    m_pAttitudes->SetMinSize(wxSize(380, 300));
    frame->SetChild(m_pAttitudes);
    column->Add(frame, 1, wxEXPAND);
    m_pAttitudes->InsertColumn(0, GetEntityKindName(kEntityNpc, false), wxALIGN_LEFT, 280);
    m_pAttitudes->InsertColumn(1, LoadResString(kIdsAttitude), wxALIGN_RIGHT, 90);
    page->SetSizer(column);
    return page;
}

wxWindow* CDlgW7ViewSaveFile::CreateMulticlassPage(wxWindow* parent) {
    auto* page = new wxPanel(parent);
    auto* column = new wxBoxSizer(wxVERTICAL);
    m_pMulticlass = new CExtListCtrl(page, kIdcMulticlass, true);
    m_pMulticlass->SetMinSize(wxSize(380, 260));
    column->Add(m_pMulticlass, 1, wxEXPAND | wxBOTTOM, 4);
    m_pMulticlass->InsertColumn(0, LoadResString(kIdsClass));
    // Attribute a goes into column a + 1 because column 0 holds the class name; FillMulticlass
    // writes its cells with the same shift. The heading is cut to the first three letters to keep
    // the columns narrow.
    for (int a = 0; a < saves::kMulticlassAttributes; ++a)
        m_pMulticlass->InsertColumn(a + 1, m_pText ? m_pText->GetAttributeName(a).substr(0, 3) : L"",
                                    wxALIGN_CENTER);
    // The three legend texts are consecutive string resources starting at kIdsLegend, and each is
    // shown in the colour it explains, so the order of both arrays has to follow the resource.
    const Colour legend[3] = {kDiffersBlue, MakeColour(0, 156, 0), MakeColour(0, 0, 0)};
    const int legendIds[3] = {3203, 3201, 3202};
    for (int i = 0; i < 3; ++i) {
        auto* text = new wxStaticText(page, legendIds[i], LoadResString(kIdsLegend + unsigned(i)));
        text->SetForegroundColour(ToWx(legend[i]));
        text->Wrap(380);
        column->Add(text, 0, wxBOTTOM, 2);
    }
    page->SetSizer(column);
    return page;
}

// The spell tree and its check boxes are children of the dialog and not of a book page, so they
// stay in view whichever tab is chosen.
wxSizer* CDlgW7ViewSaveFile::CreateMagicPart() {
    auto* column = new wxBoxSizer(wxVERTICAL);
    auto* title = new wxBoxSizer(wxHORIZONTAL);
    title->Add(new wxStaticText(this, wxID_ANY, Label(kLabelMagic)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    title->Add(new wxStaticText(this, kIdcSpellCount, L""), 0, wxALIGN_CENTER_VERTICAL);
    column->Add(title, 0, wxBOTTOM, 2);
    auto* row = new wxBoxSizer(wxHORIZONTAL);
    // The tree needs the text helper by reference, so without one it is never created and m_pMagic
    // stays unset. This is why its users test the pointer first.
    if (m_pText) {
        CHighlightFrame* frame = MakeFrame(this, kIdcMagic);
        m_pMagic = new CSpellTreeCtrl(frame, kIdcMagic, *m_pText);
        m_pMagic->SetMinSize(wxSize(250, 150));
        frame->SetChild(m_pMagic);
        row->Add(frame, 1, wxEXPAND | wxRIGHT, 6);
    }
    auto* options = new wxBoxSizer(wxVERTICAL);
    const std::pair<int, int> boxes[] = {{kIdcShowLearned, kLabelShowLearned},
                                         {kIdcShowUnknown, kLabelShowUnknown},
                                         {kIdcSchoolIcons, kLabelSchoolIcons},
                                         {kIdcClassFilter, kLabelClassFilter}};
    for (auto [id, label] : boxes)
        options->Add(new wxCheckBox(this, id, Label(label)), 0, wxBOTTOM, 3);
    options->Add(new wxCheckBox(this, kIdcAnimation, LoadResStringPart(kIdsNewLabels, kNewLabelAnimation)), 0,
                 wxBOTTOM, 3);
    row->Add(options);
    column->Add(row, 1, wxEXPAND);
    return column;
}

// Draws the portrait for a character record, or clears it when the record is null or the picture
// cannot be built.
void CDlgW7ViewSaveFile::ShowPortrait(const std::uint8_t* c) {
    if (!m_pPortrait || !m_pData)
        return;
    // The portrait files are read on first use and kept, since ShowCharacter runs again on each
    // refresh. A file that cannot be found leaves its buffer empty and is not looked for again
    // while the dialog lives.
    if (!m_portraitFiles) {
        m_portraitFiles = std::make_unique<SavePortraitFiles>();
        const std::filesystem::path folder = vl::WidePath(m_pData->GetGamePath());
        auto read = [&folder](const wchar_t* name, std::vector<std::uint8_t>& bytes) {
            std::filesystem::path path;
            if (vl::ResolveGamePath(folder, name, path))
                vl::ReadWholeFile(path, bytes);
        };
        if (m_w6) {
            const wchar_t* names[3] = {L"wport1.ega", L"wport2.ega", L"wport3.ega"};
            for (int i = 0; i < 3; ++i)
                read(names[i], m_portraitFiles->w6Files[i]);
        } else {
            read(L"vcport0.vga", m_portraitFiles->w7Header);
            read(L"portdata.vga", m_portraitFiles->w7Portraits);
        }
    }
    RgbImage image;
    const std::size_t size = m_session->Current().CharacterSize();
    // The portrait is drawn twice its size: at four times the panel would not fit a 768-pixel screen.
    if (c && CreateSavePortraitBitmap({c, size}, m_w6, 2, *m_portraitFiles,
                                      CW7PictureSource(*m_pData).GetPalette(), image))
        m_pPortrait->SetBitmap(RgbImageToBitmap(image), true);
    else
        m_pPortrait->ClearImage();
}

// Refills the tree from the spell tables of the game and the character's record, with the four
// check boxes turned into display flags. The boxes are read directly, so a box must have its new
// state before this is called. A null record gives an empty spell count.
void CDlgW7ViewSaveFile::FillMagicTree(const std::uint8_t* c) {
    if (!m_pMagic || !m_pData)
        return;
    W7SpellSource source;
    source.game = m_pData->GetGameKind();
    source.spellCount = m_pData->GetSpellCount();
    // Without game tables both callbacks stay unset in the source. The table pointer is captured
    // by value, so the callbacks do not refer to a local that goes away.
    if (W7GameTables* tables = m_pData->GetGameTables()) {
        source.entry = [tables](int spell) { return tables->GetSpellEntry(spell); };
        source.classDigit = [tables](int characterClass, int skill) {
            return tables->GetClassTableDigit(characterClass, skill);
        };
    }
    int flags = 0;
    if (IsDlgButtonChecked(this, kIdcShowLearned))
        flags |= kSpellTreeKnown;
    if (IsDlgButtonChecked(this, kIdcShowUnknown))
        flags |= kSpellTreeUnknown;
    if (IsDlgButtonChecked(this, kIdcSchoolIcons))
        flags |= kSpellTreeCasterMarks;
    if (IsDlgButtonChecked(this, kIdcClassFilter))
        flags |= kSpellTreeClassOnly;
    const SpellTreeCharacter character{c, c ? std::size_t(m_session->Current().CharacterSize()) : 0};
    // The value returned by the filling is what the title shows in brackets, for instance "(12)".
    const int count = m_pMagic->FillSpellRealmTree(source, character, 0, flags, -1, false);
    // New realm nodes: every sphere starts again at its first frame.
    for (std::size_t r = 0; r < 6; ++r)
        m_realmFrames[r] = kRealmFrames[r][0];
    SetDlgItemTextStr(this, kIdcSpellCount, c ? vl::FormatW(L"(%i)", count) : std::wstring());
}

// Lays out the whole window: the button row on top, the character panel on the left, tabs, book
// and spell part on the right. Handlers that need a particular control are bound once the controls
// exist.
void CDlgW7ViewSaveFile::CreateControls() {
    auto* top = new wxBoxSizer(wxHORIZONTAL);
    top->Add(new wxButton(this, kIdcOpen, Label(kLabelOpen)), 0, wxRIGHT, 4);
    auto* reload = new wxButton(this, kIdcReload, L"\u21BB", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    reload->SetToolTip(LoadResString(kIdsReloadTip));
    auto* previous =
        new wxButton(this, kIdcPrevious, L"\u21C4", wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
    previous->SetToolTip(LoadResString(kIdsPreviousTip));
    top->Add(reload, 0, wxRIGHT, 2);
    top->Add(previous, 0, wxRIGHT, 8);
    top->Add(new wxStaticText(this, wxID_ANY, Label(kLabelName)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 3);
    m_pNames = new wxChoice(this, kIdcNames, wxDefaultPosition, wxSize(160, -1));
    top->Add(m_pNames, 0, wxRIGHT, 8);
    top->Add(new wxCheckBox(this, kIdcHighlight, Label(kLabelHighlight)), 0,
             wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    top->Add(new wxCheckBox(this, kIdcLock, Label(kLabelLock)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    top->Add(new wxCheckBox(this, kIdcLatestType, Label(kLabelLatest)), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
             6);
    top->AddStretchSpacer();
    top->Add(new wxButton(this, kIdcExtra, Label(kLabelExtra)));

    std::vector<std::wstring> titles;
    LoadResStringList(kIdsW7ViewSaveFileTabs, titles);
    auto* right = new wxBoxSizer(wxVERTICAL);
    m_tabs = new CViewerTabStrip(this, kIdcTabs, titles);
    right->Add(m_tabs, 0, wxEXPAND);
    m_book = new wxSimplebook(this, wxID_ANY);
    // The order of the pages must match both the tab titles in the resource and the page bits used
    // in ComputeChanges: Combat Info is tab 0 and bit 1, Inventory tab 1 and bit 2, the NPC
    // attitudes tab 2 and bit 4.
    m_book->AddPage(CreateCombatPage(m_book), L"");
    m_book->AddPage(CreateInventoryPage(m_book), L"");
    m_book->AddPage(CreateAttitudesPage(m_book), L"");
    m_book->AddPage(CreateMulticlassPage(m_book), L"");
    right->Add(m_book, 1, wxEXPAND | wxTOP, 4);
    right->Add(CreateMagicPart(), 0, wxEXPAND | wxTOP, 6);
    m_tabs->onSelect = [this](int tab) { m_book->SetSelection(std::size_t(tab)); };

    auto* body = new wxBoxSizer(wxHORIZONTAL);
    body->Add(CreatePanel(this), 1, wxEXPAND | wxRIGHT, 8);
    body->Add(right, 1, wxEXPAND);

    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(top, 0, wxEXPAND | wxALL, 6);
    sizer->Add(body, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
    SetSizer(sizer);

    // The character hook gets a key before the focused control does, so F3, F5 and F6 work while a
    // list or a text field has the focus.
    Bind(wxEVT_CHAR_HOOK, &CDlgW7ViewSaveFile::OnKey, this);
    // The client data of an entry is the character's index in the save, which need not equal the
    // position in the list. No selection is turned into -1, which clears the display.
    m_pNames->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
        const int entry = m_pNames->GetSelection();
        SelectCharacter(
            entry < 0 ? -1 : int(reinterpret_cast<std::intptr_t>(m_pNames->GetClientData(unsigned(entry)))));
    });
}

// Brings the check boxes in line with the stored settings, hides what the loaded game does not
// have, and gives the lists the rows that stay the same for all characters. The list pointers are
// used without a test below, so the controls must exist by the time the base call returns.
bool CDlgW7ViewSaveFile::OnInitDialog() {
    CDlgW7ViewSaveFileBase::OnInitDialog();
    // The highlight is stored as an "off" bit, so settings of 0 mean that highlighting is on.
    CheckDlgButton(this, kIdcHighlight, !(m_settings & kSettingHighlightOff));
    CheckDlgButton(this, kIdcLatestType, m_settings & kSettingLatestType);
    // The four bits here and the table in OnCommand describe the same boxes: 0x02, 0x04, 0x10 and
    // 0x20. Changing one place alone would restore a different box from the one the user ticked.
    CheckDlgButton(this, kIdcShowLearned, m_settings & 0x02);
    CheckDlgButton(this, kIdcShowUnknown, m_settings & 0x04);
    CheckDlgButton(this, kIdcSchoolIcons, m_settings & 0x10);
    CheckDlgButton(this, kIdcClassFilter, m_settings & 0x20);
    // W6 has no sphere pictures to animate.
    if (m_w6)
        m_settings &= ~kSettingAnimation;
    ShowDlgItem(this, kIdcAnimation, !m_w6);
    CheckDlgButton(this, kIdcAnimation, m_settings & kSettingAnimation);
    if (m_settings & kSettingAnimation)
        m_animationTimer.Start(kAnimationMilliseconds);
    // The lock box starts hidden and both file buttons start disabled because nothing has been
    // read yet; UpdateButtons sets them from the session after each read.
    ShowDlgItem(this, kIdcLock, false);
    EnableDlgItem(this, kIdcReload, false);
    EnableDlgItem(this, kIdcPrevious, false);
    for (int id : {int(kPrimaryInitiative), int(kSecondaryInitiative), int(kPrimarySlays),
                   int(kSecondarySlays), int(kPrimarySlaysLabel)})
        ShowDlgItem(this, id, !m_w6);
    // Hides the seventh condition icon in W6 together with its frame. The other nine keep their
    // ids, so FillConditions can go through all ten in either game.
    if (m_w6)
        if (CHighlightFrame* frame = GetFrame(kConditionIconIds[6]))
            frame->Hide();

    // The lists' rows: names from the game's vocabulary.
    m_pAttributes->InsertColumn(0, L"");
    m_pAttributes->InsertColumn(1, L"", wxALIGN_RIGHT);
    m_pAttributes->SetBackgroundColour(*wxBLACK);
    // Eight attribute rows in yellow on black. ColourLists puts this same yellow back when a value
    // is unchanged, so the two places must agree.
    for (int a = 0; a < 8; ++a) {
        m_pAttributes->InsertItem(a, m_pText ? m_pText->GetAttributeName(a) : L"");
        m_pAttributes->SetCellColours(a, 0, wxColour(252, 244, 0));
        m_pAttributes->SetCellColours(a, 1, wxColour(252, 244, 0));
    }
    // W7 has the columns name, base and final, W6 only name and final. The final value is
    // therefore column 2 in W7 and column 1 in W6, which fits FillLists, where value k goes into
    // column k + 1.
    m_pResistances->InsertColumn(0, LoadResString(kIdsResistances));
    if (!m_w6)
        m_pResistances->InsertColumn(1, LoadResString(kIdsBase), wxALIGN_RIGHT);
    m_pResistances->InsertColumn(m_w6 ? 1 : 2, LoadResString(kIdsFinal), wxALIGN_RIGHT);
    for (int r = 0; r < 14; ++r)
        m_pResistances->InsertItem(r, m_pText ? m_pText->GetResistanceName(r) : L"");
    const SkillGroupRange* ranges = GetSkillGroupRanges(m_w6);
    const wxColour skillColours[4] = {wxColour(0, 92, 188), wxColour(0, 156, 0), wxColour(96, 0, 0),
                                      wxColour(180, 0, 184)};
    for (int g = 0; g < 4; ++g) {
        CExtListCtrl* list = m_pSkills[std::size_t(g)];
        list->InsertColumn(0, L"");
        list->InsertColumn(1, L"", wxALIGN_RIGHT);
        // Row r of group g stands for skill ranges[g].first + r. FillLists and ColourLists count
        // the same way, so the rows must not be sorted or left out.
        for (int row = 0; row < ranges[g].count; ++row) {
            list->InsertItem(row, m_pText ? m_pText->GetSkillName(ranges[g].first + row) : L"");
            list->SetCellColours(row, 0, skillColours[g]);
            list->SetCellColours(row, 1, skillColours[g]);
        }
    }
    for (CExtListCtrl* list :
         {m_pAttributes, m_pResistances, m_pSkills[0], m_pSkills[1], m_pSkills[2], m_pSkills[3]})
        list->AutoSizeColumns();
    // NPC attitude rows: the scenario's monsters marked as NPCs.
    if (m_pData) {
        const std::size_t size = std::size_t(m_pData->GetRecordSize(W7Table::Monsters));
        for (int m = 0; m < m_pData->GetMonsterCount(); ++m) {
            const std::uint8_t* monster = m_pData->GetMonster(m);
            if (!monster)
                continue;
            const W7RecordRef record(monster, size, m_pData->GetW7Layout());
            // Bit 0 of the flags decides whether a monster gets a row; monsters without a record
            // were skipped just before.
            if (!(record.Get(W7Monster::kFlags) & 1))
                continue;
            const int npc = record.Get(W7Monster::kNpcIncident);
            const std::wstring name =
                FormatRecordName(record.GetText(W7Monster::kNames), m_pData->GetGameLanguage());
            const int row = m_pAttitudes->InsertItem(
                m_pAttitudes->GetItemCount(),
                vl::FormatW(LoadResString(kIdsNpcRow).c_str(), name.c_str(), m, npc));
            // The row remembers the NPC number because rows exist only for some monsters and the
            // row number says nothing about the NPC. FillAttitudes and ColourLists use it as an
            // index into the attitude bytes.
            m_pAttitudes->SetItemData(row, npc);
        }
    }
    // Posted and not called directly, so loading, with the message boxes it may show, begins only
    // after the dialog has finished its initialisation.
    PostAppMessage(this, kWmLoadLastSave);
    return true;
}

// Handles the single message the dialog posts to itself and hands others to the base class. When
// no last save is remembered, the window simply stays empty.
std::intptr_t CDlgW7ViewSaveFile::OnAppMessage(unsigned message, std::uintptr_t wParam,
                                               std::intptr_t lParam) {
    if (message == kWmLoadLastSave) {
        if (m_pData && !m_pData->GetLastSaveGame().empty())
            LoadSaveFile(m_pData->GetLastSaveGame());
        return 1;
    }
    return CDlgW7ViewSaveFileBase::OnAppMessage(message, wParam, lParam);
}

// Stops the timers first so that no tick reaches a window being torn down, then closes the two
// child viewers. The world viewer is asked for its two switches before it is destroyed; the
// destructor stores them later.
void CDlgW7ViewSaveFile::OnDestroy() {
    m_watchTimer.Stop();
    m_followTimer.Stop();
    m_animationTimer.Stop();
    if (m_pFight)
        m_pFight->DestroyWindow();
    m_pFight = nullptr;
    if (m_pWorld) {
        m_settings = m_pWorld->IsHighlightOn() ? (m_settings & ~kSettingWorldHighlightOff)
                                               : (m_settings | kSettingWorldHighlightOff);
        m_settings =
            m_pWorld->IsMiniOn() ? (m_settings | kSettingWorldMini) : (m_settings & ~kSettingWorldMini);
        m_pWorld->DestroyWindow();
    }
    m_pWorld = nullptr;
    CDlgW7ViewSaveFileBase::OnDestroy();
}

// When the value cannot be read, m_settings keeps what it had. Fight and world viewers do not read
// the registry here; the world viewer gets its two bits from m_settings when it is opened.
void CDlgW7ViewSaveFile::LoadSettings() {
    std::uint32_t value = 0;
    if (m_pData && vl::GetRegistry().ReadDword(m_pData->GetProfileKey(), kSettingsValue, value))
        m_settings = value;
    if (m_w6)
        m_settings &= ~0x01u;
}

void CDlgW7ViewSaveFile::SaveSettings() {
    if (m_pData)
        vl::GetRegistry().WriteDword(m_pData->GetProfileKey(), kSettingsValue, m_settings);
}

// F3 opens a file, F5 reads it again and F6 loads the previous one. Other keys are skipped on
// purpose: a hook that swallowed them would take typing and list navigation away from the
// controls.
void CDlgW7ViewSaveFile::OnKey(wxKeyEvent& event) {
    switch (event.GetKeyCode()) {
    case WXK_F3:
        OpenSaveFileDialog();
        return;
    case WXK_F5:
        OnReload();
        return;
    case WXK_F6:
        OnLoadPrevious();
        return;
    default:
        event.Skip();
    }
}

// Serves the buttons, the check boxes and the entries of both popup menus, whose ids are mapped
// from the same command numbers. Ids not listed go to the base class.
bool CDlgW7ViewSaveFile::OnCommand(int id, int code) {
    switch (id) {
    case kIdcOpen:
        ShowOpenMenu();
        return true;
    case kIdcExtra:
        ShowExtraMenu();
        return true;
    case kCmdCombatViewer:
        ShowCombatViewer();
        return true;
    case kCmdWorldViewer:
        ShowWorldViewer();
        return true;
    case kIdcReload:
        OnReload();
        return true;
    case kIdcPrevious:
        OnLoadPrevious();
        return true;
    case kIdcHighlight:
        if (IsDlgButtonChecked(this, kIdcHighlight))
            m_settings &= ~kSettingHighlightOff;
        else
            m_settings |= kSettingHighlightOff;
        // The comparison runs again at once, so the frames, tab marks and list colours follow the
        // box without another read of the save.
        ComputeChanges();
        return true;
    case kIdcLatestType:
        if (IsDlgButtonChecked(this, kIdcLatestType))
            m_settings |= kSettingLatestType;
        else
            m_settings &= ~kSettingLatestType;
        return true;
    // Nothing to do at the click: LoadSaveFile reads the state of the box at the next read and
    // passes it to the session.
    case kIdcLock:
        return true;
    case kIdcAnimation:
        if (IsDlgButtonChecked(this, kIdcAnimation)) {
            m_settings |= kSettingAnimation;
            m_animationTimer.Start(kAnimationMilliseconds);
        } else {
            m_settings &= ~kSettingAnimation;
            m_animationTimer.Stop();
        }
        return true;
    case kIdcShowLearned:
    case kIdcShowUnknown:
    case kIdcSchoolIcons:
    case kIdcClassFilter: {
        const std::pair<int, std::uint32_t> bits[] = {{kIdcShowLearned, 0x02},
                                                      {kIdcShowUnknown, 0x04},
                                                      {kIdcSchoolIcons, 0x10},
                                                      {kIdcClassFilter, 0x20}};
        // All four bits are recomputed whichever box was clicked, so the settings always mirror
        // the boxes. Ticking only the first and the last, for example, leaves 0x02 and 0x20 set,
        // together 0x22.
        for (auto [box, bit] : bits)
            m_settings = IsDlgButtonChecked(this, box) ? (m_settings | bit) : (m_settings & ~bit);
        // The tree is rebuilt only while a character is shown; without one there is no record to
        // list spells from, and the new bits take effect at the next selection.
        if (m_selected >= 0)
            FillMagicTree(m_session->Current().GetCharacter(std::size_t(m_selected)));
        return true;
    }
    case kCmdOpenSave:
        OpenSaveFileDialog();
        return true;
    case kCmdOpenGuild:
        OpenGuildFile();
        return true;
    case kCmdAttach:
        AttachToRunningGame(false);
        return true;
    case kCmdAttachProcess:
        AttachToRunningGame(true);
        return true;
    case vl::kIdcCancel:
        DestroyWindow();
        return true;
    default:
        break;
    }
    return CDlgW7ViewSaveFileBase::OnCommand(id, code);
}

void CDlgW7ViewSaveFile::ShowOpenMenu() {
    std::vector<std::wstring> items;
    LoadResStringList(kIdsOpenMenu, items);
    // Brings the list to exactly four entries, so a resource with fewer parts gives empty captions
    // instead of an index past the end in the loop below.
    items.resize(4);
    wxMenu menu;
    const int commands[4] = {kCmdOpenSave, kCmdOpenGuild, kCmdAttach, kCmdAttachProcess};
    for (int i = 0; i < 4; ++i)
        menu.Append(vl::MenuIdFromCommand(commands[i]), items[std::size_t(i)]);
    // Attaching is offered when the loaded game is not W7 Gold and the current save does not
    // already come from a running game.
    const bool canAttach =
        m_pData && !m_pData->IsW7Gold() && m_session->Current().GetKind() != SaveFileKind::RunningGame;
    menu.Enable(vl::MenuIdFromCommand(kCmdAttach), canAttach);
    menu.Enable(vl::MenuIdFromCommand(kCmdAttachProcess), canAttach);
    // The menu opens at the lower left corner of its button; if the button is not found, it opens
    // at the default position.
    wxWindow* button = FindWindow(kIdcOpen);
    PopupMenu(&menu, button ? button->GetPosition() + wxPoint(0, button->GetSize().y) : wxDefaultPosition);
}

void CDlgW7ViewSaveFile::ShowExtraMenu() {
    std::vector<std::wstring> items;
    LoadResStringList(kIdsExtraMenu, items);
    // Two captions are used below, so the list is brought to that length whatever the resource
    // holds.
    items.resize(2);
    wxMenu menu;
    menu.Append(vl::MenuIdFromCommand(kCmdWorldViewer), items[0]);
    menu.Append(vl::MenuIdFromCommand(kCmdCombatViewer), items[1]);
    // The combat viewer follows fights of W7 in its DOS release only.
    menu.Enable(vl::MenuIdFromCommand(kCmdCombatViewer), m_pData && !m_w6 && !m_pData->IsW7Gold());
    wxWindow* button = FindWindow(kIdcExtra);
    PopupMenu(&menu, button ? button->GetPosition() + wxPoint(0, button->GetSize().y) : wxDefaultPosition);
}

// Creates the fight window at the first call and brings the existing one to the front afterwards.
// If its creation fails the pointer is reset, so the next call tries again.
void CDlgW7ViewSaveFile::ShowCombatViewer() {
    if (!m_pFight) {
        m_pFight = new CDlgW7ViewSaveFileFight(this);
        if (!m_pFight->CreateModeless()) {
            m_pFight = nullptr;
            return;
        }
        // The save objects are handed over once, at creation. Later reads reach the window only
        // through Refresh, which LoadSaveFile calls for as long as m_pFight is set.
        m_pFight->SetSaveFiles(&m_session->Current(), &m_session->Previous());
        m_pFight->Refresh(&m_session->DisplayedBefore());
    }
    m_pFight->Show();
    m_pFight->Raise();
}

void CDlgW7ViewSaveFile::ShowWorldViewer() {
    if (!m_pWorld) {
        // The highlight switch is stored as "off" and the mini switch as "on", hence the negation
        // for the first only. OnDestroy turns them back into bits the same way.
        m_pWorld = new CDlgW7ViewSaveFileWorld(this, !(m_settings & kSettingWorldHighlightOff),
                                               (m_settings & kSettingWorldMini) != 0);
        if (!m_pWorld->CreateModeless()) {
            m_pWorld = nullptr;
            return;
        }
        m_pWorld->SetSaveFiles(&m_session->Current(), &m_session->Previous());
        m_pWorld->Refresh(&m_session->DisplayedBefore());
    }
    m_pWorld->Show();
    m_pWorld->Raise();
}

// Leaves an attached game alone, because the follow timer already reads that again every 200 ms.
void CDlgW7ViewSaveFile::OnReload() {
    if (m_session->Current().GetKind() != SaveFileKind::RunningGame)
        LoadSaveFile(m_session->Current().GetPath());
}

void CDlgW7ViewSaveFile::OnLoadPrevious() {
    const saves::ViewerButtons buttons = m_session->Buttons();
    if (buttons.previous)
        LoadSaveFile(m_session->Previous().GetPath());
}

// The dialog starts in the folder of the current save. The name used for an attached game is no
// real path and has no folder, so then, as with no save at all, the game's own folder is offered.
void CDlgW7ViewSaveFile::OpenSaveFileDialog() {
    std::wstring folder;
    if (!m_session->Current().GetPath().empty() &&
        !CW6W7SaveFileBase::IsAttachFileName(m_session->Current().GetPath()))
        folder = vl::PathText(vl::WidePath(m_session->Current().GetPath()).parent_path());
    else if (m_pData)
        folder = m_pData->GetGamePath();
    const std::wstring path =
        BrowseForFileName(this, L"", LoadResString(kIdsSaveAndGuildFilter), L"", folder, false, true);
    if (!path.empty())
        LoadSaveFile(path);
}

// The guild file has a fixed name in the game folder, with a different extension for W7 Gold. A
// missing file is not checked for here; that is left to the read in LoadSaveFile.
void CDlgW7ViewSaveFile::OpenGuildFile() {
    if (!m_pData)
        return;
    const std::wstring name = m_pData->IsW7Gold() ? L"pcfile.gld" : L"pcfile.dbs";
    LoadSaveFile(vl::PathText(vl::WidePath(m_pData->GetGamePath()) / vl::WidePath(name)));
}

// Searches the running processes first, even when the user asked to name one; the question for a
// process number comes only when the search finds nothing.
void CDlgW7ViewSaveFile::AttachToRunningGame(bool askForProcess) {
    std::vector<saves::GameLocation> games;
    {
        // The inner block ends the hourglass before a dialog or message box comes up.
        wxBusyCursor wait;
        games = m_session->FindRunningGames();
    }
    if (!games.empty())
        AttachToFoundGame(games);
    else if (askForProcess)
        AttachToNamedProcess();
    else
        ShowAttachFailure(LoadResString(kIdsNoEmulatorHolds));
}

void CDlgW7ViewSaveFile::AttachToNamedProcess() {
    // Process numbers from 1 upwards are accepted, so 0 and negative values never reach the checks
    // below.
    std::int32_t value = 0;
    if (!EditNumberInt(this, value, 1, 0x7FFFFFFF, kIdsAskPid))
        return;
    const int pid = value;
    // Nothing of a process that is not the user's own is read, whatever rights the editor has.
    const saves::AttachRefusal refusal = saves::WhyCannotRead(pid);
    // The refusal must be tested before FindGameInProcess, since that call is the one that looks
    // into the process. A process that is gone gets its number in the message, a foreign one gets
    // a fixed text.
    if (refusal.gone || refusal.otherUser) {
        ShowAttachFailure(refusal.gone ? vl::FormatW(LoadResString(kIdsNoSuchProcess).c_str(), pid)
                                       : LoadResString(kIdsOtherUser));
        return;
    }
    std::vector<saves::GameLocation> games;
    {
        wxBusyCursor wait;
        games = m_session->FindGameInProcess(pid);
    }
    if (!games.empty()) {
        AttachToFoundGame(games);
        return;
    }
    std::wstring reason = vl::FormatW(LoadResString(kIdsNoGameInProcess).c_str(), pid);
    // A ptrace scope above 0 is a Linux setting that restricts reading other processes, so it is
    // named as a possible reason besides the plain "no game found" text.
    if (refusal.ptraceScope > 0)
        reason += L"\n\n" + vl::FormatW(LoadResString(kIdsPtraceScope).c_str(), refusal.ptraceScope);
    ShowAttachFailure(reason);
}

// Expects at least one entry, which both callers check, as games[chosen] is read without a test. A
// single game is taken without asking; with several the user picks one, and cancelling leaves the
// current save as it is.
void CDlgW7ViewSaveFile::AttachToFoundGame(const std::vector<saves::GameLocation>& games) {
    std::size_t chosen = 0;
    if (games.size() > 1) {
        wxArrayString choices;
        for (const saves::GameLocation& game : games)
            choices.Add(vl::FormatW(L"%i  %s", game.pid, vl::Utf8ToWide(game.name).c_str()));
        wxSingleChoiceDialog dialog(this, LoadResString(kIdsPickEmulator), GetTitle(), choices);
        if (dialog.ShowModal() != wxID_OK)
            return;
        // A dialog closed with OK but without a selection reports -1, which is raised to 0, the
        // first game in the list.
        chosen = std::size_t(std::max(dialog.GetSelection(), 0));
    }
    if (!m_session->AttachTo(games[chosen])) {
        ShowAttachFailure(L"");
        return;
    }
    // Once the session is attached, the special file name makes LoadSaveFile read from the game's
    // memory, so the display is refreshed along the same path as for a file.
    LoadSaveFile(CW6W7SaveFileBase::kAttachFileName);
}

// Shows the general failure text, followed after a blank line by the reason if there is one.
void CDlgW7ViewSaveFile::ShowAttachFailure(const std::wstring& reason) {
    std::wstring text = LoadResString(kIdsAttachFailed);
    if (!reason.empty())
        text += L"\n\n" + reason;
    vl::ShowMessageBox(text, vl::kMbOk | vl::kMbIconError);
}

// The single path by which data enters the viewer. It stops the timers, lets the session read,
// refills the controls if something changed, starts the right timer again and passes the news to
// the child windows; messages and the offer to convert come last, when the display is already up
// to date.
void CDlgW7ViewSaveFile::LoadSaveFile(const std::wstring& path, saves::ReadOrigin origin) {
    // Both sources are stopped before the read. Otherwise a switch from an attached game to a file
    // would leave the follow timer running, and it would pull the game back in at its next tick.
    m_followTimer.Stop();
    m_watchTimer.Stop();
    m_watch.Stop();
    const bool isAttach = CW6W7SaveFileBase::IsAttachFileName(path);
    const saves::ReadOutcome outcome = m_session->Read(path, IsDlgButtonChecked(this, kIdcLock), origin);
    // An unchanged read leaves the controls alone, so following a game that stands still does not
    // rebuild lists or lose the user's place in them.
    if (outcome.changed)
        UpdateAfterRead(outcome, isAttach);
    // The session decides afresh after each read what to keep an eye on: a file on disk, the
    // running game, or nothing, for which neither timer is started.
    switch (m_session->WhatToStart()) {
    case saves::AfterRead::WatchFile:
        m_watch.Start(m_session->Current().GetPath());
        m_watchTimer.Start(saves::SaveFileWatch::kTickMs);
        break;
    case saves::AfterRead::FollowGame:
        m_followTimer.Start(200);
        break;
    default:
        break;
    }
    UpdateButtons();
    // The child windows are refreshed on each read, changed or not, and are given the state
    // displayed before for their own comparison.
    if (m_pFight)
        m_pFight->Refresh(&m_session->DisplayedBefore());
    if (m_pWorld)
        m_pWorld->Refresh(&m_session->DisplayedBefore());
    if (outcome.message != saves::ViewerMessage::None) {
        std::wstring text = LoadResString(
            outcome.message == saves::ViewerMessage::NotASave ? kIdsNotASave : kIdsAttachFailed);
        // The save object's own explanation is added after a blank line if it has one.
        if (!m_session->Current().GetLastError().empty())
            text += L"\n\n" + m_session->Current().GetLastError();
        vl::ShowMessageBox(text, vl::kMbOk | vl::kMbIconError);
    } else if (outcome.changed && origin == saves::ReadOrigin::User && !isAttach && m_pData) {
        // Only a file the user opened and that was read without a message becomes the last save.
        // Rereads by the watch are left out, and so is the attach name, which would mean nothing
        // at the next start.
        m_pData->SetLastSaveGame(m_session->Current().GetPath());
    }
    if (outcome.offerConversion)
        OfferConversion();
}

// Refills the name list, sets the title and picks a character, preferably the one whose name was
// shown before, since its index can differ in the new data.
void CDlgW7ViewSaveFile::UpdateAfterRead(const saves::ReadOutcome&, bool) {
    FillCharacterCombo();
    const std::wstring title = m_session->Title(m_templateTitle);
    if (GetTitle().ToStdWstring() != title)
        SetTitle(title);
    const int chosen = m_session->ChooseCharacter(m_selectedName);
    // The entry is found by its stored index and not by its position. Selecting it by program
    // sends no choice event, so SelectCharacter is called separately below.
    for (unsigned i = 0; i < m_pNames->GetCount(); ++i)
        if (int(reinterpret_cast<std::intptr_t>(m_pNames->GetClientData(i))) == chosen)
            m_pNames->SetSelection(int(i));
    // Without this reset SelectCharacter would return early when the index is the same as before,
    // and the old values would stay on screen although the record behind them is new.
    m_selected = -1;
    SelectCharacter(chosen);
}

// Compares what the list shows with the session's entries and rebuilds it only on a difference, so
// a list the user has just opened is not emptied by each refresh.
void CDlgW7ViewSaveFile::FillCharacterCombo() {
    std::vector<saves::CharacterEntry> shown;
    for (unsigned i = 0; i < m_pNames->GetCount(); ++i)
        shown.push_back({int(reinterpret_cast<std::intptr_t>(m_pNames->GetClientData(i))),
                         m_pNames->GetString(i).ToStdWstring()});
    if (m_session->EntriesMatch(shown))
        return;
    m_pNames->Clear();
    // The pointer-sized client data carries the character index itself and not an address, so
    // there is nothing to free when the list is cleared.
    for (const saves::CharacterEntry& entry : m_session->CharacterEntries())
        m_pNames->Append(entry.text, reinterpret_cast<void*>(std::intptr_t(entry.index)));
}

// Takes the state of the buttons from the session after each read; reloading additionally needs a
// save that is really loaded.
void CDlgW7ViewSaveFile::UpdateButtons() {
    const saves::ViewerButtons buttons = m_session->Buttons();
    EnableDlgItem(this, kIdcReload, buttons.reload && m_session->Current().IsLoaded());
    EnableDlgItem(this, kIdcPrevious, buttons.previous);
    // The layout is recomputed only when the box appears or disappears, since doing so on each
    // refresh would be wasted work.
    if (IsDlgItemVisible(this, kIdcLock) != buttons.showLock) {
        ShowDlgItem(this, kIdcLock, buttons.showLock);
        Layout();
    }
    EnableDlgItem(this, kIdcLock, buttons.enableLock);
    // The initiative fields of the two hands are enabled only with patch 8 applied to the game;
    // otherwise they are greyed but keep their text.
    const bool patch8 = m_pData && m_pData->IsPatchApplied(8);
    for (int id : {int(kPrimaryInitiative), int(kSecondaryInitiative)})
        EnableDlgItem(this, id, patch8);
}

void CDlgW7ViewSaveFile::OfferConversion() {
    // The third button, Cancel, is the default, so pressing Enter by habit converts nothing. No
    // and Cancel have the same effect here.
    const int answer = vl::ShowMessageBox(LoadResString(kIdsAmiga),
                                          vl::kMbYesNoCancel | vl::kMbIconQuestion | vl::kMbDefButton3);
    if (answer != vl::kIdYes)
        return;
    const std::filesystem::path source = vl::WidePath(m_session->Current().GetPath());
    const std::wstring target = BrowseForFileName(this, L"", LoadResString(kIdsSaveFilter), L"dbs",
                                                  vl::PathText(source.parent_path()), true, false);
    if (target.empty())
        return;
    // The save object refuses the file it was read from and writes atomically; its reason is shown.
    if (!m_session->Current().WriteFile(target)) {
        std::wstring text = vl::FormatW(LoadResString(kIdsWriteFailed).c_str(), target.c_str());
        if (!m_session->Current().GetLastError().empty())
            text += L"\n\n" + m_session->Current().GetLastError();
        vl::ShowMessageBox(text, vl::kMbOk | vl::kMbIconError);
    }
}

// The watch decides at each tick whether the file is due for reading. The origin Watch tells
// LoadSaveFile not to record the path as the user's last save.
void CDlgW7ViewSaveFile::WatchTick() {
    if (m_watch.Tick())
        LoadSaveFile(m_session->Current().GetPath(), saves::ReadOrigin::Watch);
}

void CDlgW7ViewSaveFile::FollowTick() {
    // Reads the attached game again. LoadSaveFile stops the timer at its start and restarts it if
    // the session still wants to follow, so the 200 ms count from the end of a read and reads
    // cannot pile up.
    LoadSaveFile(CW6W7SaveFileBase::kAttachFileName);
}

// Switches the display to a character; a negative index clears it. In both cases the comparison
// runs after the fields are filled, because ColourLists works on the rows that are there by then.
void CDlgW7ViewSaveFile::SelectCharacter(int index) {
    if (index < 0) {
        m_selected = -1;
        ClearCharacter();
        ComputeChanges();
        return;
    }
    if (index == m_selected)
        return;
    m_selected = index;
    // The name is remembered besides the index so that UpdateAfterRead can find the same character
    // after a read that changed the order.
    m_selectedName = m_session->CharacterName(index);
    ShowCharacter();
    ComputeChanges();
}

// Finds the shown character in the previous save by name and not by index, so a party in another
// order is still compared person by person. Null when nothing is selected or when the previous
// save has no such character.
const std::uint8_t* CDlgW7ViewSaveFile::PreviousCharacter() const {
    const std::uint8_t* current = m_session->Current().GetCharacter(std::size_t(std::max(m_selected, 0)));
    if (m_selected < 0 || !current)
        return nullptr;
    return m_session->Previous().FindCharacterByName(current);
}

// Writes the fields that come straight from the record, then calls the Fill functions for the
// lists, pages and pictures. The record pointer belongs to the session's current save and is used
// within this call only.
void CDlgW7ViewSaveFile::ShowCharacter() {
    const CW6W7SaveFileBase& save = m_session->Current();
    const std::uint8_t* c = save.GetCharacter(std::size_t(m_selected));
    if (!c) {
        ClearCharacter();
        return;
    }
    // All offsets below come from this layout, which differs between W6 and W7; a fixed offset
    // would read another field in one of the two games.
    const saves::SaveCharacterLayout& L = saves::CharacterLayout(m_w6);
    SetValue(kPartyGold, FormatIntWithSpaces(std::int32_t(saves::PartyGold(save))));
    if (m_pText) {
        SetValue(kRace, GetSaveRaceName(c, m_w6, *m_pText));
        SetValue(kClass, GetSaveClassName(c, m_w6, *m_pText));
        SetValue(kSex, GetSaveSexName(c, m_w6, *m_pText));
    }
    SetValue(kLevel, FormatSaveLevel(c));
    SetValue(kMaxLevel, FormatSaveMaxPreviousLevel(c, m_w6));
    SetValue(kExperience, FormatSaveExperience(c));
    if (m_pData) {
        CW7ScenarioContainer& scenario = m_pData->GetScenario();
        SetValue(kToNext, FormatSaveExperienceToNextLevel(c, m_w6, [&scenario](int playerClass, int level) {
                     return scenario.GetClassExperience(playerClass, level, 14);
                 }));
    }
    SetValue(kLive, FormatSaveLive(c));
    // The age is stored in days: 7300 gives 20. The division drops the part of a year, so 7299
    // still shows 19.
    SetValue(kAge, vl::FormatW(L"%i", int(U32(c, L.age) / 365)));
    SetValue(kKills, FormatIntWithSpaces(std::int32_t(U32(c, L.kills))));
    SetValue(kGold, FormatIntWithSpaces(std::int32_t(U32(c, L.gold))));
    SetValue(kHpRate, vl::FormatW(L"%i", GetSaveRecovery(c, false)));
    SetValue(kStaminaRate, vl::FormatW(L"%i", GetSaveRecovery(c, true)));
    SetValue(kHp, vl::FormatW(L"%i", GetSaveHitPoints(c, false)));
    SetValue(kHpMax, vl::FormatW(L"%i", GetSaveHitPoints(c, true)));
    SetValue(kStamina, vl::FormatW(L"%i", GetSaveStamina(c, false)));
    SetValue(kStaminaMax, vl::FormatW(L"%i", GetSaveStamina(c, true)));
    SetValue(kLoad, FormatSaveLoad(c, false));
    SetValue(kCapacity, FormatSaveLoad(c, true));
    const int regenValue = GetSaveRegeneration(c);
    // The value is signed. Anything below 1, zero included, is shown in red and positive
    // regeneration in green.
    SetValue(kRegen, FormatSignedByte(std::int8_t(regenValue), false));
    if (auto* edit = FindWindow(kRegen))
        edit->SetForegroundColour(regenValue < 1 ? wxColour(200, 0, 0) : wxColour(0, 120, 0));
    // A load category without a colour of its own gets the null colour, which takes back the
    // colour a more heavily laden character left on the field.
    if (const std::optional<Colour> load = saves::LoadLevelColour(GetSaveLoadCategory(c, m_w6)))
        FindWindow(kLoad)->SetForegroundColour(ToWx(*load));
    else
        FindWindow(kLoad)->SetForegroundColour(wxNullColour);
    for (int i = 0; i < 6; ++i)
        SetValue(kManaRegenIds[i], vl::FormatW(L"%i", int(c[std::size_t(L.manaRegen + i)])));
    // For characters in the guild file the line shows the sum of their attributes and how far it
    // lies above the base of their race.
    if (save.GetKind() == SaveFileKind::GuildFile) {
        SetValue(kGuildStatus, L"");
        int total = 0;
        // Seven attributes enter the sum, while the attribute list on the panel has eight rows;
        // the last one is left out here.
        for (int a = 0; a < 7; ++a)
            total += c[std::size_t(L.attributes + a)];
        int base = 0;
        if (m_pData && m_pData->GetGameTables())
            base = m_pData->GetGameTables()->SumRaceLetterValues(c[std::size_t(L.race)]);
        // A sex byte other than 0 lowers the base by one. With a race sum of 50 the base is then
        // 49, and a total of 60 shows a difference of 11.
        if (c[std::size_t(L.sex)] != 0)
            --base;
        SetValue(kGuildTotals, vl::FormatW(LoadResString(kIdsGuildTotals).c_str(), total, total - base));
    }
    FillLists(c);
    // This has to come before FillEquipmentIcons, which reads m_bareHands as set here for the same
    // character.
    FillCombatInfo(c);
    FillConditions(c);
    FillEquipmentIcons(c);
    FillInventory(c);
    FillAttitudes(c);
    FillMulticlass(c);
    FillMagicTree(c);
    ShowPortrait(c);
}

SaveItemLookup CDlgW7ViewSaveFile::ItemLookup() const {
    return LookUpSaveItem;
}

// Writes values into the rows made by OnInitDialog and leaves column 0 with the names alone. Each
// loop ends at the shorter of formatted rows and list rows, so neither side is read past its end.
void CDlgW7ViewSaveFile::FillLists(const std::uint8_t* c) {
    const SaveListRows attributes = FormatSaveAttributeRows(c, m_w6);
    for (std::size_t r = 0; r < attributes.size() && int(r) < m_pAttributes->GetItemCount(); ++r)
        m_pAttributes->SetItemText(int(r), 1, attributes[r].empty() ? L"" : attributes[r][0]);
    const SaveListRows resistances = FormatSaveResistanceRows(c, m_w6);
    for (std::size_t r = 0; r < resistances.size() && int(r) < m_pResistances->GetItemCount(); ++r)
        for (std::size_t k = 0; k < resistances[r].size(); ++k)
            m_pResistances->SetItemText(int(r), int(k) + 1, resistances[r][k]);
    // Must be the same ranges OnInitDialog used, as row r of a list is matched to skill first + r
    // by position alone.
    const SkillGroupRange* ranges = GetSkillGroupRanges(m_w6);
    for (int g = 0; g < 4; ++g) {
        const SaveListRows rows = FormatSaveSkillRows(c, m_w6, ranges[g].first, ranges[g].count);
        CExtListCtrl* list = m_pSkills[std::size_t(g)];
        for (std::size_t r = 0; r < rows.size() && int(r) < list->GetItemCount(); ++r)
            list->SetItemText(int(r), 1, rows[r].empty() ? L"" : rows[r][0]);
    }
}

// Fills the Combat Info page: base values, one column for each hand from a summary of what the
// hands hold, and the armour values. It also leaves in m_bareHands which hands fight unarmed.
void CDlgW7ViewSaveFile::FillCombatInfo(const std::uint8_t* c) {
    const saves::SaveCharacterLayout& L = saves::CharacterLayout(m_w6);
    SetValue(kMissChance, vl::FormatW(L"%i", S8(c, L.missChance)));
    SetValue(kInitiative, vl::FormatW(L"%i", S8(c, L.initiative)));
    SetValue(kAttackCount, FormatSaveAttackCount(c, m_w6));
    SetValue(kSwingDie, FormatSaveSwingDie(c, m_w6));

    const GameKind game = m_pData ? m_pData->GetGameKind() : GameKind::W7Dos;
    CGameData* data = m_pData;
    SaveHandsContext context;
    // The two callbacks give the summary what it needs to know about an item. A number outside the
    // scenario's items, or no game data at all, counts as group 0 and flags 0.
    context.itemGroup = [data, game](int item) {
        const std::uint8_t* record =
            data && item >= 0 && item < data->GetItemCount() ? data->GetItem(item) : nullptr;
        return record ? GetItemSlotGroup(GetItemType(game, record)) : 0;
    };
    context.itemFlags = [data, game](int item) {
        const std::uint8_t* record =
            data && item >= 0 && item < data->GetItemCount() ? data->GetItem(item) : nullptr;
        return record ? GetItemFlags(game, record) : 0;
    };
    SaveHandsSummary summary;
    GetSaveHandsSummary(c, m_w6, context, summary);
    const SaveItemLookup items = ItemLookup();
    // The equipment byte holds an inventory slot number, and that slot holds the item. A byte of
    // 0xFF reads as -1 and gives an empty name, which is treated as an empty hand below.
    auto handName = [&](int equipmentSlot) {
        const int slot = S8(c, L.equipment + equipmentSlot);
        return slot < 0 ? std::wstring() : FormatInventorySlotName(c, slot, true, m_w6, items);
    };
    // An empty hand fights with the unarmed skill and shows the bare hand; the second hand only when the
    // first is empty too.
    const std::wstring unarmed = m_pText ? m_pText->GetSkillName(GetUnarmedSkill(m_w6)) : std::wstring();
    // Example for two empty hands with attacks from both: both names are empty, both flags become
    // true and both columns show the unarmed skill. With a sword in the first hand and nothing in
    // the second, neither flag is set and the second name stays blank.
    std::wstring primary = handName(0), secondary;
    m_bareHands = {primary.empty(), false};
    if (summary.secondaryAttacks > 0 || summary.secondaryItem >= 0) {
        secondary = handName(1);
        m_bareHands[1] = secondary.empty() && primary.empty();
    }
    SetValue(kPrimaryName, m_bareHands[0] ? unarmed : primary);
    SetValue(kSecondaryName, m_bareHands[1] ? unarmed : secondary);
    auto attacks = [](int count) { return count > 0 ? vl::FormatW(L"%i", count) : std::wstring(); };
    // The swings are a die and not a fixed number: 3 is written "1d3", while a die with one side
    // is written plainly as "1". A hand without attacks shows nothing.
    auto swings = [](int attacksCount, int count) {
        if (attacksCount <= 0)
            return std::wstring();
        return count == 1 ? std::wstring(L"1") : vl::FormatW(L"1d%i", count);
    };
    SetValue(kPrimaryAttacks, attacks(summary.primaryAttacks));
    SetValue(kSecondaryAttacks, attacks(summary.secondaryAttacks));
    SetValue(kPrimarySwings, swings(summary.primaryAttacks, summary.primarySwings));
    SetValue(kSecondarySwings, swings(summary.secondaryAttacks, summary.secondarySwings));
    const CTextHelper* text = m_pText;
    auto modeName = [text](int mode) { return text ? text->GetAttackModeName(mode) : std::wstring(); };
    SetValue(kPrimaryModes, summary.primaryAttacks > 0
                                ? FormatAttackModes(GetSaveHandAttackModes(c, m_w6, 0, summary), modeName)
                                : std::wstring());
    SetValue(kSecondaryModes, summary.secondaryAttacks > 0
                                  ? FormatAttackModes(GetSaveHandAttackModes(c, m_w6, 1, summary), modeName)
                                  : std::wstring());

    // Damage and (W7) the slain monster type of a hand that attacks; the second hand shows none beside a
    // weapon in the first.
    const int primaryHand = L.hands, secondaryHand = L.hands + L.handsSize / 2;
    // False when the second hand attacks but is empty beside a weapon in the first: first item 5,
    // second item -1 hides the dice and the slain type. Two empty hands pass, since the first item
    // is then negative too.
    const bool secondaryShown =
        summary.secondaryAttacks > 0 && !(summary.primaryItem >= 0 && summary.secondaryItem < 0);
    // The damage is read from the hand's own part of the record: the hands block is cut into two
    // equal halves, and handDice is the offset inside a half.
    auto dice = [&](bool shown, int hand) {
        return shown ? FormatDice(DiceValue::FromBytes(c + hand + L.handDice), false) : std::wstring();
    };
    auto slays = [&](bool shown, int hand) {
        return shown && !m_w6 && m_pText ? m_pText->GetMonsterTypeName(c[hand + L.handSlay]) : std::wstring();
    };
    SetValue(kPrimaryDice, dice(summary.primaryAttacks > 0, primaryHand));
    SetValue(kSecondaryDice, dice(secondaryShown, secondaryHand));
    SetValue(kPrimarySlays, slays(summary.primaryAttacks > 0, primaryHand));
    SetValue(kSecondarySlays, slays(secondaryShown, secondaryHand));

    // Patch 19 changes how the values are worked out. ComputeChanges tells the comparison about
    // the same patch, so fields and highlights follow one rule.
    const saves::ArmourClassView armour =
        saves::ComputeArmourClass(c, m_w6, m_pData && m_pData->IsPatchApplied(19));
    const wxColour normal = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const Colour normalColour = MakeColour(normal.Red(), normal.Green(), normal.Blue());
    // Sets the colour each time along with the text, the normal one included, so a tone from the
    // character shown before does not remain.
    auto signedField = [&](int id, int value, saves::ValueTone tone) {
        SetValue(id, FormatSignedByte(std::int8_t(value), true));
        if (wxWindow* field = FindWindow(id))
            field->SetForegroundColour(ToWx(saves::ToneColour(tone, normalColour)));
    };
    signedField(kArmourBase, armour.base, saves::ValueTone::Normal);
    signedField(kArmourShield, armour.shield, armour.shieldTone);
    signedField(kArmourMisc, armour.misc, armour.miscTone);
    signedField(kArmourFinal, armour.final, armour.finalTone);
    for (int i = 0; i < 5; ++i)
        signedField(kAntiPenetration0 + i, armour.antiPenetration[std::size_t(i)],
                    armour.antiPenetrationDiffers[std::size_t(i)] ? saves::ValueTone::Differs
                                                                  : saves::ValueTone::Normal);
}

// Moves each realm's sphere on by one frame. A missing tree or one without realm nodes ends the
// tick early.
void CDlgW7ViewSaveFile::AnimationTick() {
    std::vector<wxTreeItemId> nodes;
    if (!m_pMagic || !m_pMagic->GetSpellRealmNodes(nodes))
        return;
    for (std::size_t r = 0; r < nodes.size() && r < 6; ++r) {
        // A realm without spells listed under it stands still; its frame number is kept as well.
        if (!m_pMagic->ItemHasChildren(nodes[r]))
            continue;
        int& frame = m_realmFrames[r];
        // Wraps inside the realm's own range: the second realm goes 6, 7, 8, 9, 10 and back to 6,
        // because 11 would already be the third realm's first picture.
        frame = frame + 1 > kRealmFrames[r][1] ? kRealmFrames[r][0] : frame + 1;
        // A tree item has separate images for its normal and its selected state, so both are set;
        // otherwise the sphere would stop as soon as its node is selected.
        m_pMagic->SetItemImage(nodes[r], frame);
        m_pMagic->SetItemImage(nodes[r], frame, wxTreeItemIcon_Selected);
    }
}

// The tip decides whether a condition is present: an empty one clears the icon, so picture and
// text cannot contradict each other. The state icon follows the same rule.
void CDlgW7ViewSaveFile::FillConditions(const std::uint8_t* c) {
    for (int i = 0; i < 10; ++i) {
        CImageHolder* icon = m_pConditionIcons[std::size_t(i)];
        const std::wstring tip =
            FormatSaveConditionTip(c, m_w6, i, m_pText ? m_pText->GetConditionName(i) : std::wstring());
        SetIconAndTip(icon, tip.empty() ? wxBitmap() : GetGameIconBySize(0, GetConditionIconNumber(i)), tip);
    }
    const std::wstring state = FormatSaveStateTip(c, m_w6);
    SetIconAndTip(m_pStateIcon,
                  state.empty()
                      ? wxBitmap()
                      : GetGameIconBySize(0, GetDeathStateIconNumber(c[saves::CharacterLayout(m_w6).state])),
                  state);
}

// Resolves each of the nine icons to an inventory slot, then to an item, its record and its
// picture. An icon with no slot counts as item 0, which has no record, so it gets neither picture
// nor tip.
void CDlgW7ViewSaveFile::FillEquipmentIcons(const std::uint8_t* c) {
    const int both = GetBothHandsItem(c, m_w6);
    CImageList* pictures = GetItemImageList(2);
    const GameKind game = m_pData ? m_pData->GetGameKind() : GameKind::W7Dos;
    for (int i = 0; i < 9; ++i) {
        const int slot = EquipmentIconSlot(c, i);
        const int item = slot < 0 ? 0 : GetInventorySlotItem(c, slot, m_w6);
        const std::uint8_t* record = item > 0 ? FindSaveItemRecord(item) : nullptr;
        wxBitmap picture;
        if (record && pictures) {
            // The picture number comes from the item's record and is checked against the list,
            // since it need not lie within the pictures that were loaded.
            const int index = GetItemIconIndex(game, record);
            if (index >= 0 && index < pictures->GetImageCount())
                picture = pictures->GetBitmap(index);
        }
        // The second hand shows a weapon held in both hands faded.
        if (i == 1 && item == both && picture.IsOk()) {
            picture = RgbImageToBitmap(
                FadeIcon(BitmapToRgbImage(picture, kEquipmentIconBack), kEquipmentIconBack, 40));
        }
        // The bare hand appears only where FillCombatInfo found the hand unarmed and no item
        // picture is there already.
        if (i < 2 && m_bareHands[std::size_t(i)] && !picture.IsOk())
            picture = BareHandPicture(c, i == 1);
        // A record exists only if the slot was valid, so the tip is never asked for with slot -1.
        SetIconAndTip(m_pEquipmentIcons[std::size_t(i)], picture,
                      record ? FormatInventorySlotTip(c, slot, true, m_w6, ItemLookup()) : std::wstring());
    }
}

// Returns the hand picture of the character: in W6 one fixed picture of the item list for both
// hands, in W7 a glyph from the game's icon font. An invalid bitmap means that none is available.
wxBitmap CDlgW7ViewSaveFile::BareHandPicture(const std::uint8_t* c, bool secondary) {
    if (m_w6) {
        CImageList* pictures = GetItemImageList(2);
        return pictures && kW6BareHandPicture < pictures->GetImageCount()
                   ? pictures->GetBitmap(kW6BareHandPicture)
                   : wxBitmap();
    }
    if (!m_pData)
        return {};
    // The font is read once. If the file is missing, an empty buffer is kept, so the disk is not
    // searched again on each refresh.
    if (!m_handFont) {
        m_handFont = std::make_unique<std::vector<std::uint8_t>>();
        std::filesystem::path path;
        if (vl::ResolveGamePath(vl::WidePath(m_pData->GetGamePath()), L"vcfont3.vga", path))
            vl::ReadWholeFile(path, *m_handFont);
    }
    IndexedImage glyph;
    // The picture of the second hand directly follows that of the first in the font: if the first
    // is glyph n, the second is n + 1.
    if (!LoadW7IconFont(*m_handFont, GetBareHandIconIndex(c, false) + (secondary ? 1 : 0), glyph))
        return {};
    // Drawn twice its size like the item pictures beside it.
    const Palette palette = CW7PictureSource(*m_pData).GetPalette();
    return RgbImageToBitmap(IndexedToRgb(glyph, 2, IndexedDrawing{palette}, kEquipmentIconBack));
}

// Turns an icon position into an inventory slot, or -1 for an empty place. Drawing and clicking
// both go through here, so a click opens exactly the item that is shown.
int CDlgW7ViewSaveFile::EquipmentIconSlot(const std::uint8_t* c, int icon) const {
    const saves::SaveCharacterLayout& L = saves::CharacterLayout(m_w6);
    // The item held in both hands is passed along because it influences which equipment place an
    // icon stands for. The result is checked against the eight equipment bytes before one is read.
    const int equipment = GetSlotForIcon(icon, GetBothHandsItem(c, m_w6));
    if (equipment < 0 || equipment >= 8)
        return -1;
    const int slot = S8(c, L.equipment + equipment);
    // The byte comes from the save and could hold any value, so it is limited to the slots this
    // game's inventory has before it is used as an index.
    if (slot < 0 || slot >= L.inventorySlots)
        return -1;
    // The shield's place shows only a shield.
    const std::uint8_t* record = FindSaveItemRecord(GetInventorySlotItem(c, slot, m_w6));
    if (icon == 8 && (!record || !m_pData || GetItemType(m_pData->GetGameKind(), record) != 11))
        return -1;
    return slot;
}

// Opens the item behind a clicked icon. The record is fetched again at the click because the save
// may have been read anew since the icon was drawn.
void CDlgW7ViewSaveFile::OpenEquipmentIcon(int icon) {
    const std::uint8_t* c =
        m_selected >= 0 ? m_session->Current().GetCharacter(std::size_t(m_selected)) : nullptr;
    if (!c || icon < 0 || icon >= 9)
        return;
    const int slot = EquipmentIconSlot(c, icon);
    const int item = slot < 0 ? 0 : GetInventorySlotItem(c, slot, m_w6);
    // An unidentified item is passed as -1 and not by its number, so the viewer gives an
    // explanation instead of revealing what the item is.
    if (item > 0)
        OpenSaveItemOrExplain(IsInventorySlotIdentified(c, slot, m_w6) ? item : -1, this);
}

// Rebuilds both lists from the inventory slots. Slots 0 to 9 form the first list and the backpack
// starts at slot 10 in both games.
void CDlgW7ViewSaveFile::FillInventory(const std::uint8_t* c) {
    const saves::SaveCharacterLayout& L = saves::CharacterLayout(m_w6);
    CGameData* data = m_pData;
    const GameKind game = data ? data->GetGameKind() : GameKind::W7Dos;
    const SaveItemLookup items = ItemLookup();
    // The first list holds the worn and carried slots, the second the backpack; W6 keeps used counts,
    // held inside the inventory.
    const int firstEnd = m_w6 ? std::min<int>(c[std::size_t(L.carriedUsed)], 10) : 10;
    // In W6 the used count is added to 10: with 4 things in the backpack the slots 10 to 13 are
    // shown. The minimum keeps a wrong count in the save from running past the inventory. W7 goes
    // through all slots up to 19.
    const int secondEnd = m_w6 ? std::min<int>(10 + c[std::size_t(L.backpackUsed)], L.inventorySlots) : 20;
    auto fill = [&](CExtListCtrl* list, int from, int to, bool equip) {
        list->DeleteAllItems();
        for (int slot = from; slot < to; ++slot) {
            const RecordView entry = GetInventoryEntryView(c, slot, m_w6);
            const int flags = int(entry.GetInt(InventoryEntryLayout::kFlags));
            const int count = int(entry.GetInt(InventoryEntryLayout::kCount));
            const int item = GetInventorySlotItem(c, slot, m_w6);
            // Empty slots get no row, so from here on row numbers and slot numbers can differ.
            if (item == 0)
                continue;
            const int row =
                list->InsertItem(list->GetItemCount(), FormatInventorySlotName(c, slot, false, m_w6, items));
            // The slot number is kept with the row for OpenInventoryRow and ColourLists. If slots
            // 0 and 2 are filled, rows 0 and 1 carry 0 and 2.
            list->SetItemData(row, slot);
            int column = 1;
            if (equip) {
                // Bit 0 of the entry's flags means equipped and bit 1 cursed; the backpack list
                // has no columns for them.
                list->SetItemText(row, 1, (flags & 1) ? LoadResString(kIdsW7ViewSaveFileEquipped) : L"");
                list->SetItemText(row, 2, (flags & 2) && m_pText ? m_pText->GetCommonWord(3) : L"");
                column = 3;
            }
            const SaveItemInfo info = items(item);
            list->SetItemText(row, column,
                              FormatItemCount(count, IsInventorySlotIdentified(c, slot, m_w6),
                                              IsItemStackType(game, info.type)));
            // Weights are stored in tenths, and for stacked items per piece: an entry of 25 shows
            // 2.5, and a stack of 4 such pieces 10.0. Items that do not stack are not multiplied,
            // whatever their count byte says.
            double weight = int(entry.GetInt(InventoryEntryLayout::kWeight)) / 10.0;
            if (IsItemStackType(game, info.type))
                weight *= count;
            list->SetItemText(row, column + 1, vl::FormatW(L"%.1f", weight));
        }
        list->AutoSizeColumns();
    };
    fill(m_pCarried, 0, firstEnd, true);
    fill(m_pBackpack, 10, secondEnd, false);
}

// Opens the item of an activated row. The slot comes from the row's data, and the item is looked
// up again in the current record. As with the icons, an unidentified item is passed as -1.
void CDlgW7ViewSaveFile::OpenInventoryRow(int listId, int row) {
    CExtListCtrl* list = listId == kIdcCarried ? m_pCarried : listId == kIdcBackpack ? m_pBackpack : nullptr;
    const std::uint8_t* c =
        m_selected >= 0 ? m_session->Current().GetCharacter(std::size_t(m_selected)) : nullptr;
    if (!list || !c || row < 0 || row >= list->GetItemCount())
        return;
    const int slot = list->GetItemData(row);
    const int item = GetInventorySlotItem(c, slot, m_w6);
    if (item != 0)
        OpenSaveItemOrExplain(IsInventorySlotIdentified(c, slot, m_w6) ? item : -1, this);
}

void CDlgW7ViewSaveFile::FillAttitudes(const std::uint8_t* c) {
    const saves::SaveCharacterLayout& L = saves::CharacterLayout(m_w6);
    // W6 keeps 32 attitude bytes for a character and W7 96. NPC numbers outside that range get an
    // empty cell, because the bytes behind them belong to other fields.
    const int count = m_w6 ? 32 : 96;
    for (int row = 0; row < m_pAttitudes->GetItemCount(); ++row) {
        const int npc = m_pAttitudes->GetItemData(row);
        m_pAttitudes->SetItemText(row, 1,
                                  npc >= 0 && npc < count ? vl::FormatW(L"%i", S8(c, L.attitudeBytes + npc))
                                                          : std::wstring());
    }
}

// Lists the classes ComputeMulticlassRows returns with one cell for each attribute. Without game
// tables the callbacks return 0 for each class and race value.
void CDlgW7ViewSaveFile::FillMulticlass(const std::uint8_t* c) {
    W7GameTables* tables = m_pData ? m_pData->GetGameTables() : nullptr;
    const auto rows = saves::ComputeMulticlassRows(
        c, m_w6, [tables](int cls, int a) { return tables ? tables->GetClassLetterValue(cls, a) : 0; },
        [tables](int race, int a) { return tables ? tables->GetRaceLetterValue(race, a) : 0; });
    m_pMulticlass->DeleteAllItems();
    const wxColour own(0, 92, 188), allowed(0, 156, 0);
    for (const saves::MulticlassRow& row : rows) {
        const int r = m_pMulticlass->InsertItem(m_pMulticlass->GetItemCount(),
                                                m_pText ? m_pText->GetClassName(row.classIndex) : L"");
        m_pMulticlass->SetItemData(r, row.classIndex);
        const wxColour colour = row.ownClass ? own : allowed;
        for (int a = 0; a < saves::kMulticlassAttributes; ++a) {
            const int value = row.cells[std::size_t(a)];
            m_pMulticlass->SetItemText(r, a + 1, vl::FormatW(L"%i", value));
            // A negative value keeps the normal text colour; others take the colour of the row,
            // blue for the character's own class and green for another one.
            m_pMulticlass->SetCellColours(r, a + 1, value < 0 ? wxNullColour : colour);
        }
        // The class name is coloured only when the row is not restricted, so the classes open to
        // the character can be seen without reading the numbers.
        m_pMulticlass->SetCellColours(r, 0, row.Restricted() ? wxNullColour : colour);
    }
    m_pMulticlass->AutoSizeColumns();
}

// Empties all that belongs to a character but keeps the rows and names that come from the game's
// vocabulary, as OnInitDialog builds those only once.
void CDlgW7ViewSaveFile::ClearCharacter() {
    // A new value field must also be added to kAllValueFields, or it would keep the last
    // character's text when nobody is shown.
    for (int id : kAllValueFields)
        SetValue(id, L"");
    // Starts at column 1 because column 0 holds the names of attributes, resistances, skills and
    // NPCs.
    for (CExtListCtrl* list : {m_pAttributes, m_pResistances, m_pSkills[0], m_pSkills[1], m_pSkills[2],
                               m_pSkills[3], m_pAttitudes})
        for (int row = 0; row < list->GetItemCount(); ++row)
            for (int column = 1; column < list->GetListColumnCount(); ++column)
                list->SetItemText(row, column, L"");
    m_pCarried->DeleteAllItems();
    m_pBackpack->DeleteAllItems();
    m_pMulticlass->DeleteAllItems();
    if (m_pMagic)
        m_pMagic->DeleteAllItems();
    if (m_pPortrait)
        m_pPortrait->ClearImage();
    for (CImageHolder* icon : m_pConditionIcons)
        SetIconAndTip(icon, wxBitmap(), L"");
    SetIconAndTip(m_pStateIcon, wxBitmap(), L"");
    for (CImageHolder* icon : m_pEquipmentIcons)
        SetIconAndTip(icon, wxBitmap(), L"");
    SetDlgItemTextStr(this, kIdcSpellCount, L"");
}

// Compares the shown character with its previous self and marks fields, tabs and list cells. It
// runs after a selection and after a click on the highlight box.
void CDlgW7ViewSaveFile::ComputeChanges() {
    // The pass is begun and finished even when nothing is compared, as with the highlight off or
    // without a previous character; no id is set in it then.
    BeginHighlightPass();
    unsigned pages = 0;
    const std::uint8_t* current =
        m_selected >= 0 ? m_session->Current().GetCharacter(std::size_t(m_selected)) : nullptr;
    const std::uint8_t* previous = PreviousCharacter();
    const bool highlight = IsDlgButtonChecked(this, kIdcHighlight);
    if (highlight && current && previous) {
        SaveChangeContext context;
        context.antiPenetrationPatch = m_pData && m_pData->IsPatchApplied(19);
        const CW6W7SaveFileBase& now = m_session->Current();
        const CW6W7SaveFileBase& before = m_session->Previous();
        // The party's gold and the number of characters are not part of a single record, so they
        // are taken from both saves here and handed to the comparison separately.
        context.sameCharacterCount = now.GetCount() == before.GetCount();
        context.previousPartyGold = saves::PartyGold(before);
        context.currentPartyGold = saves::PartyGold(now);
        const SaveChanges changes = ComputeSaveChanges(previous, current, m_w6, context);
        for (int id : changes.ids)
            SetHighlight(id, true);
        pages = changes.pages;
    }
    FinishHighlightPass();
    RedrawHighlights();
    m_changedPages = pages;
    // The tab of a page whose values changed is marked (page bits: 1 Combat Info, 2 Inventory, 4 NPCs).
    m_tabs->SetMarks(pages & 0x7);
    // With the highlight off the previous record is withheld, and ColourLists then has nothing to
    // compare with.
    ColourLists(highlight ? previous : nullptr, current);
}

void CDlgW7ViewSaveFile::ColourLists(const std::uint8_t* previous, const std::uint8_t* current) {
    const saves::SaveCharacterLayout& L = saves::CharacterLayout(m_w6);
    const wxColour normal = wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT);
    const Colour normalColour = MakeColour(normal.Red(), normal.Green(), normal.Blue());
    // Returns the null colour both without a previous record and when the comparison yields the
    // normal text colour, so callers can use IsOk to ask whether a value has its own colour.
    auto colour = [&](std::int64_t before, std::int64_t now, int mode) {
        if (!previous)
            return wxNullColour;
        const Colour result = CompareSaveColour(before, now, normalColour, mode);
        return result == normalColour ? wxNullColour : ToWx(result);
    };
    if (!current)
        return;
    for (int a = 0; a < 8 && a < m_pAttributes->GetItemCount(); ++a) {
        const wxColour c = previous
                               ? colour(previous[L.attributes + a], current[L.attributes + a], kCompareBright)
                               : wxNullColour;
        // Unchanged attributes go back to yellow and not to the null colour, because the system's
        // text colour could be unreadable on this list's black background.
        m_pAttributes->SetCellColours(a, 1, c.IsOk() ? c : wxColour(252, 244, 0));
    }
    const SkillGroupRange* ranges = GetSkillGroupRanges(m_w6);
    for (int g = 0; g < 4; ++g)
        for (int row = 0; row < ranges[g].count && row < m_pSkills[std::size_t(g)]->GetItemCount(); ++row) {
            const int at = L.skillBytes + ranges[g].first + row;
            const wxColour c = previous ? colour(previous[at], current[at], kCompareAnyChange) : wxNullColour;
            if (c.IsOk())
                m_pSkills[std::size_t(g)]->SetCellColours(row, 1, c);
        }
    for (int row = 0; row < m_pAttitudes->GetItemCount(); ++row) {
        const int npc = m_pAttitudes->GetItemData(row);
        // The same limits as in FillAttitudes: an NPC number outside them has no byte to compare
        // in either record.
        if (npc < 0 || npc >= (m_w6 ? 32 : 96))
            continue;
        m_pAttitudes->SetCellColours(row, 1,
                                     previous ? colour(S8(previous, L.attitudeBytes + npc),
                                                       S8(current, L.attitudeBytes + npc), kCompareBright)
                                              : wxNullColour);
    }
    for (CExtListCtrl* list : {m_pCarried, m_pBackpack}) {
        for (int row = 0; row < list->GetItemCount(); ++row) {
            // The comparison needs the slot, not the row, since empty slots are left out of the
            // lists.
            const int slot = list->GetItemData(row);
            const int change = previous ? GetInventoryRowChange(current, previous, slot, m_w6) : 0;
            list->SetCellColours(row, 0, change == 31 ? wxColour(255, 128, 0) : wxNullColour);
        }
    }
}

// Opens a further viewer on each call; no pointer to it is kept or returned.
void OpenSaveFileViewer(wxWindow* parent) {
    (void)parent;
    // Without a parent the viewer stays up beside the main window and lives on its own.
    (new CDlgW7ViewSaveFile(nullptr))->CreateModeless();
}
