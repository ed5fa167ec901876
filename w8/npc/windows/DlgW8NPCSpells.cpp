/*
 * Fills one spell list per realm from m_rules and steps the realm icons from a 100 ms timer that
 * runs only between OnShown(true) and OnShown(false). The realm index ties m_pLists, m_pIcons and
 * m_animations together, and each row carries its spell id as item data. An edit enters through
 * RunCommand, changes m_rules first, then brings the one affected list up to date and ends in
 * Edited(). Fill rebuilds all the lists from m_rules.
 */
#include "w8/npc/windows/DlgW8NPCSpells.h"

#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/W8GameStore.h"
#include "browsers/windows/EditorOpeners.h"
#include "media/StiImage.h"
#include "platform/MessageBox.h"
#include "resources/StringIds.h"
#include "ui/windows/DialogHelpers.h"
#include "ui/windows/ExtListCtrl.h"
#include "ui/windows/ListHelpers.h"
#include "w7/media/windows/W7PictureSource.h"
#include "w8/npc/windows/DlgW8EditNPC.h"
#include "w8/npc/windows/NpcPictureCtrl.h"

#include <wx/dataview.h>
#include <wx/menu.h>
#include <wx/sizer.h>

namespace {

const int kIconSize = 64;

// The values are positions in the single string kIdsW8NPCSpellsLabels, so the order here must
// match the order of its parts.
enum Label : int { kLabelAdd, kLabelRemove, kLabelAddAll, kLabelRemoveAll };

std::wstring Label(int n) {
    return LoadResStringPart(kIdsW8NPCSpellsLabels, n);
}

} // namespace

CDlgW8NPCSpells::CDlgW8NPCSpells(wxWindow* parent, CDlgW8EditNPC& editor)
    : CNpcPage(parent, editor), m_rules(*editor.GetController()),
      m_frames([&editor](const std::wstring& name, std::vector<std::uint8_t>& bytes) {
          // The store is looked up at every read instead of being kept, and a missing data object
          // or store counts as a failed read.
          CW8GameStore* store = editor.Data() ? editor.Data()->GetW8Store().get() : nullptr;
          return store && store->ReadGameFile(name, bytes, CW8GameStore::kDataArchive, kW8ReadLooseFirst);
      }),
      m_timer(this, 1) {
    auto* grid = new wxGridSizer(2, 3, 8, 8);
    for (int realm = 0; realm < kNpcRealmCount; ++realm) {
        auto* column = new wxBoxSizer(wxVERTICAL);
        auto* head = new wxBoxSizer(wxHORIZONTAL);
        m_pIcons[realm] =
            new CNpcPictureCtrl(this, kIdcFirstList - 2 + 3 * realm, wxSize(kIconSize, kIconSize));
        head->Add(m_pIcons[realm], 0, wxRIGHT, 6);
        head->Add(MakeLabel(this, editor.Text().GetRealmName(realm), kIdcFirstList - 1 + 3 * realm), 0,
                  wxALIGN_CENTER_VERTICAL);
        column->Add(head, 0, wxBOTTOM, 4);
        CExtListCtrl* list = new CExtListCtrl(this, kIdcFirstList + 3 * realm, true, false);
        list->SetMinSize(wxSize(200, 120));
        InitSingleColumnList(*list, false);
        // The handler captures the realm number and finds the list through m_pLists when it runs,
        // because that slot is filled only after this Bind.
        list->Bind(wxEVT_CONTEXT_MENU, [this, realm](wxContextMenuEvent&) {
            CExtListCtrl* clicked = m_pLists[realm];
            // The command acts on the first selected row. With no selection the row is negative,
            // so Remove is not offered.
            const int row = clicked->GetFirstSelectedItem();
            wxMenu menu;
            menu.Append(vl::MenuIdFromCommand(kCmdAddSpell), Label(kLabelAdd));
            if (row >= 0)
                menu.Append(vl::MenuIdFromCommand(kCmdRemoveSpell), Label(kLabelRemove));
            menu.Append(vl::MenuIdFromCommand(kCmdAddAll), Label(kLabelAddAll));
            menu.Append(vl::MenuIdFromCommand(kCmdRemoveAll), Label(kLabelRemoveAll));
            // Menu ids are mapped values, so the choice has to be turned back with
            // CommandFromMenuId before RunCommand can compare it with the kCmd constants.
            const int chosen = GetPopupMenuSelectionFromUser(menu);
            if (chosen != wxID_NONE)
                RunCommand(realm, vl::CommandFromMenuId(chosen), row);
        });
        list->Bind(wxEVT_DATAVIEW_ITEM_ACTIVATED, [this, realm](wxDataViewEvent&) {
            const int row = m_pLists[realm]->GetFirstSelectedItem();
            if (row >= 0)
                OpenW8SpellEditorModal(m_pLists[realm]->GetItemData(row), this);
        });
        m_pLists[realm] = list;
        column->Add(list, 1, wxEXPAND);
        grid->Add(column, 1, wxEXPAND);

        // Frames that could not be loaded give a count of 0. The animation must be set up before
        // ShowIcon, which asks it for the frame to draw, and starting with current equal to
        // resting shows the icon at rest.
        const StiImage* frames = m_frames.Get(kNpcRealmFrameFiles[realm]);
        m_animations[realm].frames = frames ? frames->FrameCount() : 0;
        m_animations[realm].resting = m_animations[realm].current = kNpcRealmRestingFrames[realm];
        ShowIcon(realm);
    }
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(grid, 1, wxEXPAND | wxALL, 8);
    SetSizer(sizer);
    Bind(
        wxEVT_TIMER, [this](wxTimerEvent&) { Tick(); }, 1);
}

CDlgW8NPCSpells::~CDlgW8NPCSpells() {
    // Tick reads the lists, icons and animations, so no tick may arrive once they start to go
    // away.
    m_timer.Stop();
}

void CDlgW8NPCSpells::OnShown(bool shown) {
    // The icons move only while someone can see them.
    if (shown)
        m_timer.Start(100);
    else
        m_timer.Stop();
}

// Draws the frame the animation reports. Missing frames or a negative frame number clear the
// picture with an empty bitmap.
void CDlgW8NPCSpells::ShowIcon(int realm) {
    const int frame = m_animations[realm].Shown();
    const StiImage* frames = m_frames.Get(kNpcRealmFrameFiles[realm]);
    m_pIcons[realm]->SetPicture(
        frames && frame >= 0 ? RgbImageToBitmap(frames->FrameToBitmap(frame, false, Colour{})) : wxBitmap());
}

void CDlgW8NPCSpells::Tick() {
    for (int realm = 0; realm < kNpcRealmCount; ++realm) {
        const int before = m_animations[realm].Shown();
        // The animation is told whether the realm has rows, and the bitmap is rebuilt only when
        // the frame number it returns differs from the one shown before.
        if (m_animations[realm].Tick(m_pLists[realm]->GetItemCount() > 0) != before)
            ShowIcon(realm);
    }
}

void CDlgW8NPCSpells::AddRow(int realm, int spell) {
    CExtListCtrl* list = m_pLists[realm];
    const int row = list->InsertItem(list->GetItemCount(), m_editor.Text().GetSpellName(spell));
    // RunCommand and the double-click handler read the spell id back from here, so a row without
    // it could not be removed or opened.
    list->SetItemData(row, spell);
}

void CDlgW8NPCSpells::Fill() {
    for (int realm = 0; realm < kNpcRealmCount; ++realm) {
        m_pLists[realm]->DeleteAllItems();
        for (int spell : m_rules.SpellsOfRealm(realm))
            AddRow(realm, spell);
        m_pLists[realm]->AutoSizeColumns();
    }
}

// Does nothing without a record or with a realm out of range. Paths that change nothing, such as a
// cancelled picker, a refused spell or a bad row, return early and so never reach Edited().
void CDlgW8NPCSpells::RunCommand(int realm, int command, int row) {
    if (!Edit().HasRecord() || realm < 0 || realm >= kNpcRealmCount)
        return;
    CExtListCtrl* list = m_pLists[realm];
    switch (command) {
    case kCmdAddSpell: {
        int spell = -1;
        if (!m_editor.Pickers().entity(this, kEntitySpell, false, spell, 0))
            return;
        using Add = NpcSpellsPageController::AddResult;
        const Add added = m_rules.Add(spell);
        if (added == Add::kRefused)
            vl::ShowMessageBox(LoadResString(kIdsCannotAdd), vl::kMbOk | vl::kMbIconInformation);
        // Only a refusal gets a message; any other result except kAdded ends quietly, without a
        // new row.
        if (added != Add::kAdded)
            return;
        // The row stays in the clicked list until the next refill puts it under its own realm.
        AddRow(realm, spell);
        break;
    }
    case kCmdRemoveSpell:
        if (row < 0 || row >= list->GetItemCount())
            return;
        m_rules.Remove(list->GetItemData(row));
        list->DeleteItem(row);
        break;
    case kCmdAddAll:
        m_rules.AddAllOfRealm(realm);
        // The list is emptied and read again from m_rules, since appending would show the spells
        // it already held twice.
        list->DeleteAllItems();
        for (int spell : m_rules.SpellsOfRealm(realm))
            AddRow(realm, spell);
        break;
    case kCmdRemoveAll:
        // Row 0 is taken each time because deleting it moves the next row up. The loop goes by
        // what is listed, so it also removes a spell just added here that belongs to another
        // realm.
        while (list->GetItemCount() > 0) {
            m_rules.Remove(list->GetItemData(0));
            list->DeleteItem(0);
        }
        break;
    default:
        return;
    }
    list->AutoSizeColumns();
    Edited();
}
