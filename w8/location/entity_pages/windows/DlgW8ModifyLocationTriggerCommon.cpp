/*
 * Edits one location trigger, either one of its own or one embedded in a dynamic object, on a
 * scrolling page. The constructor reads the trigger into m_form, builds the controls and fills
 * them; after that m_form is the working copy that commands, pickers and menus change and that the
 * display is refreshed from. ReadControls brings typed and checked values back into it, and
 * ExchangeFields applies it to the trigger when the page is asked to close with its changes kept.
 * Picking an NPC is the exception, as that changes the trigger at once. The first type combo
 * decides which controls are visible, and EnableControls then greys those that other settings rule
 * out.
 */
#include "w8/location/entity_pages/windows/DlgW8ModifyLocationTriggerCommon.h"

#include "app/AppObjects.h"
#include "app/DiceValue.h"
#include "app/EntityKinds.h"
#include "app/FilePaths.h"
#include "app/GameData.h"
#include "app/SoundPlayback.h"
#include "app/StringTable.h"
#include "app/W8GameStore.h"
#include "app/W8PCVoices.h"
#include "app/W8Resources.h"
#include "browsers/windows/DlgSelectEntity.h"
#include "browsers/windows/EditorOpeners.h"
#include "platform/CodePage.h"
#include "platform/FormatW.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/FileImport.h"
#include "ui/windows/MenuEx.h"
#include "ui/windows/NumberFields.h"
#include "ui/windows/SharedImageLists.h"
#include "ui/windows/ValueEditHelpers.h"
#include "w8/geometry/W8EntityKind.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/LevelHelpers.h"
#include "w8/levels/W8EventLinkIndex.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LocationObject.h"
#include "w8/levels/W8LocationTrigger.h"
#include "w8/levels/windows/DlgW8SelectLocationEntity.h"
#include "w8/texttools/windows/MessageMenus.h"

#include <cfloat>
#include <cstdint>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/display.h>
#include <wx/listctrl.h>
#include <wx/menu.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

namespace {

using D = CDlgW8ModifyLocationTriggerCommon;
namespace T = W8TriggerLayout;

// This type switches on the teleport rules: EnableControls ties the target fields to the radio
// buttons, ShowTexts looks up the target's level, and Rename leaves just two characters of the
// name open.
constexpr int kTeleporterType = 52;
// Counted after conversion to the ANSI code page; ReadControls cuts a longer target to this
// length.
constexpr std::size_t kTargetLength = 255;
// Larger pages scroll: the location object dialog and the container fit a 1366 x 768 screen.
const wxSize kMaxPageSize(1320, 560);
// What the dialog around the page takes of the screen's width: its frame and margins.
constexpr int kPageMargins = 46;
// Widths that keep the three columns side by side within that width.
constexpr int kSoundNameWidth = 150;
constexpr int kRightColumnWidth = 260;

std::wstring Label(int part) {
    return LoadResStringPart(kIdsW8ModifyLocationTriggerCommonLabels, part);
}
std::wstring Label2(int part) {
    return LoadResStringPart(kIdsLabels2, part);
}

wxTextCtrl* Edit(wxWindow* parent, int id, int width = 80) {
    return new wxTextCtrl(parent, id, L"", wxDefaultPosition, wxSize(width, -1), wxTE_CENTRE);
}

wxCheckBox* Check(wxWindow* parent, int id, const std::wstring& text) {
    return new wxCheckBox(parent, id, text);
}

// A report list without a header looks like a plain list, but it still needs one column, or the
// inserted rows would have nowhere to show their text.
wxListCtrl* LinkList(wxWindow* parent, int id) {
    auto* list = new wxListCtrl(parent, id, wxDefaultPosition, wxSize(220, 90),
                                wxLC_REPORT | wxLC_NO_HEADER | wxBORDER_SUNKEN);
    list->AppendColumn(L"");
    return list;
}

// Rebuilds the whole list in the order of the rows. LinkMenu relies on that order, because it uses
// the position of the selected item as the index of the row to erase.
void FillList(wxListCtrl* list, const std::vector<TriggerLinkRow>& rows) {
    list->DeleteAllItems();
    for (const TriggerLinkRow& row : rows)
        list->InsertItem(list->GetItemCount(), vl::AnsiToWide(row.shown));
    // Comes after the rows are in, since the automatic width is measured from the items present at
    // the time of the call.
    list->SetColumnWidth(0, wxLIST_AUTOSIZE);
}

// A missing control, or one of another class, reads as not checked.
bool RadioChecked(wxWindow* page, int id) {
    const auto* radio = dynamic_cast<wxRadioButton*>(page->FindWindow(id));
    return radio && radio->GetValue();
}

// Checking one button clears the others of its group, so the partner needs no call. Setting the
// value from code sends no radio button event, so RunCommand does not run because of it.
void CheckRadio(wxWindow* page, int id) {
    if (auto* radio = dynamic_cast<wxRadioButton*>(page->FindWindow(id)))
        radio->SetValue(true);
}

// The name of the trigger a dynamic object embeds; empty without one.
std::string ObjectTriggerName(const CW8LevelPVL& pvl, std::int32_t index) {
    std::size_t size = 0;
    const std::uint8_t* block = pvl.GetObject(kW8KindDynamicObject, index, &size);
    W8LocationObject object;
    // A missing block and one that fails to parse give the same empty name as an object without a
    // trigger. AddLink builds on this: its filter offers an object only if this name is not empty.
    return block && object.ParseCopy(block, size, false) != 0 ? object.GetTriggerName() : std::string();
}

std::wstring EntityText(std::int32_t index, int kind) {
    return GetEntityName(index, EntityKind(kind), nullptr, true);
}

// The existing sound folders by menu command, with the matching command for a file from disk.
struct SoundFolder {
    int existing, file;
    const wchar_t* folder;
    int kind; // the resource kind of the sounds in that folder
};
// The order is tied to the menu texts: the entry's index picks the text for the existing folder,
// and index plus 4 the text for the file command. Combat, at index 1, uses parts 1 and 5. The
// folder is written with a backslash, which ImportSound changes for the path on disk.
constexpr SoundFolder kSoundFolders[] = {{D::kCmdAmbientSound, D::kCmdAmbientFile, L"ambients\\", 50},
                                         {D::kCmdCombatSound, D::kCmdCombatFile, L"combat\\", 51},
                                         {D::kCmdFootstepsSound, D::kCmdFootstepsFile, L"footsteps\\", 52},
                                         {D::kCmdMiscSound, D::kCmdMiscFile, L"misc\\", 53}};

// The entity links the affected list's menu adds, with the kind each picks; a text link has none.
struct LinkCommand {
    int command, kind;
};
// The order is tied to the menu texts here as well: entry k takes part k + 1, since part 0 is the
// submenu's title. The seven entries use parts 1 to 7, and part 8 belongs to the delete command.
constexpr LinkCommand kLinkCommands[] = {{D::kCmdLinkObject, kW8KindDynamicObject},
                                         {D::kCmdLinkTrigger, kW8KindTrigger},
                                         {D::kCmdLinkSoundTrigger, 40},
                                         {D::kCmdLinkCamera, 22},
                                         {D::kCmdLinkLight, 19},
                                         {D::kCmdLinkParticles, 20},
                                         {D::kCmdLinkText, 0}};

// The commands a page that only shows its trigger still runs: they play or explain, and change nothing.
constexpr int kViewCommands[] = {D::kIdcPlayOpenSound, D::kIdcPlayCloseSound, D::kIdcPlayMissileSound,
                                 D::kIdcSpellInfo};

// The pictures of one menu level: an item that adds or picks an entity shows its kind's picture from the
// shared entity list, any other item a badge of its own added behind those.
class MenuPictures {
public:
    // Two instances may share one image list, as a menu and its submenu do. The entity pictures
    // are therefore added just when the list is still empty; adding them again would duplicate
    // them behind the badges.
    explicit MenuPictures(CImageList& images) : m_images(images) {
        if (m_images.GetImageCount() == 0)
            BuildW8ImageList(m_images);
    }
    // Adds the item to the menu and records its picture for MakeOwnerDraw. A kind of 0 has no
    // entity picture, and a kind without an icon is treated the same way: both get a badge.
    void Append(wxMenu& menu, int command, const std::wstring& text, int kind,
                const wchar_t* badge = nullptr) {
        menu.Append(vl::MenuIdFromCommand(command), text);
        int icon = kind ? GetEntityKindIconIndex(EntityKind(kind)) : -1;
        if (icon < 0) {
            // The badge shows the given text if there is one, and otherwise initials taken from
            // the item's own text. Add returns the index of the new picture, which takes the place
            // of the entity icon's index.
            const std::wstring label = badge ? std::wstring(badge) : BadgeInitials(StripMnemonics(text));
            icon = m_images.Add(vl::MakeBitmap(DrawBadgeIcon(label, command)));
        }
        m_rows.push_back({command, icon, true, false, nullptr});
    }
    // Call this after the last Append. The rows are passed as a bare pointer with no count, so the
    // row with command -1 closes the table.
    void MakeOwnerDraw(wxMenu& menu) {
        m_rows.push_back({-1, -1, false, false, nullptr});
        CMenuEx::MakeOwnerDraw(menu, m_rows.data(), m_images.Get());
    }

private:
    // Keeps the ampersand that marks a menu shortcut out of the initials: "&Misc" becomes "Misc".
    static std::wstring StripMnemonics(std::wstring text) {
        text.erase(std::remove(text.begin(), text.end(), L'&'), text.end());
        return text;
    }
    // Belongs to the caller, which has to keep it alive for as long as the menu can be shown.
    CImageList& m_images;
    std::vector<MenuIconRow> m_rows;
};

} // namespace

CDlgW8ModifyLocationTriggerCommon::CDlgW8ModifyLocationTriggerCommon(wxWindow* parent,
                                                                     W8LocationTrigger& trigger,
                                                                     std::int32_t index,
                                                                     const CW8LevelPVL& pvl, int level,
                                                                     CW8GameStore* store, bool inObject)
    : wxScrolled<wxPanel>(parent, kIdd), m_trigger(trigger), m_index(index), m_pvl(pvl), m_level(level),
      m_store(store), m_inObject(inObject) {
    // The form has to be read before Fill, which takes the values it shows from m_form and not
    // from the trigger.
    m_form = CommonTriggerForm::Read(m_trigger, MakeContext());
    CreateControls();
    Fill();
    // Set last on purpose. CreateControls has already bound the text event, and while this is
    // false OnPointEdited ignores events raised by filling the fields, so they are not taken for
    // typing.
    m_initialised = true;
}

// Collects what the form needs from outside itself when it is read and applied. The functions
// capture copies of the pointers and plain values rather than this, so they depend on the store
// and the level data staying alive, not on the page.
CommonTriggerForm::Context CDlgW8ModifyLocationTriggerCommon::MakeContext() const {
    CommonTriggerForm::Context context;
    if (const char* code = GetLevelCode(m_level))
        context.levelCode = code;
    CW8GameStore* store = m_store;
    // Without a store no loot table can be found, which is reported as -1 here and as an empty
    // name in the reverse lookup.
    context.findLootTable = [store](const std::string& name) {
        return store ? store->FindLootTableByName(name.c_str()) : -1;
    };
    context.lootTableName = [store](int index) {
        return store ? CommonTriggerForm::LootTableName(*store, index) : std::string();
    };
    const CW8LevelPVL* pvl = &m_pvl;
    const std::int32_t index = m_index;
    const bool inObject = m_inObject;
    context.nameTaken = [pvl, index, inObject](const std::string& name) {
        // The trigger's index goes into the first slot when it is embedded in an object and into
        // the second otherwise, with -1 in the slot not used. Index 7 in an object is passed as 7,
        // -1, and on its own as -1, 7. A result of 0 or more means the name is taken.
        return pvl->FindTriggerName(name, inObject ? index : -1, inObject ? -1 : index) >= 0;
    };
    return context;
}

// ---- controls ----

void CDlgW8ModifyLocationTriggerCommon::CreateControls() {
    // The id lets a label be found again later. The first two main parameters pass an empty text
    // with an id, because OnTypeChanged supplies their wording.
    const auto labelled = [this](wxSizer* sizer, const std::wstring& text, wxWindow* control, int id = -1) {
        sizer->Add(MakeLabel(this, text, id), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        sizer->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    };
    // Puts the controls on one line in the order given. The elements of a braced list are
    // evaluated from left to right, so the controls are also created in that order, which sets the
    // tab order and decides which radio buttons form a group.
    const auto row = [](std::initializer_list<wxWindow*> controls) {
        auto* sizer = new wxBoxSizer(wxHORIZONTAL);
        for (wxWindow* control : controls)
            sizer->Add(control, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
        return sizer;
    };
    // Header.
    auto* header = new wxFlexGridSizer(4, 4, 6);
    header->Add(MakeLabel(this, Label(0)), 0, wxALIGN_CENTER_VERTICAL);
    header->Add(row({MakeReadOnlyEdit(this, kIdcName, 200), MakeSmallButton(this, kIdcRename)}));
    header->Add(MakeLabel(this, Label(4)), 0, wxALIGN_CENTER_VERTICAL);
    // The grid fills row by row, so the second type stands beside the name and the first type
    // begins the next row. The index in m_types follows the form's fields type, type2 and type3,
    // not the place on screen.
    header->Add(m_types[1] = new wxChoice(this, kIdcType2));
    header->Add(MakeLabel(this, Label(1)), 0, wxALIGN_CENTER_VERTICAL);
    header->Add(m_types[0] = new wxChoice(this, kIdcType));
    header->Add(MakeLabel(this, Label(5)), 0, wxALIGN_CENTER_VERTICAL);
    header->Add(m_types[2] = new wxChoice(this, kIdcType3));
    auto* flags = row({Check(this, kIdcPalpable, Label(2)), Check(this, kIdcOnce, Label(3))});

    // Position and shape.
    auto* shape = new wxStaticBoxSizer(wxVERTICAL, this, Label(7));
    shape->Add(
        row({new wxRadioButton(this, kIdcSphere, Label(8), wxDefaultPosition, wxDefaultSize, wxRB_GROUP),
             new wxRadioButton(this, kIdcPlane, Label(9))}),
        0, wxALL, 2);
    // Seven columns hold the point's name and three pairs of axis letter and field. Row 0 is the
    // centre and rows 1 to 4 are the vertices, a split EnableControls uses.
    auto* points = new wxFlexGridSizer(7, 2, 4);
    for (int p = 0; p < 5; ++p) {
        points->Add(MakeLabel(this, Label(10 + p)), 0, wxALIGN_CENTER_VERTICAL);
        const wchar_t* axes[3] = {L"X:", L"Y:", L"Z:"};
        for (int k = 0; k < 3; ++k) {
            points->Add(MakeLabel(this, axes[k]), 0, wxALIGN_CENTER_VERTICAL);
            points->Add(Edit(this, kIdcPoints[p][k], 70));
        }
    }
    shape->Add(points, 0, wxALL, 2);
    auto* radius = new wxBoxSizer(wxHORIZONTAL);
    labelled(radius, Label(15), Edit(this, kIdcRadius));
    shape->Add(radius, 0, wxALL, 2);

    // Main parameters: four rows whose controls the type shows one group at a time.
    auto* main = new wxStaticBoxSizer(wxVERTICAL, this, Label(16));
    auto* row1 = new wxBoxSizer(wxHORIZONTAL);
    // The label starts empty and is worded by OnTypeChanged, as its meaning depends on the
    // trigger's type.
    labelled(row1, L"", Edit(this, kIdcParam1), kIdcLabel1);
    row1->Add(row({Check(this, kIdcInfinite, Label(17)), Check(this, kIdcAskTeleport, Label(18)),
                   MakeLabel(this, Label(19), kIdcDamageLabel), MakeReadOnlyEdit(this, kIdcDamage, 150),
                   MakeSmallButton(this, kIdcPickDamage)}));
    auto* row2 = new wxBoxSizer(wxHORIZONTAL);
    labelled(row2, L"", Edit(this, kIdcParam2), kIdcLabel2);
    row2->Add(row({Check(this, kIdcItemRotates, Label(20)), Check(this, kIdcGiveBirth, Label(21)),
                   MakeLabel(this, Label(22), kIdcSoundLabel), MakeReadOnlyEdit(this, kIdcMissileSound, 150),
                   MakeSmallButton(this, kIdcPickMissileSound, SmallButtonRole::Pick),
                   MakeSmallButton(this, kIdcPlayMissileSound, SmallButtonRole::Play),
                   MakeLabel(this, L"", kIdcSecondLabel), MakeReadOnlyEdit(this, kIdcSecond, 150),
                   MakeSmallButton(this, kIdcPickSecond, SmallButtonRole::Pick),
                   MakeSmallButton(this, kIdcOpenSecond, SmallButtonRole::Open)}));
    // The third row is built by hand because its label and its field are hidden separately: for
    // some types the label stays while the field goes.
    auto* row3 = new wxBoxSizer(wxHORIZONTAL);
    row3->Add(MakeLabel(this, L"", kIdcLabel3), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 4);
    row3->Add(Edit(this, kIdcParam3), 0, wxRIGHT, 4);
    auto* transform = new wxChoice(this, kIdcTransform);
    auto* disposition = new wxChoice(this, kIdcDisposition);
    for (int k = 0; k < 2; ++k)
        transform->Append(LoadResStringPart(kIdsTransforms, k));
    for (int k = 0; k < 3; ++k)
        disposition->Append(LoadResStringPart(kIdsDispositions, k));
    row3->Add(row({transform, MakeLabel(this, Label(23), kIdcDispositionLabel), disposition}));
    auto* row4 = row({MakeLabel(this, L"", kIdcEntityLabel), MakeReadOnlyEdit(this, kIdcEntity, 200),
                      MakeSmallButton(this, kIdcPickEntity, SmallButtonRole::Pick),
                      MakeSmallButton(this, kIdcOpenEntity, SmallButtonRole::Open),
                      MakeSmallButton(this, kIdcSpellInfo, L"i")});
    for (wxSizer* part : {static_cast<wxSizer*>(row1), static_cast<wxSizer*>(row2),
                          static_cast<wxSizer*>(row3), static_cast<wxSizer*>(row4)})
        main->Add(part, 0, wxALL, 2);
    // Three notes that start out in the layout and are shown on a condition: the one on messages
    // by EnableControls, the other two by the type in OnTypeChanged.
    for (auto [id, text] :
         {std::pair{kIdcNoteMessages, kIdsNoteMessages}, std::pair{kIdcNoteCreateNpp, kIdsNoteCreateNpp},
          std::pair{kIdcNoteMonsters, kIdsNoteMonsters}})
        main->Add(MakeLabel(this, LoadResString(text), id), 0, wxALL, 2);

    // Messages and sounds.
    auto* sounds = new wxFlexGridSizer(2, 4, 6);
    // A check id of 0 asks for a plain label in the first column; any other id puts a check box
    // there, which then governs the sound beside it.
    const auto soundRow = [&](int check, const std::wstring& text,
                              std::initializer_list<wxWindow*> controls) {
        sounds->Add(check ? static_cast<wxWindow*>(Check(this, check, text)) : MakeLabel(this, text), 0,
                    wxALIGN_CENTER_VERTICAL);
        sounds->Add(row(controls));
    };
    sounds->Add(Check(this, kIdcMessages, Label2(0)), 0, wxALIGN_CENTER_VERTICAL);
    // Fills the second column beside the check box. Without it the next label would slip into this
    // cell and shift every later row by one.
    sounds->AddSpacer(0);
    soundRow(0, Label2(1),
             {MakeReadOnlyEdit(this, kIdcOpenMessage, kSoundNameWidth),
              MakeSmallButton(this, kIdcPickOpenMessage, SmallButtonRole::Pick)});
    soundRow(0, Label2(2),
             {MakeReadOnlyEdit(this, kIdcCloseMessage, kSoundNameWidth),
              MakeSmallButton(this, kIdcPickCloseMessage, SmallButtonRole::Pick)});
    soundRow(kIdcOpenSnd, Label2(3),
             {MakeReadOnlyEdit(this, kIdcOpenSound, kSoundNameWidth),
              MakeSmallButton(this, kIdcPickOpenSound, SmallButtonRole::Pick),
              MakeSmallButton(this, kIdcPlayOpenSound, SmallButtonRole::Play)});
    soundRow(kIdcClosSnd, Label2(4),
             {MakeReadOnlyEdit(this, kIdcCloseSound, kSoundNameWidth),
              MakeSmallButton(this, kIdcPickCloseSound, SmallButtonRole::Pick),
              MakeSmallButton(this, kIdcPlayCloseSound, SmallButtonRole::Play)});
    soundRow(0, Label2(5), {MakeReadOnlyEdit(this, kIdcVolume, 60), MakeSmallButton(this, kIdcPickVolume)});

    // Right column: teleport target, links and variables.
    auto* right = new wxBoxSizer(wxVERTICAL);
    // The teleport target over a few short rows, as the columns side by side must fit a 1366-pixel
    // screen.
    right->Add(
        new wxRadioButton(this, kIdcTeleportsTo, Label2(6), wxDefaultPosition, wxDefaultSize, wxRB_GROUP));
    right->Add(new wxRadioButton(this, kIdcPlaceOfArrival, Label2(7)));
    right->Add(row({Edit(this, kIdcTarget, 80), MakeLabel(this, Label2(8), kIdcTargetAt)}));
    right->Add(row({MakeReadOnlyEdit(this, kIdcTargetLocation, 140),
                    MakeSmallButton(this, kIdcPickTarget, SmallButtonRole::Pick)}));
    right->Add(Check(this, kIdcAffects, Label2(9)), 0, wxTOP, 4);
    right->Add(LinkList(this, kIdcAffected), 0, wxEXPAND);
    auto* affectingLabel = MakeLabel(this, Label2(10), kIdcAffectingLabel);
    // Wrapping keeps a long text from widening the column, which would push the three columns past
    // the width allowed for the page.
    affectingLabel->Wrap(kRightColumnWidth);
    right->Add(affectingLabel, 0, wxTOP, 4);
    right->Add(LinkList(this, kIdcAffecting), 0, wxEXPAND);
    auto* expectedLabel = MakeLabel(this, Label2(11));
    expectedLabel->Wrap(kRightColumnWidth);
    right->Add(expectedLabel, 0, wxTOP, 4);
    right->Add(LinkList(this, kIdcExpected), 0, wxEXPAND);
    // The position in this list is what the form stores as affectsVariables. Position 0 means no
    // variables are affected, and EnableControls then greys the list below.
    auto* modes = new wxChoice(this, kIdcVariableMode, wxDefaultPosition, wxSize(kRightColumnWidth, -1));
    for (int k = 0; k < 4; ++k)
        modes->Append(LoadResStringPart(kIdsVariableModes, k));
    right->Add(modes, 0, wxEXPAND | wxTOP, 4);
    right->Add(LinkList(this, kIdcModified), 0, wxEXPAND);

    // Specials, unknown parameters, door.
    auto* specials = new wxStaticBoxSizer(wxVERTICAL, this, Label2(12));
    auto* specialGrid = new wxFlexGridSizer(2, 4, 6);
    const auto special = [&](const std::wstring& text, std::initializer_list<wxWindow*> controls) {
        specialGrid->Add(MakeLabel(this, text), 0, wxALIGN_CENTER_VERTICAL);
        specialGrid->Add(row(controls));
    };
    special(Label2(13), {MakeReadOnlyEdit(this, kIdcLoot, 200),
                         MakeSmallButton(this, kIdcPickLoot, SmallButtonRole::Pick),
                         MakeSmallButton(this, kIdcOpenLoot, SmallButtonRole::Open)});
    special(Label2(14),
            {MakeReadOnlyEdit(this, kIdcNpc, 200), MakeSmallButton(this, kIdcPickNpc, SmallButtonRole::Pick),
             MakeSmallButton(this, kIdcOpenNpc, SmallButtonRole::Open)});
    special(Label2(15), {MakeReadOnlyEdit(this, kIdcRequiredItem, 200),
                         MakeSmallButton(this, kIdcPickRequiredItem, SmallButtonRole::Pick),
                         MakeSmallButton(this, kIdcOpenRequiredItem, SmallButtonRole::Open)});
    // An empty first cell, so the check box lines up under the fields and not under the labels.
    specialGrid->AddSpacer(0);
    specialGrid->Add(Check(this, kIdcConsumeItem, Label2(16)));
    specials->Add(specialGrid, 0, wxALL, 2);
    auto* unknown = new wxStaticBoxSizer(wxHORIZONTAL, this, Label2(17));
    for (auto [id, text] : {std::pair{kIdcBt511, L"bt511:"}, std::pair{kIdcBt513, L"bt513:"},
                            std::pair{kIdcBt3, L"bt3:"}, std::pair{kIdcF6, L"f6:"}})
        labelled(unknown, text, Edit(this, id, 60));
    for (auto [id, text] :
         {std::pair{kIdcBt23, L"bt23"}, std::pair{kIdcBt24, L"bt24"}, std::pair{kIdcBt26, L"bt26"}})
        unknown->Add(Check(this, id, text), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
    auto* door = new wxStaticBoxSizer(wxVERTICAL, this, Label2(18));
    door->Add(Check(this, kIdcDoorLike, Label2(18)), 0, wxALL, 2);
    auto* doorBytes = new wxFlexGridSizer(5, 2, 8);
    // Ten boxes in two rows of five. The fourth has a caption of its own; the others are numbered
    // from 1, so k = 0 reads bt10_1 and k = 9 reads bt10_10.
    for (int k = 0; k < 10; ++k)
        doorBytes->Add(
            Check(this, kIdcDoorBytes[k], k == 3 ? Label2(19) : L"bt10_" + std::to_wstring(k + 1)));
    door->Add(doorBytes, 0, wxALL, 2);
    door->Add(row({MakeReadOnlyEdit(this, kIdcDoorItem, 200),
                   MakeSmallButton(this, kIdcPickDoorItem, SmallButtonRole::Pick),
                   MakeSmallButton(this, kIdcOpenDoorItem, SmallButtonRole::Open)}),
              0, wxALL, 2);

    // Three columns: the trigger itself, its parameters, its links.
    auto* first = new wxBoxSizer(wxVERTICAL);
    first->Add(header, 0, wxALL, 4);
    first->Add(flags, 0, wxALL, 4);
    first->Add(Check(this, kIdcInherited, Label(6)), 0, wxALL, 4);
    first->Add(shape, 0, wxEXPAND | wxALL, 4);
    first->Add(unknown, 0, wxEXPAND | wxALL, 4);
    first->Add(door, 0, wxEXPAND | wxALL, 4);
    auto* second = new wxBoxSizer(wxVERTICAL);
    second->Add(main, 0, wxEXPAND | wxALL, 4);
    second->Add(sounds, 0, wxALL, 4);
    second->Add(specials, 0, wxEXPAND | wxALL, 4);
    auto* outer = new wxBoxSizer(wxHORIZONTAL);
    outer->Add(first, 0, wxALL, 2);
    outer->Add(second, 0, wxALL, 2);
    outer->Add(right, 0, wxALL, 6);
    SetSizer(outer);
    // The page scrolls where a small screen cannot show it whole.
    SetScrollRate(8, 8);
    // Takes the scrollable area from the sizer's minimum size while the window itself keeps its
    // size. OnTypeChanged repeats this whenever controls appear or vanish.
    FitInside();
    // On a screen narrower than that the page leaves room for the dialog's frame and margins.
    const int display = wxDisplay::GetFromWindow(wxGetTopLevelParent(this));
    // A window that lies on no display gives wxNOT_FOUND; the first display is measured in that
    // case.
    const wxRect area = wxDisplay(unsigned(display == wxNOT_FOUND ? 0 : display)).GetClientArea();
    // A screen 1366 pixels wide leaves 1366 - 46 = 1320, exactly the page's maximum, while one of
    // 1280 leaves 1234. If the display reports no width, the maximum is used.
    const int widest = area.width > 0 ? std::min(kMaxPageSize.x, area.width - kPageMargins) : kMaxPageSize.x;
    const wxSize best = outer->GetMinSize();
    // The page asks for no more than its content needs. Content of 1500 x 700 on a wide screen
    // gets 1320 x 560 and scrolls; content of 900 x 500 keeps that size.
    SetMinSize(wxSize(std::min(best.x, widest), std::min(best.y, kMaxPageSize.y)));

    // Command events travel up from the child controls, so one handler on the page serves all of
    // them, and the id of the control becomes the command RunCommand switches on. Text events go
    // to OnPointEdited instead, which picks out the coordinate fields by their ids.
    Bind(wxEVT_BUTTON, [this](wxCommandEvent& event) { RunCommand(event.GetId()); });
    Bind(wxEVT_CHECKBOX, [this](wxCommandEvent& event) { RunCommand(event.GetId()); });
    Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent& event) { RunCommand(event.GetId()); });
    Bind(wxEVT_CHOICE, [this](wxCommandEvent& event) { RunCommand(event.GetId()); });
    Bind(wxEVT_TEXT, [this](wxCommandEvent& event) { OnPointEdited(event.GetId()); });
    // The list of affecting triggers is left out: it is worked out from the level data, so there
    // is no row in the form to add or delete.
    for (int id : {int(kIdcAffected), int(kIdcExpected), int(kIdcModified)})
        FindWindow(id)->Bind(wxEVT_LIST_ITEM_RIGHT_CLICK, [this, id](wxListEvent&) { LinkMenu(id); });
    // Also reacts to a click beside the rows, so a link can be added to an empty list. Mouse
    // events do not travel up to the parent as command events do, so the handler must sit on the
    // list itself.
    for (int id : {int(kIdcAffected), int(kIdcExpected), int(kIdcModified)})
        FindWindow(id)->Bind(wxEVT_RIGHT_UP, [this, id](wxMouseEvent&) { LinkMenu(id); });
}

// ---- fill ----

void CDlgW8ModifyLocationTriggerCommon::Fill() {
    const std::int32_t values[3] = {m_form.type, m_form.type2, m_form.type3};
    for (int k = 0; k < 3; ++k) {
        // Each entry carries its type value as client data, because the position in the list need
        // not equal the value. OnTypeChanged and ReadControls read the value back from there.
        for (const auto& [type, text] : CommonTriggerForm::TypeListEntries())
            m_types[k]->Append(text, reinterpret_cast<void*>(std::intptr_t(type)));
        // A type the list does not contain leaves the combo without a selection. ReadControls
        // skips such a combo, so the form keeps the unlisted value.
        for (unsigned i = 0; i < m_types[k]->GetCount(); ++i)
            if (std::intptr_t(m_types[k]->GetClientData(i)) == values[k])
                m_types[k]->SetSelection(int(i));
    }
    const CommonTriggerForm& f = m_form;
    SetDlgItemTextStr(this, kIdcName, vl::AnsiToWide(f.name));
    for (auto [id, value] :
         {std::pair{kIdcPalpable, f.palpable}, std::pair{kIdcOnce, f.worksOnce},
          std::pair{kIdcInherited, f.inherited}, std::pair{kIdcMessages, f.messages},
          std::pair{kIdcInfinite, f.infinite}, std::pair{kIdcAskTeleport, f.askTeleport},
          std::pair{kIdcGiveBirth, f.giveBirth}, std::pair{kIdcItemRotates, f.itemRotates},
          std::pair{kIdcOpenSnd, f.openSnd}, std::pair{kIdcClosSnd, f.closSnd},
          std::pair{kIdcAffects, f.affectsOthers}, std::pair{kIdcConsumeItem, f.consumeItem},
          std::pair{kIdcBt23, f.bt23 != 0}, std::pair{kIdcBt24, f.bt24 != 0},
          std::pair{kIdcBt26, f.bt26 != 0}, std::pair{kIdcDoorLike, f.doorLike}})
        CheckDlgButton(this, id, value);
    for (int k = 0; k < 10; ++k)
        CheckDlgButton(this, kIdcDoorBytes[k], f.door[std::size_t(k)] != 0);
    SetDlgItemTextStr(this, kIdcParam1, std::to_wstring(f.edit1));
    SetDlgItemTextStr(this, kIdcParam2, std::to_wstring(f.edit2));
    SetDlgItemTextStr(this, kIdcParam3, std::to_wstring(f.edit3));
    SetDlgItemTextStr(this, kIdcBt511, std::to_wstring(f.bt511));
    SetDlgItemTextStr(this, kIdcBt513, std::to_wstring(f.bt513));
    SetDlgItemTextStr(this, kIdcBt3, std::to_wstring(f.bt3));
    SetDlgItemFloat(this, kIdcF6, f.f6);
    SetDlgItemFloat(this, kIdcRadius, f.radius);
    // The guards set the range in which a typed number is accepted; ExchangeFields later has
    // CheckNumberFields test the page before anything is read.
    for (int id : {kIdcParam1, kIdcParam2, kIdcParam3})
        GuardIntField(this, id, {INT32_MIN, INT32_MAX});
    // The three values are stored as bytes. Holding them to 0 to 255 is what lets ReadControls
    // narrow them without losing bits.
    for (int id : {kIdcBt511, kIdcBt513, kIdcBt3})
        GuardIntField(this, id, {0, UINT8_MAX});
    for (int id : {kIdcF6, kIdcRadius})
        GuardFloatField(this, id, {-FLT_MAX, FLT_MAX});
    static_cast<wxChoice*>(FindWindow(kIdcTransform))->SetSelection(f.transformList);
    // A value outside the three entries shows as an empty combo, as it matches none of them.
    static_cast<wxChoice*>(FindWindow(kIdcDisposition))
        ->SetSelection(f.disposition >= 0 && f.disposition < 3 ? f.disposition : wxNOT_FOUND);
    // Four modes exist, 0 to 3; a larger value falls back to the first entry.
    static_cast<wxChoice*>(FindWindow(kIdcVariableMode))
        ->SetSelection(f.affectsVariables < 4 ? f.affectsVariables : 0);
    CheckRadio(this, f.sphere ? kIdcSphere : kIdcPlane);
    CheckRadio(this, f.teleportsTo ? kIdcTeleportsTo : kIdcPlaceOfArrival);
    SetDlgItemTextStr(this, kIdcTarget, vl::AnsiToWide(f.teleportTarget));
    // Entities named in the list show what they are; a dynamic object shows its own name.
    for (TriggerLinkRow& link : m_form.affected) {
        int kind = 0;
        link.index = m_pvl.FindEntityByName(link.stored, kind, m_store);
        // When no entity bears the name, the kind is reset to 0, so the row counts as a plain text
        // link whatever the lookup left in kind.
        link.kind = link.index >= 0 ? kind : 0;
        // A link to an object stores the name of the object's trigger. Here just the shown text is
        // replaced, so the stored name remains what the trigger refers to. AddLink sets up new
        // rows the same way.
        if (link.kind == kW8KindDynamicObject)
            link.shown = m_pvl.GetObjectName(link.index);
    }
    // For an inherited trigger the coordinate fields stay blank, as its points are not its own.
    if (!f.inherited)
        ShowPoints();
    ShowLinks();
    // Comes last because it completes the page from the form: it sets visibility and labels, fills
    // the read-only texts, sets the enabling and redoes the layout.
    OnTypeChanged();
}

void CDlgW8ModifyLocationTriggerCommon::ShowPoints() {
    // Remembers the flag instead of setting it to true at the end: Fill calls this while the page
    // is still being set up, and the flag must remain false until the constructor is done.
    const bool was = m_initialised;
    m_initialised = false;
    for (int p = 0; p < 5; ++p) {
        const vl::Vec3 v = m_form.points[std::size_t(p)];
        // The screen swaps the two last axes: the Y field shows the stored z and the Z field the
        // stored y. A point with x = 1, y = 2, z = 3 reads X: 1, Y: 3, Z: 2. OnPointEdited has to
        // use the same mapping.
        SetDlgItemFloat(this, kIdcPoints[p][0], v.x);
        SetDlgItemFloat(this, kIdcPoints[p][1], v.z);
        SetDlgItemFloat(this, kIdcPoints[p][2], v.y);
        for (int id : kIdcPoints[p])
            GuardFloatField(this, id,
                            {-CommonTriggerForm::kCoordinateLimit, CommonTriggerForm::kCoordinateLimit});
    }
    m_initialised = was;
}

// Call this after each change to the form's rows. The lists are rebuilt from scratch, so a
// selection in them does not survive.
void CDlgW8ModifyLocationTriggerCommon::ShowLinks() {
    FillList(static_cast<wxListCtrl*>(FindWindow(kIdcAffected)), m_form.affected);
    FillList(static_cast<wxListCtrl*>(FindWindow(kIdcExpected)), m_form.expected);
    FillList(static_cast<wxListCtrl*>(FindWindow(kIdcModified)), m_form.modified);
    // The form holds no such rows; they are looked up in the level data by the name the form has
    // now. A set supplies the names, so a trigger that refers to this one more than once is listed
    // once.
    PvlNameSet affecting;
    m_pvl.CollectAffectingTriggers(m_form.name, affecting);
    std::vector<TriggerLinkRow> rows;
    for (const std::string& name : affecting)
        rows.push_back({name, name, 0, -1});
    FillList(static_cast<wxListCtrl*>(FindWindow(kIdcAffecting)), rows);
}

// Takes a coordinate into the form as it is typed. This is the one way typed points get there,
// since ReadControls does not read them.
void CDlgW8ModifyLocationTriggerCommon::OnPointEdited(int id) {
    if (!m_initialised)
        return;
    // Finds the point and axis the id belongs to. The page's other text fields send the same
    // event; their ids match nothing and the loop ends without effect.
    for (int p = 0; p < 5; ++p)
        for (int k = 0; k < 3; ++k) {
            if (kIdcPoints[p][k] != id)
                continue;
            // A text the field refuses moves nothing; leaving the field or OK says why.
            const auto typed = TypedFloatField(this, id);
            // The same swap as in ShowPoints: field 1 writes z and field 2 writes y. Typing 5 into
            // the Y field sets z to 5.
            vl::Vec3& point = m_form.points[std::size_t(p)];
            if (typed)
                (k == 0 ? point.x : k == 1 ? point.z : point.y) = *typed;
            return;
        }
}

// ---- layout by type and enabling ----

void CDlgW8ModifyLocationTriggerCommon::OnTypeChanged() {
    // Without a selection the form keeps its type, so a type missing from the list still gets its
    // own layout. The type must be stored before Row is called, as the row describes the form's
    // current type.
    const int selection = m_types[0]->GetSelection();
    if (selection != wxNOT_FOUND)
        m_form.type = std::int32_t(std::intptr_t(m_types[0]->GetClientData(unsigned(selection))));
    const CommonTriggerForm::TypeRow& row = m_form.Row();
    const unsigned shown = row.shown;
    const int labelIds[3] = {kIdcLabel1, kIdcLabel2, kIdcLabel3};
    const int editIds[3] = {kIdcParam1, kIdcParam2, kIdcParam3};
    const unsigned rowBits[3] = {kShowRow1, kShowRow2, kShowRow3};
    for (int k = 0; k < 3; ++k) {
        // Part 0 means the type has no wording of its own, and the label becomes the general
        // parameter text with its number, 2 for the second row. Other values are counted from 1,
        // so 3 loads part 2 of the texts.
        const int part = row.labels[std::size_t(k)];
        SetDlgItemTextStr(this, labelIds[k],
                          part ? LoadResStringPart(kIdsW8ModifyLocationTriggerCommonRowLabels, part - 1)
                               : vl::FormatW(LoadResString(kIdsParameter), k + 1));
        ShowDlgItem(this, editIds[k], (shown & rowBits[k]) != 0);
        // The third label has a bit of its own besides the row's, so it can stay visible while its
        // number field is hidden.
        ShowDlgItem(this, labelIds[k], (shown & rowBits[k]) != 0 || (k == 2 && (shown & kShowRow3Label)));
    }
    // An id should appear in one group only. The loop below shows or hides each group in turn, so
    // for an id listed twice the later group would override the earlier one.
    const std::pair<unsigned, std::vector<int>> groups[] = {
        {kShowInfinite, {kIdcInfinite}},
        {kShowAskTeleport, {kIdcAskTeleport}},
        {kShowDamage, {kIdcDamageLabel, kIdcDamage, kIdcPickDamage}},
        {kShowItemRotates, {kIdcItemRotates}},
        {kShowGiveBirth, {kIdcGiveBirth}},
        {kShowMissileSound, {kIdcSoundLabel, kIdcMissileSound, kIdcPickMissileSound, kIdcPlayMissileSound}},
        {kShowSecondEntity, {kIdcSecondLabel, kIdcSecond, kIdcPickSecond, kIdcOpenSecond}},
        {kShowTransformList, {kIdcTransform}},
        {kShowDisposition, {kIdcDispositionLabel, kIdcDisposition}},
        {kShowEntity, {kIdcEntityLabel, kIdcEntity, kIdcPickEntity, kIdcOpenEntity}},
        {kShowSpellInfo, {kIdcSpellInfo}},
        {kShowTeleport,
         {kIdcTeleportsTo, kIdcPlaceOfArrival, kIdcTarget, kIdcTargetAt, kIdcTargetLocation, kIdcPickTarget}},
        {kShowAffects, {kIdcAffects, kIdcAffected}},
        {kShowNoteCreateNpp, {kIdcNoteCreateNpp}},
        {kShowNoteMonsters, {kIdcNoteMonsters}},
    };
    for (const auto& [bit, ids] : groups)
        for (int id : ids)
            ShowDlgItem(this, id, (shown & bit) != 0);
    // The layout comes after the visibility is settled, because hidden controls take no room in a
    // sizer; FitInside then adapts the scroll range to the new size.
    ShowTexts();
    EnableControls();
    Layout();
    FitInside();
}

// Decides from m_form and the trigger, not from the controls. Code that reacts to a check box or
// radio button must therefore call ReadControls, or set the field itself, before calling this.
void CDlgW8ModifyLocationTriggerCommon::EnableControls() {
    const CommonTriggerForm& f = m_form;
    EnableDlgItem(this, kIdcSphere, f.ShapeRadiosEnabled());
    EnableDlgItem(this, kIdcPlane, f.ShapeRadiosEnabled());
    // Row 0 is the centre and follows its own rule; rows 1 to 4 are the vertices and are switched
    // together.
    for (int p = 0; p < 5; ++p)
        for (int id : kIdcPoints[p])
            EnableDlgItem(this, id, p == 0 ? f.CentreEnabled() : f.VerticesEnabled());
    for (int k = 0; k < 10; ++k)
        EnableDlgItem(this, kIdcDoorBytes[k], f.DoorChecksEnabled());
    for (int id : {kIdcDoorItem, kIdcPickDoorItem, kIdcOpenDoorItem})
        EnableDlgItem(this, id, f.DoorItemEnabled());
    // Main parameters and messages exclude each other. When the parameters are not available, the
    // message fields are enabled and the note that goes with them appears.
    const bool parameters = f.MainParametersEnabled();
    for (int id :
         {kIdcEntityLabel, kIdcEntity, kIdcPickEntity, kIdcOpenEntity, kIdcSecondLabel, kIdcSecond,
          kIdcPickSecond, kIdcOpenSecond, kIdcAskTeleport, kIdcGiveBirth, kIdcItemRotates, kIdcInfinite,
          kIdcParam1, kIdcParam2, kIdcLabel1, kIdcLabel2, kIdcDamageLabel, kIdcDamage, kIdcPickDamage})
        EnableDlgItem(this, id, parameters);
    for (int id : {kIdcOpenMessage, kIdcPickOpenMessage, kIdcCloseMessage, kIdcPickCloseMessage})
        EnableDlgItem(this, id, !parameters);
    ShowDlgItem(this, kIdcNoteMessages, !parameters);
    for (int id : {kIdcOpenSound, kIdcPickOpenSound, kIdcPlayOpenSound})
        EnableDlgItem(this, id, f.openSnd);
    for (int id : {kIdcCloseSound, kIdcPickCloseSound, kIdcPlayCloseSound})
        EnableDlgItem(this, id, f.closSnd);
    // Must follow the loop over the main parameters, as it narrows what that loop did for the
    // teleport question. With parameters enabled but the trigger only a place of arrival, the
    // question is enabled above and greyed again here. Other types skip this.
    for (int id : {kIdcTarget, kIdcTargetAt, kIdcTargetLocation, kIdcPickTarget, kIdcAskTeleport})
        if (m_form.type == kTeleporterType)
            EnableDlgItem(this, id, f.teleportsTo && (id != kIdcAskTeleport || parameters));
    // Greying a list also disables its menu, since LinkMenu leaves at once for a list that is not
    // enabled.
    EnableDlgItem(this, kIdcAffected, f.affectsOthers);
    EnableDlgItem(this, kIdcModified, f.affectsVariables != 0);
    EnableDlgItem(this, kIdcOpenNpc, m_trigger.InvokesNpc());
}

// Refreshes the read-only texts and two labels from the form. It touches no field the user types
// into, so it can be called at any time without losing unread input.
void CDlgW8ModifyLocationTriggerCommon::ShowTexts() {
    const CommonTriggerForm& f = m_form;
    const int kind = f.EntityKind();
    SetDlgItemTextStr(this, kIdcEntityLabel, kind ? GetEntityKindName(EntityKind(kind), false) + L":" : L"");
    SetDlgItemTextStr(this, kIdcSecondLabel, GetEntityKindName(kEntityItem, false) + L":");
    // Entity returns a reference that pick can write through, so it is not available on a const
    // form. The cast is for reading alone; nothing is changed here.
    if (kind)
        SetDlgItemTextStr(this, kIdcEntity, EntityText(const_cast<CommonTriggerForm&>(f).Entity(), kind));
    SetDlgItemTextStr(this, kIdcSecond, EntityText(f.sourceItem, kEntityItem));
    SetDlgItemTextStr(this, kIdcRequiredItem, EntityText(f.requiredItem, kEntityItem));
    SetDlgItemTextStr(this, kIdcDoorItem, EntityText(f.doorItem, kEntityItem));
    SetDlgItemTextStr(this, kIdcLoot, EntityText(f.loot, kEntityLoot));
    SetDlgItemTextStr(this, kIdcDamage, FormatDice(f.dice, false));
    SetDlgItemTextStr(this, kIdcVolume, std::to_wstring(int(f.soundVolume)));
    const std::wstring na = LoadResString(kIdsNotAvailable);
    // The missile sound and the opening sound are one field of the form. This control shows it
    // regardless of the openSnd box, while the one below shows it only when that box is checked.
    SetDlgItemTextStr(this, kIdcMissileSound, vl::AnsiToWide(f.openSound));
    SetDlgItemTextStr(this, kIdcOpenSound, f.openSnd ? vl::AnsiToWide(f.openSound) : na);
    SetDlgItemTextStr(this, kIdcCloseSound, f.closSnd ? vl::AnsiToWide(f.closeSound) : na);
    const std::wstring folder = GetLevelFolderName(m_level) ? GetLevelFolderName(m_level) : L"";
    // A message text needs both the messages box checked and a store to take it from; otherwise
    // the field shows that it is not available.
    const auto message = [&](std::int32_t index) {
        return f.messages && m_store ? FormatLevelMessage(*m_store, folder, index) : na;
    };
    SetDlgItemTextStr(this, kIdcOpenMessage, message(f.openMessage));
    SetDlgItemTextStr(this, kIdcCloseMessage, message(f.closeMessage));
    // The NPC the name invokes.
    SetDlgItemTextStr(this, kIdcNpc, EntityText(InvokedNpc(), kEntityNpc));
    // The target's location: a teleporter's name begins with its level code.
    std::wstring location;
    // For other types the location stays empty. A target whose level code is unknown leaves it
    // empty too.
    if (f.type == kTeleporterType) {
        const int level = FindLevelByCode(f.teleportTarget.c_str());
        if (level != kW8NoLevel)
            location = GetEntityName(level, kEntityLocation);
    }
    SetDlgItemTextStr(this, kIdcTargetLocation, location);
}

// ---- collecting ----

void CDlgW8ModifyLocationTriggerCommon::ReadControls() {
    CommonTriggerForm& f = m_form;
    f.name = vl::WideToAnsi(GetDlgItemTextStr(this, kIdcName));
    std::int32_t* types[3] = {&f.type, &f.type2, &f.type3};
    // A combo without a selection is skipped, which preserves a type value that the list does not
    // offer.
    for (int k = 0; k < 3; ++k)
        if (const int at = m_types[k]->GetSelection(); at != wxNOT_FOUND)
            *types[k] = std::int32_t(std::intptr_t(m_types[k]->GetClientData(unsigned(at))));
    f.palpable = IsDlgButtonChecked(this, kIdcPalpable);
    f.worksOnce = IsDlgButtonChecked(this, kIdcOnce);
    f.inherited = IsDlgButtonChecked(this, kIdcInherited);
    f.messages = IsDlgButtonChecked(this, kIdcMessages);
    // An inherited trigger counts as a sphere whichever radio button is checked.
    f.sphere = RadioChecked(this, kIdcSphere) || f.inherited;
    f.infinite = IsDlgButtonChecked(this, kIdcInfinite);
    f.askTeleport = IsDlgButtonChecked(this, kIdcAskTeleport);
    f.giveBirth = IsDlgButtonChecked(this, kIdcGiveBirth);
    f.itemRotates = IsDlgButtonChecked(this, kIdcItemRotates);
    f.openSnd = IsDlgButtonChecked(this, kIdcOpenSnd);
    f.closSnd = IsDlgButtonChecked(this, kIdcClosSnd);
    f.affectsOthers = IsDlgButtonChecked(this, kIdcAffects);
    f.consumeItem = IsDlgButtonChecked(this, kIdcConsumeItem);
    f.bt23 = IsDlgButtonChecked(this, kIdcBt23) ? 1 : 0;
    f.bt24 = IsDlgButtonChecked(this, kIdcBt24) ? 1 : 0;
    f.bt26 = IsDlgButtonChecked(this, kIdcBt26) ? 1 : 0;
    f.doorLike = IsDlgButtonChecked(this, kIdcDoorLike);
    for (int k = 0; k < 10; ++k)
        f.door[std::size_t(k)] = IsDlgButtonChecked(this, kIdcDoorBytes[k]) ? 1 : 0;
    // Fields greyed or hidden for this kind of trigger keep what they showed.
    f.edit1 = TypedIntField(this, kIdcParam1).value_or(f.edit1);
    // If the field yields no number, the form keeps its previous value and no error is raised
    // here. ExchangeFields therefore runs CheckNumberFields first.
    f.edit2 = TypedIntField(this, kIdcParam2).value_or(f.edit2);
    f.edit3 = TypedIntField(this, kIdcParam3).value_or(f.edit3);
    // The cast fits because Fill guards this field and the next two to 0 to 255.
    f.bt511 = std::uint8_t(TypedIntField(this, kIdcBt511).value_or(f.bt511));
    f.bt513 = std::uint8_t(TypedIntField(this, kIdcBt513).value_or(f.bt513));
    f.bt3 = std::uint8_t(TypedIntField(this, kIdcBt3).value_or(f.bt3));
    f.f6 = TypedFloatField(this, kIdcF6).value_or(f.f6);
    f.radius = TypedFloatField(this, kIdcRadius).value_or(f.radius);
    // A combo with no selection returns -1, which max turns into 0, the first entry.
    f.transformList = std::max(0, static_cast<wxChoice*>(FindWindow(kIdcTransform))->GetSelection());
    f.disposition = std::max(0, static_cast<wxChoice*>(FindWindow(kIdcDisposition))->GetSelection());
    f.affectsVariables =
        std::uint8_t(std::max(0, static_cast<wxChoice*>(FindWindow(kIdcVariableMode))->GetSelection()));
    f.teleportsTo = RadioChecked(this, kIdcTeleportsTo);
    // Cut after the conversion, because the limit counts bytes of the ANSI text and not wide
    // characters.
    f.teleportTarget = vl::WideToAnsi(GetDlgItemTextStr(this, kIdcTarget)).substr(0, kTargetLength);
}

// Moves the page's values into the trigger and returns false if the page has to stay open. The
// number check must come before ReadControls, which quietly keeps the old value wherever a field
// yields no number.
bool CDlgW8ModifyLocationTriggerCommon::ExchangeFields() {
    if (!CheckNumberFields(this))
        return false;
    ReadControls();
    // Builds a new context each time; Apply uses it for the loot table lookup and the test for a
    // taken name, and reports why it refused.
    switch (m_form.Apply(m_trigger, MakeContext())) {
    case CommonTriggerForm::Refusal::None:
        SetDlgItemTextStr(this, kIdcName, vl::AnsiToWide(m_form.name));
        return true;
    // Refused without a message from this page, unlike the cases below.
    case CommonTriggerForm::Refusal::Shape:
        return false;
    case CommonTriggerForm::Refusal::TooManyLinks:
        vl::ShowMessageBox(LoadResString(kIdsW8ModifyLocationTriggerCommonTooManyLinks),
                           vl::kMbOk | vl::kMbIconWarning);
        return false;
    case CommonTriggerForm::Refusal::TooManyVariables:
        vl::ShowMessageBox(LoadResString(kIdsTooManyVariables), vl::kMbOk | vl::kMbIconWarning);
        return false;
    case CommonTriggerForm::Refusal::Name:
        SetDlgItemTextStr(this, kIdcName, vl::AnsiToWide(m_form.name));
        // The empty-or-taken message.
        if (std::wstring error; !ValidateEntityName(m_form.name, m_form.name.empty() ? -1 : 0, -1,
                                                    EntityKind(kW8KindTrigger), error))
            vl::ShowMessageBox(error, vl::kMbIconInformation);
        return false;
    }
    return false;
}

std::intptr_t CDlgW8ModifyLocationTriggerCommon::OnAppMessage(unsigned message, std::uintptr_t wParam,
                                                              std::intptr_t lParam) {
    if (message != vl::kWmAppPageClose)
        return vl::AppMessageTarget::OnAppMessage(message, wParam, lParam);
    // The conditional covers the whole OR expression: 1 lets the page close, 0 keeps it open. The
    // order matters, because a wParam of 0 or a view-only page ends the test before ExchangeFields
    // runs, so nothing is written to the trigger.
    return wParam == 0 || m_viewOnly || ExchangeFields() ? 1 : 0;
}

// The flag is needed besides the greyed controls: RunCommand, LinkMenu, the sound menu and the
// closing message all test it.
void CDlgW8ModifyLocationTriggerCommon::SetViewOnly() {
    m_viewOnly = true;
    MakeDlgViewOnly(this, std::vector<int>(std::begin(kViewCommands), std::end(kViewCommands)));
}

// ---- commands ----

int CDlgW8ModifyLocationTriggerCommon::InvokedNpc() const {
    // Reports -1 when the trigger invokes no NPC, and also without a store, since the NPC is found
    // by looking in the store's data.
    if (!m_store || !m_trigger.InvokesNpc())
        return -1;
    return m_trigger.GetInvokedNpc(W8EventLinkSources::FromStore(*m_store).findNpc);
}

// Serves buttons, check boxes, radio buttons and combos alike. A control whose id has no case,
// such as the second type combo, needs no reaction now; ReadControls collects its value later.
void CDlgW8ModifyLocationTriggerCommon::RunCommand(int id) {
    // In view-only mode just the commands that play a sound or explain something pass; the others
    // end here even if their event still arrives.
    if (m_viewOnly &&
        std::find(std::begin(kViewCommands), std::end(kViewCommands), id) == std::end(kViewCommands))
        return;
    CommonTriggerForm& f = m_form;
    // Pick an entity of a kind into value (with "None" when allowed); the texts follow.
    const auto pick = [this](EntityKind kind, bool none, std::int32_t& value) {
        // The picker works on a copy, so cancelling leaves the form's value as it was and the
        // texts are not refreshed.
        int index = value;
        if (SelectEntity(this, kind, none, index)) {
            value = index;
            ShowTexts();
        }
    };
    switch (id) {
    case kIdcRename:
        Rename();
        break;
    case kIdcType:
        OnTypeChanged();
        break;
    // Reads this one value instead of the whole page, as the enabling of the variable list depends
    // on nothing else that has changed.
    case kIdcVariableMode:
        f.affectsVariables =
            std::uint8_t(std::max(0, static_cast<wxChoice*>(FindWindow(id))->GetSelection()));
        EnableControls();
        break;
    case kIdcAffects:
    case kIdcInherited:
    case kIdcMessages:
    case kIdcOnce:
    case kIdcSphere:
    case kIdcPlane:
    case kIdcDoorLike:
    case kIdcItemToOpen:
    case kIdcOpenSnd:
    case kIdcClosSnd:
    case kIdcTeleportsTo:
    case kIdcPlaceOfArrival:
        // The order is fixed: ShowTexts and EnableControls look at the form, so the changed box or
        // button has to be read into it first.
        ReadControls();
        ShowTexts();
        EnableControls();
        break;
    case kIdcTransform:
        f.transformList = std::max(0, static_cast<wxChoice*>(FindWindow(id))->GetSelection());
        ShowTexts();
        break;
    case kIdcPickRequiredItem:
        pick(kEntityItem, true, f.requiredItem);
        break;
    case kIdcOpenRequiredItem:
        OpenItemEditorModal(f.requiredItem, this);
        break;
    case kIdcPickDoorItem:
        // The rule is tested again before the form is changed, in addition to the greyed button.
        if (f.DoorItemEnabled())
            pick(kEntityItem, true, f.doorItem);
        break;
    case kIdcOpenDoorItem:
        OpenItemEditorModal(f.doorItem, this);
        break;
    case kIdcPickLoot:
        pick(kEntityLoot, true, f.loot);
        break;
    case kIdcOpenLoot:
        OpenLootEditorModal(f.loot, this);
        break;
    case kIdcPickEntity:
        // Both the kind and the field depend on the trigger's type. Entity returns a reference to
        // the field in use, so the picked index lands there directly. None is not offered.
        pick(EntityKind(f.EntityKind()), false, f.Entity());
        break;
    case kIdcOpenEntity: {
        const std::int32_t entity = f.Entity();
        // A negative index means no entity is chosen, so there is nothing to open.
        if (entity < 0)
            break;
        switch (f.EntityKind()) {
        case kEntitySpell:
            OpenW8SpellEditorModal(entity, this);
            break;
        case kEntityMonster:
            OpenMonsterEditorModal(entity, this);
            break;
        case kEntityMissile:
            OpenW8MissileEditorModal(entity, this);
            break;
        case kEntityLoot:
            OpenLootEditorModal(entity, this);
            break;
        // Kinds without a case of their own are opened as items.
        default:
            OpenItemEditorModal(entity, this);
            break;
        }
        break;
    }
    case kIdcPickSecond:
        pick(kEntityItem, false, f.sourceItem);
        break;
    case kIdcOpenSecond:
        if (f.sourceItem >= 0)
            OpenItemEditorModal(f.sourceItem, this);
        break;
    case kIdcSpellInfo:
        vl::ShowMessageBox(LoadResString(kIdsSpellInfo), vl::kMbOk | vl::kMbIconInformation);
        break;
    case kIdcPickNpc: {
        int npc = InvokedNpc();
        if (!SelectEntity(this, kEntityNpc, true, npc))
            break;
        const std::wstring name = npc >= 0 ? GetEntityName(npc, kEntityNpc, nullptr, false) : L"";
        // The NPC is invoked through the trigger's name, so this changes the trigger itself at
        // once and not just the form. Choosing None passes no name. The form's name is then taken
        // over from the trigger; otherwise a later Apply would bring the old one back.
        m_trigger.SetInvokedNpc(npc >= 0 ? &name : nullptr,
                                m_store ? m_store->Settings().text.codePage : 1252);
        f.name = m_trigger.GetName();
        SetDlgItemTextStr(this, kIdcName, vl::AnsiToWide(f.name));
        ShowTexts();
        EnableControls();
        break;
    }
    case kIdcOpenNpc:
        if (const int npc = InvokedNpc(); npc >= 0)
            OpenW8NpcEditorModal(npc, this);
        break;
    case kIdcPickOpenMessage:
    case kIdcPickCloseMessage: {
        // Both messages share this code. The reference selects the field, and a copy goes to the
        // picker so that cancelling changes nothing.
        std::int32_t& message = id == kIdcPickOpenMessage ? f.openMessage : f.closeMessage;
        int chosen = message;
        if (SelectLevelMessage(m_level, chosen, this)) {
            message = chosen;
            ShowTexts();
        }
        break;
    }
    case kIdcPickDamage: {
        DiceValue dice = f.dice;
        if (EditDieRoll(this, dice)) {
            f.dice = dice;
            ShowTexts();
        }
        break;
    }
    case kIdcPickVolume: {
        // The volume is a signed byte, so 127 is both the upper limit offered and the largest
        // value it can hold.
        std::int8_t volume = f.soundVolume;
        if (EditNumberChar(this, volume, 0, 127)) {
            f.soundVolume = volume;
            ShowTexts();
        }
        break;
    }
    // Both buttons lead to the same field, as the missile sound is kept where the opening sound
    // is.
    case kIdcPickOpenSound:
    case kIdcPickMissileSound:
        SoundMenu(id, f.openSound);
        break;
    case kIdcPickCloseSound:
        SoundMenu(id, f.closeSound);
        break;
    case kIdcPlayOpenSound:
    case kIdcPlayMissileSound:
    case kIdcPlayCloseSound: {
        // The playing command for the closing sound takes its own field; the other two share
        // openSound.
        const std::string& sound = id == kIdcPlayCloseSound ? f.closeSound : f.openSound;
        PlayGameSound(BuildW8ResourcePath(vl::AnsiToWide(sound), kW8KindAmbientSound),
                      GetW8ResourceArchive(kW8KindAmbientSound));
        break;
    }
    case kIdcPickTarget:
        PickTeleportTarget();
        break;
    default:
        break;
    }
}

void CDlgW8ModifyLocationTriggerCommon::Rename() {
    // Brings the type into the form before the test below, which decides between the two ways of
    // naming.
    ReadControls();
    if (m_form.type == kTeleporterType) {
        // A teleporter's name is its level code and two characters; only those two are asked.
        const std::string code = GetLevelCode(m_level) ? GetLevelCode(m_level) : "";
        // The first three characters are skipped as the level code: "ABCde" gives "de", while a
        // name of three characters or fewer gives an empty start value.
        std::string tail = m_form.name.size() > 3 ? m_form.name.substr(3, 2) : std::string();
        // Room for two characters and the closing zero. The tail was cut to two above, so the copy
        // cannot overrun it.
        char buffer[3] = {};
        std::copy(tail.begin(), tail.end(), buffer);
        if (!ModifyName(this, buffer, 2, NameForm::kGameString))
            return;
        m_form.name = code + buffer;
    } else {
        // One byte longer than the longest name and filled with zeros. The copy takes at most
        // kNameLength characters, so the last zero always remains to end the string.
        std::vector<char> buffer(CommonTriggerForm::kNameLength + 1, 0);
        std::copy(m_form.name.begin(),
                  m_form.name.begin() + std::ptrdiff_t(std::min(m_form.name.size(), buffer.size() - 1)),
                  buffer.begin());
        if (!ModifyName(this, buffer.data(), int(CommonTriggerForm::kNameLength), NameForm::kGameString))
            return;
        m_form.name = buffer.data();
    }
    SetDlgItemTextStr(this, kIdcName, vl::AnsiToWide(m_form.name));
    ShowTexts();
}

void CDlgW8ModifyLocationTriggerCommon::PickTeleportTarget() {
    ReadControls();
    const std::string& target = m_form.teleportTarget;
    // The target's level decides where the picker opens. If its first 15 characters name no known
    // level, the picker starts at the level of this trigger.
    const int level = FindLevelByCode(target.substr(0, 15).c_str());
    CDlgW8SelectLocationEntity picker(this);
    picker.Init(level == kW8NoLevel ? m_level : level, target.substr(0, 15), -1, kW8KindTrigger);
    W8LocationEntitySource source;
    // Registers this page's own level data for the current level, so the picker works from the
    // same data the page was given.
    source.pvl = &m_pvl;
    picker.SetSource(m_level, source);
    // Only places of arrival: a teleporter that itself teleports on is no target.
    picker.SetFilter([](const W8LocationEntitySource& files, std::int32_t index) {
        // Runs for each candidate. A trigger without data or one that cannot be parsed is left
        // out, the same as one that is not a place of arrival.
        std::size_t size = 0;
        const std::uint8_t* block = files.pvl ? files.pvl->GetTrigger(index, &size) : nullptr;
        W8LocationTrigger trigger;
        return block && trigger.ParseCopy(block, size) != 0 && CommonTriggerForm::IsPlaceOfArrival(trigger);
    });
    if (picker.DoModal() != vl::kIdcOk)
        return;
    // Replaces whatever was typed, in the form and in the field alike. If just the form changed,
    // the next ReadControls would put the old text back.
    m_form.teleportTarget = picker.GetEntityName();
    SetDlgItemTextStr(this, kIdcTarget, vl::AnsiToWide(m_form.teleportTarget));
    ShowTexts();
}

// ---- sounds ----

void CDlgW8ModifyLocationTriggerCommon::BuildSoundMenu(wxMenu& menu, CImageList& images) const {
    MenuPictures pictures(images);
    // The address difference is the folder's index in the table, which picks the menu text.
    for (const SoundFolder& folder : kSoundFolders)
        pictures.Append(menu, folder.existing, LoadResStringPart(kIdsSoundMenu, int(&folder - kSoundFolders)),
                        folder.kind);
    menu.AppendSeparator();
    for (const SoundFolder& folder : kSoundFolders) {
        // The texts of the file commands follow the four folder texts, so index 0 uses part 4 and
        // index 3 uses part 7.
        const int part = 4 + int(&folder - kSoundFolders);
        pictures.Append(menu, folder.file, LoadResStringPart(kIdsSoundMenu, part), 0, L"F");
        // A page that only shows its trigger copies no file into the game.
        menu.Enable(vl::MenuIdFromCommand(folder.file), !m_viewOnly);
    }
    pictures.MakeOwnerDraw(menu);
}

// Lets the user choose a sound for the given field, which the caller passes by reference. The
// field changes only after a successful choice; each early return leaves it and the display as
// they were.
void CDlgW8ModifyLocationTriggerCommon::SoundMenu(int buttonId, std::string& field) {
    wxMenu menu;
    // Declared here and not in BuildSoundMenu, because the menu's items draw from this list while
    // the popup is open.
    CImageList images;
    BuildSoundMenu(menu, images);
    wxWindow* button = FindWindow(buttonId);
    // The menu drops from the lower left corner of the button. A button that cannot be found
    // leaves the default position.
    const wxPoint at = button ? button->GetPosition() + wxPoint(0, button->GetSize().y) : wxDefaultPosition;
    const int chosen = TrackPopupMenuAt(this, menu, &at);
    // The chosen command matches one folder at most. When the menu is dismissed none matches, and
    // the texts are merely refreshed.
    for (const SoundFolder& folder : kSoundFolders) {
        if (chosen == folder.existing) {
            // The sounds of that folder in the game's sound data, opened at the current one.
            std::wstring name = vl::AnsiToWide(field);
            if (!SelectW8Resource(this, folder.kind, false, name) || name.empty())
                return;
            // The resource name is cut to the length a name may have in the trigger.
            field = vl::WideToAnsi(name).substr(0, CommonTriggerForm::kNameLength);
        } else if (chosen == folder.file && !ImportSound(folder.folder, field)) {
            return;
        }
    }
    ShowTexts();
}

bool CDlgW8ModifyLocationTriggerCommon::ImportSound(const std::wstring& folder, std::string& field) {
    CGameData* data = GetGameData();
    if (!data)
        return false;
    // Filled by accept and copied to the field at the very end, so an import that is cancelled or
    // fails after the name was accepted leaves the field untouched.
    std::string chosenField;
    // Tests a proposed file name. SoundFieldFor turns folder and name into the text the trigger
    // stores; if it cannot, the user is told and the name is refused.
    const auto accept = [&](const std::wstring& name) {
        if (CommonTriggerForm::SoundFieldFor(folder, name, chosenField))
            return true;
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsBadSoundName), name.c_str()),
                           vl::kMbOk | vl::kMbIconWarning);
        return false;
    };
    std::wstring folderPath = folder;
    // The trigger's texts use backslashes, the path on disk forward slashes: "combat\" becomes
    // "combat/". The original folder is kept unchanged for accept.
    std::replace(folderPath.begin(), folderPath.end(), L'\\', L'/');
    std::wstring target = data->GetGamePath() + L"/data/sound/" + folderPath + kImportNamePlaceholder;
    if (!ImportFileToGame(kIdsSoundFilter, kIdsSoundTitle, this, L".wav", std::wstring(), true, target,
                          accept))
        return false;
    field = chosenField;
    return true;
}

// ---- links ----

std::vector<TriggerLinkRow>& CDlgW8ModifyLocationTriggerCommon::LinksOf(int listId) {
    // Any id other than the first two yields the modified variables, so the list of affecting
    // triggers, which has no rows in the form, must not be passed.
    return listId == kIdcAffected   ? m_form.affected
           : listId == kIdcExpected ? m_form.expected
                                    : m_form.modified;
}

void CDlgW8ModifyLocationTriggerCommon::BuildLinkMenu(wxMenu& menu, int listId, CImageList& images) const {
    const auto* list = static_cast<const wxListCtrl*>(FindWindow(listId));
    // Without a selected row the delete command is left out of the menu altogether.
    const bool selected = list && list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED) >= 0;
    MenuPictures pictures(images);
    if (listId == kIdcAffected) {
        auto* add = new wxMenu;
        // The submenu needs a table of rows of its own, but it shares the image list, so its
        // badges and those of the outer menu are numbered in one sequence.
        MenuPictures addPictures(images);
        for (std::size_t k = 0; k < std::size(kLinkCommands); ++k) {
            if (kLinkCommands[k].command == kCmdLinkText)
                add->AppendSeparator();
            // The camera entry, at k = 3, takes text part 4. The entry for a text link has kind 0
            // and gets a badge.
            addPictures.Append(*add, kLinkCommands[k].command,
                               LoadResStringPart(kIdsW8ModifyLocationTriggerCommonLinkMenu, int(k) + 1),
                               kLinkCommands[k].kind);
        }
        addPictures.MakeOwnerDraw(*add);
        // From here on the outer menu owns the submenu and deletes it.
        menu.AppendSubMenu(add, LoadResStringPart(kIdsW8ModifyLocationTriggerCommonLinkMenu, 0));
        if (selected)
            pictures.Append(menu, kCmdDeleteLink,
                            LoadResStringPart(kIdsW8ModifyLocationTriggerCommonLinkMenu, 8), 0, L"-");
    } else {
        // A modified variable may be new or an existing one; the expected list offers a single
        // command, which picks an existing variable.
        if (listId == kIdcModified) {
            pictures.Append(menu, kCmdNewVariable, LoadResStringPart(kIdsVariableMenu, 0), kW8KindVariable);
            pictures.Append(menu, kCmdExistingVariable, LoadResStringPart(kIdsVariableMenu, 1),
                            kW8KindVariable);
        } else {
            pictures.Append(menu, kCmdVariable, LoadResStringPart(kIdsVariableMenu, 2), kW8KindVariable);
        }
        if (selected)
            pictures.Append(menu, kCmdDeleteLink, LoadResStringPart(kIdsVariableMenu, 3), 0, L"-");
    }
    pictures.MakeOwnerDraw(menu);
}

void CDlgW8ModifyLocationTriggerCommon::LinkMenu(int listId) {
    auto* list = static_cast<wxListCtrl*>(FindWindow(listId));
    // The list can still report a right click when changes are not allowed, so the greyed state
    // and the view-only mode are tested here.
    if (!list || !list->IsEnabled() || m_viewOnly)
        return;
    // Taken before the menu opens, so the row deleted is the one that was selected when the menu
    // was built.
    const long selected = list->GetNextItem(-1, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED);
    wxMenu menu;
    CImageList images;
    BuildLinkMenu(menu, listId, images);
    const int chosen = TrackPopupMenuAt(this, menu);
    if (chosen == kCmdDeleteLink && selected >= 0) {
        std::vector<TriggerLinkRow>& rows = LinksOf(listId);
        // The position in the list is the index in the rows, as FillList keeps their order; the
        // bound is checked before erasing.
        if (std::size_t(selected) < rows.size())
            rows.erase(rows.begin() + selected);
        ShowLinks();
    } else if (chosen) {
        // A dismissed menu returns 0 and does not get here; any other command adds a link.
        AddLink(listId, chosen);
    }
}

void CDlgW8ModifyLocationTriggerCommon::AddLink(int listId, int command) {
    std::vector<TriggerLinkRow>& rows = LinksOf(listId);
    // These two commands take a typed name, since there is nothing in the level to pick: a text
    // link is free text, and a new variable does not exist yet.
    if (command == kCmdLinkText || command == kCmdNewVariable) {
        // Starts as an empty string with room for the closing zero. Cancelling and confirming an
        // empty name both add nothing.
        char buffer[CommonTriggerForm::kNameLength + 1] = {};
        if (!ModifyName(this, buffer, int(CommonTriggerForm::kNameLength), NameForm::kGameString) || !*buffer)
            return;
        int kind = kEntityNone; // a text link names no entity
        if (command == kCmdNewVariable)
            kind = kW8KindVariable;
        rows.push_back({buffer, buffer, kind, -1});
        ShowLinks();
        return;
    }
    // The two commands that pick an existing variable are not in kLinkCommands, so they keep this
    // default; the others get their kind from the table.
    int kind = kW8KindVariable;
    for (const LinkCommand& link : kLinkCommands)
        if (link.command == command)
            kind = link.kind;
    CDlgW8SelectLocationEntity picker(this);
    picker.Init(m_level, "", -1, kind);
    W8LocationEntitySource source;
    source.pvl = &m_pvl;
    picker.SetSource(m_level, source);
    // The picker is set to the trigger's own level, the same one whose data was registered as its
    // source.
    picker.SetRootLevel(m_level);
    if (kind == kW8KindDynamicObject)
        // Only objects with a trigger can be linked: the link names the trigger.
        picker.SetFilter([](const W8LocationEntitySource& files, std::int32_t index) {
            // The name is parsed from the object's data for each candidate, and objects that give
            // an empty one are not offered.
            return files.pvl && !ObjectTriggerName(*files.pvl, index).empty();
        });
    if (picker.DoModal() != vl::kIdcOk)
        return;
    // Stored and shown text start out equal. A variable is linked by name alone and gets the index
    // -1.
    TriggerLinkRow row{picker.GetEntityName(), picker.GetEntityName(), kind,
                       kind == kW8KindVariable ? -1 : picker.GetIndex()};
    // The row shows the object's name but stores that of its trigger, which is what the link
    // refers to. The filter above made sure that there is one.
    if (kind == kW8KindDynamicObject)
        row.stored = ObjectTriggerName(m_pvl, picker.GetIndex());
    rows.push_back(row);
    ShowLinks();
}
