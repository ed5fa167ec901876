/*
 * Shows the Durereda 8 main window, a loading screen of the game with buttons laid over it, and
 * turns button and menu commands into editors, browsers and maintenance runs. The constructor
 * builds the menu bar, then the controls, and last binds the paint and idle events, since the
 * paint binding needs the picture to exist. Idle events after the first paint work through set-up
 * in three stages, whose progress is kept in members; opening the 3D settings drops the 3D stage.
 * Commands without a case or range here go to the base class.
 */
#include "main_windows/windows/DlgMainW8.h"

#include "app/AppObjects.h"
#include "app/FilePaths.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "app/TextHelper.h"
#include "app/UnusedTextures.h"
#include "app/W8GameStore.h"
#include "browsers/windows/DlgW8NPCList.h"
#include "browsers/windows/DlgW8SpellList.h"
#include "main_windows/windows/MainWindowPictures.h"
#include "main_windows/windows/MazeCommand.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "platform/windows/WxMessageBox.h"
#include "render/windows/DlgW83DSettings.h"
#include "render/windows/RenderWarmUp.h"
#include "resources/StringIds.h"
#include "ui/ImageViewerLayout.h"
#include "ui/windows/ControlsWarmUp.h"
#include "ui/windows/ImageViewer.h"
#include "ui/windows/SXButton.h"
#include "w8/editors/windows/DlgW8EditEncounterTable.h"
#include "w8/editors/windows/DlgW8EditFact.h"
#include "w8/editors/windows/DlgW8EditItem.h"
#include "w8/editors/windows/DlgW8EditLoot.h"
#include "w8/editors/windows/DlgW8EditMissile.h"
#include "w8/editors/windows/DlgW8EditMonster.h"
#include "w8/editors/windows/DlgW8EditSpell.h"
#include "w8/editors/windows/DlgW8ModifyGameInfo.h"
#include "w8/levels/LevelCatalogue.h"
#include "w8/levels/LevelMaintenance.h"
#include "w8/location/windows/DlgW8EditLocation.h"
#include "w8/model_editors/windows/DlgW83DModelViewer.h"
#include "w8/model_editors/windows/DlgW8Import3DModel.h"
#include "w8/models/ModelTextures.h"
#include "w8/models/TextureFileCopy.h"
#include "w8/models/W8ItmModel.h"
#include "w8/npc/NpcScriptSearch.h"
#include "w8/npc/windows/DlgW8EditNPC.h"
#include "w8/texttools/windows/DlgW8EditStringDatabase.h"
#include "w8/texttools/windows/DlgW8ViewSLF.h"
#include "w8/texttools/windows/MessageMenus.h"

#include <wx/sizer.h>
#include <wx/utils.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

const wchar_t* const kTutorialName = L"Vorlane Tutorial.html";

// The caption of the window's n-th button.
std::wstring Caption(int n) {
    // Captions are counted from 0 within one string resource, so the numbers in CreateControls
    // follow the order of the parts there.
    return LoadResStringPart(kIdsMainW8Buttons, n);
}

// The game's words for the nine tempers of the voices; numbered placeholders where the game has none.
std::vector<std::wstring> PersonalityNames() {
    // The result has nine names whether or not the game supplies them, so an entry's position
    // identifies its temper.
    std::vector<std::wstring> names;
    for (int p = 1; p <= 9; ++p) {
        // The game's voices count from 0 but the placeholders from 1: the third entry asks for
        // voice 2 and, if that is empty, shows the number 3.
        const std::wstring word = GetTextHelper() ? GetTextHelper()->GetPCVoiceName(p - 1) : std::wstring();
        names.push_back(word.empty() ? vl::FormatW(LoadResString(kIdsPersonality), p) : word);
    }
    return names;
}

// A missing button or a bitmap that did not load leaves the button unchanged, so a game without
// one of these pictures still gets a usable window.
void SetPicture(wxWindow* window, int id, const wxBitmap& bitmap) {
    auto* button = dynamic_cast<CSXButton*>(window->FindWindow(id));
    if (button && bitmap.IsOk())
        button->SetImageBitmap(bitmap, bitmap.GetWidth(), bitmap.GetHeight());
}

// Handed to the search for unused textures as its way to read an item model. A model that cannot
// be parsed adds no names, and a texture shared by several materials is kept once because the
// names form a set.
void CollectItemModelTextures(const std::vector<std::uint8_t>& bytes, std::set<std::string>& names) {
    W8ItmModel model;
    if (!model.Parse(bytes))
        return;
    for (std::int32_t m = 0; m < model.MaterialCount(); ++m)
        CollectMaterialTextures(model.GetMaterial(m), names);
}

} // namespace

// An entry's position is the level's number and also its distance from kLevelMessagesFirst. Levels
// without an item of their own therefore get an empty text instead of being left out, which would
// shift the levels after them. The last level is included, so the count is last minus first plus
// one.
std::vector<std::wstring> W8LevelMessageMenuTexts() {
    std::vector<std::wstring> texts;
    // One item per messages file: the levels after the first of a folder open the same file.
    for (int level = 0; level <= MainCommand::kLevelMessagesLast - MainCommand::kLevelMessagesFirst; ++level)
        texts.push_back(IsFirstLevelOfFolder(level) ? GetLevelMessagesMenuText(level) : std::wstring());
    return texts;
}

CDlgMainW8::CDlgMainW8()
    : CMainWindowBase(L"VLMainW8", BuildW8MainMenu(W8LevelMessageMenuTexts(), PersonalityNames())) {
    CreateMenuBar();
    CreateControls();
    // The location editor and the model views open without the set-up the process needs once (the
    // toolkit's first controls of each kind, the 3D): it is done while this window is idle, after it was
    // first painted (so it never delays its showing).
    CGameData* data = GetGameData();
    // With no game loaded the 3D set-up is given a null store.
    m_warmUp = std::make_unique<CRenderWarmUp>(data ? data->GetW8Store().get() : nullptr);
    m_pagesMeasure = std::make_unique<CDlgW8EditLocation::PagesMeasure>();
    // Skipping the event lets the viewer's own paint handler run as well; without that the picture
    // would not be drawn.
    m_picture->Bind(wxEVT_PAINT, [this](wxPaintEvent& event) {
        m_painted = true;
        event.Skip();
    });
    Bind(wxEVT_IDLE, &CDlgMainW8::OnIdle, this);
}

// Defined here because the unique_ptr members need the complete types of the set-up objects to
// delete them, and the headers included above provide those.
CDlgMainW8::~CDlgMainW8() = default;

// Does one piece of set-up per idle event, so the window can answer input between pieces.
// RequestMore asks for another idle event at once; without it the next piece would wait until some
// other event arrived.
void CDlgMainW8::OnIdle(wxIdleEvent& event) {
    event.Skip();
    if (!m_painted)
        return;
    // The controls first (a short step), then the 3D a part at a time, then the location editor's pages.
    if (!m_controlsWarmedUp) {
        // The flag is set before the call, so an idle event that arrived during it would not start
        // this stage again.
        m_controlsWarmedUp = true;
        WarmUpControls();
        event.RequestMore();
    } else if (m_warmUp) {
        // Step returns false when nothing is left, and the object is then freed, which moves the
        // next idle event on to the pages.
        if (!m_warmUp->Step())
            m_warmUp.reset();
        // Asked for even after the last 3D step, because the stage for the location editor's pages
        // still has to start.
        event.RequestMore();
    } else if (m_pagesMeasure) {
        // The last stage asks for more events only while it has work, so idle processing comes to
        // rest when it ends.
        if (m_pagesMeasure->Step())
            event.RequestMore();
        else
            m_pagesMeasure.reset();
    }
}

// The size of the loading screen decides the layout, so it is loaded first. The picture area is
// then widened where the buttons need more room, the buttons are placed at fixed positions in it,
// and the window is fitted to the result.
void CDlgMainW8::CreateControls() {
    using namespace MainCommand;
    CGameData* data = GetGameData();
    vl::MsvcRand rand(std::uint32_t(std::chrono::steady_clock::now().time_since_epoch().count()));
    wxBitmap background;
    if (data) {
        // A loading screen at random; when the game lacks that one, the next one it has.
        const auto& names = W8LoadingScreenNames();
        // The search starts at a random name, wraps round and stops at the first that loads: with
        // 5 names and a start of 3 the order is 3, 4, 0, 1, 2. If none loads the window is built
        // without a background.
        const std::size_t first = std::size_t(rand.Next()) % names.size();
        for (std::size_t i = 0; i < names.size() && !background.IsOk(); ++i)
            background = CW8PictureSource(*data).Sti(L"level load\\" + names[(first + i) % names.size()], 0,
                                                     ButtonFaceColour());
    }

    m_picture = new CImageViewer(this, kIdPicture);
    m_picture->m_uFlags = IVF_FITWIDTH | IVF_FITHEIGHT | IVF_NOHITTEST;
    m_picture->SetBackgroundColour(
        wxColour(kPictureBackground.r, kPictureBackground.g, kPictureBackground.b));

    // The buttons lie over the picture in two columns, evenly spread over its height.
    const wxSize button = ConvertDialogToPixels(wxSize(88, 24));
    const int margin = ConvertDialogToPixels(wxSize(7, 7)).y;
    const int minimumGap = margin / 2;
    wxSize area = background.IsOk() ? background.GetSize() : ConvertDialogToPixels(wxSize(348, 212));
    // Room for five rows: with a margin of 10, buttons 40 high and a smallest gap of 5 the height
    // is at least 20 + 200 + 20 = 240.
    area.y = std::max(area.y, 2 * margin + 5 * button.y + 4 * minimumGap);
    // Three buttons must fit side by side because the bottom row has one on the left, Save in the
    // middle and the small pair on the right.
    area.x = std::max(area.x, 2 * margin + 3 * button.x);
    // The spare height is shared among the four gaps. For a picture 480 high with the same margin
    // and buttons it is (480 - 20 - 200) / 4 = 65, which puts row 4 at 430 and its lower edge at
    // 470, one margin above the bottom. The minimum height above keeps the gap from falling below
    // minimumGap.
    const int gap = (area.y - 2 * margin - 5 * button.y) / 4;
    auto rowY = [&](int row) { return margin + row * (button.y + gap); };
    auto place = [&](int id, const wxString& caption, int command, int x, int row, wxSize size) {
        // The buttons are children of the picture, so their positions count from its top left
        // corner and they are drawn over it.
        CSXButton* b = AddButton(m_picture, id, caption, command);
        b->SetSize(x, rowY(row), size.x, size.y);
        return b;
    };
    // The left edge of the right column: in an area 640 wide with buttons of 150 and a margin of
    // 10 it is 480.
    const int right = area.x - margin - button.x;
    place(kIdItemEditor, Caption(0), kItemEditor, margin, 0, button);
    place(kIdMonsterEditor, Caption(1), kMonsterEditor, margin, 1, button);
    place(kIdLootEditor, Caption(2), kLootEditor, margin, 2, button);
    place(kIdLocationEditor, Caption(3), kLocationEditor, margin, 3, button);
    place(kIdNpcEditor, Caption(4), kNpcEditor, margin, 4, button);
    place(kIdSpellEditor, Caption(5), kW8SpellEditor, right, 0, button);
    place(kIdEncounterTableEditor, Caption(6), kEncounterTableEditor, right, 1, button);
    place(kIdMissileEditor, Caption(7), kMissileEditor, right, 2, button);
    place(kIdFactEditor, Caption(8), kFactEditor, right, 3, button);
    const wxSize square(button.y, button.y);
    // About and the tutorial share the last place of the right column as two squares, one at its
    // left edge and one at its right edge.
    place(kIdAbout, wxString(), kAbout, right, 4, square);
    place(kIdTutorial, wxString(), kTutorial, area.x - margin - square.x, 4, square);
    // Save uses its own id as the command. OnCommand has no case for it, so the base class
    // receives it.
    place(kIdSave, Caption(9), kIdSave, (area.x - button.x) / 2, 4, button);
    CSXButton* changer = place(kIdImageChanger, Caption(10), 0, (area.x - button.x) / 2, 2, button);
    changer->Hide();
    changer->Disable();

    // A picture smaller than the buttons need is shown centred on the window instead of sizing it.
    if (background.IsOk() && (background.GetWidth() < area.x || background.GetHeight() < area.y))
        m_picture->m_uFlags = IVF_NOHITTEST | IVF_CENTER;
    if (background.IsOk())
        m_picture->SetBitmap(background);
    m_picture->SetSize(area);
    // The sizer takes the minimum size as the picture's size. The button positions were worked out
    // for exactly this area, so it must not shrink.
    m_picture->SetMinSize(area);
    auto* sizer = new wxBoxSizer(wxVERTICAL);
    sizer->Add(m_picture, 0);
    SetSizerAndFit(sizer);

    if (data) {
        CW8PictureSource pictures(*data);
        const Colour face = ButtonFaceColour();
        // The search starts at the window although the buttons are children of the picture, as
        // FindWindow looks through all descendants. Buttons not named here, such as the item
        // editor's, keep their caption alone.
        SetPicture(this, kIdLocationEditor, pictures.Sti(L"main interface\\search2h.sti", 0, face));
        SetPicture(this, kIdNpcEditor, pictures.Sti(L"main interface\\item_inventorypool.sti", 1, face));
        SetPicture(this, kIdSpellEditor, pictures.Sti(L"review\\nonequipablefilteron.sti", 0, face));
        SetPicture(this, kIdEncounterTableEditor, pictures.Sti(L"review\\swaph.sti", 0, face));
        SetPicture(this, kIdSave, pictures.Sti(L"main interface\\options_disk.sti", 0, face));
    }
    // These two buttons have no caption, so the icon is all they show. The icons do not come from
    // the game and are set even when none is loaded.
    for (auto [id, icon] : {std::pair{kIdAbout, ShellIcon::Help}, std::pair{kIdTutorial, ShellIcon::Book}})
        if (auto* b = dynamic_cast<CSXButton*>(FindWindow(id)))
            b->SetImageBitmap(MakeShellIcon(icon), 24, 24);
}

// Lists the ids and the two id ranges that OnCommand handles itself; both places must be changed
// together when a command is added or removed.
bool CDlgMainW8::IsCommandAvailable(int id) const {
    return id == MainCommand::kW8CheckAndFix || id == MainCommand::kTutorial ||
           id == MainCommand::kShrinkPvls || id == MainCommand::kFindUnusedTextures ||
           id == MainCommand::kNpcList || id == MainCommand::kCreateMaze || id == MainCommand::kSpellList ||
           id == MainCommand::k3DSettings || id == MainCommand::kLocationEditor ||
           id == MainCommand::kImport3ds || id == MainCommand::kImportMilkShape ||
           id == MainCommand::kImportObj || id == MainCommand::kItemEditor ||
           id == MainCommand::kFactEditor || id == MainCommand::kLootEditor ||
           id == MainCommand::kMonsterEditor || id == MainCommand::kW8SpellEditor ||
           id == MainCommand::kMissileEditor || id == MainCommand::kEncounterTableEditor ||
           id == MainCommand::kGameInfo || id == MainCommand::kNpcEditor ||
           id == MainCommand::kInterfaceStrings || id == MainCommand::kRummageArchive ||
           id == MainCommand::kEntityViewer || id == MainCommand::kModelManager ||
           (id >= MainCommand::kPcQuotesFirst && id <= MainCommand::kPcQuotesLast) ||
           (id >= MainCommand::kLevelMessagesFirst && id <= MainCommand::kLevelMessagesLast) ||
           CMainWindowBase::IsCommandAvailable(id);
}

// Returns true for each command handled here, even when no game is loaded and the command
// therefore does nothing. Ids outside the cases and ranges get the base class's answer.
bool CDlgMainW8::OnCommand(int id) {
    switch (id) {
    case MainCommand::kW8CheckAndFix:
        RunCheckAndFix();
        return true;
    case MainCommand::kTutorial:
        OpenTutorial();
        return true;
    case MainCommand::kShrinkPvls:
        RunShrinkPvls();
        return true;
    case MainCommand::kCreateMaze:
        if (CGameData* data = GetGameData())
            RunCreateMaze(this, *data);
        return true;
    case MainCommand::kImport3ds:
        // The three import commands open the same importer and differ only in the kind passed to
        // it.
        OpenModelImporter(kImportKind3ds);
        return true;
    case MainCommand::kImportMilkShape:
        OpenModelImporter(kImportKindMilkShape);
        return true;
    case MainCommand::kImportObj:
        OpenModelImporter(kImportKindObj);
        return true;
    case MainCommand::kItemEditor:
        // Each use opens another editor on item 0; it deletes itself when closed.
        OpenW8ItemEditor(nullptr);
        return true;
    case MainCommand::kLootEditor:
        OpenW8LootEditor(nullptr);
        return true;
    case MainCommand::kMonsterEditor:
        OpenW8MonsterEditor(nullptr);
        return true;
    case MainCommand::kFactEditor:
        OpenW8FactEditor(nullptr);
        return true;
    case MainCommand::kW8SpellEditor:
        OpenW8SpellEditor(nullptr);
        return true;
    case MainCommand::kMissileEditor:
        OpenW8MissileEditor(nullptr);
        return true;
    case MainCommand::kEncounterTableEditor:
        OpenW8EncounterTableEditor(nullptr);
        return true;
    case MainCommand::kGameInfo:
        OpenW8GameInfoEditor(nullptr);
        return true;
    case MainCommand::kNpcEditor:
        OpenW8NpcEditor(nullptr);
        return true;
    case MainCommand::kNpcList:
        // The browsers are modeless and delete themselves when closed.
        (new CDlgW8NPCList(nullptr))->CreateModeless();
        return true;
    case MainCommand::kSpellList:
        (new CDlgW8SpellList(nullptr))->CreateModeless();
        return true;
    case MainCommand::kInterfaceStrings:
        (new CDlgW8EditStringDatabase(nullptr))->CreateModeless();
        return true;
    case MainCommand::kRummageArchive:
        (new CDlgW8ViewSLF(nullptr))->CreateModeless();
        return true;
    case MainCommand::kEntityViewer:
        // Each use opens another window; several may be open at once.
        (new CDlgW83DModelViewer(0, nullptr))->CreateModeless();
        return true;
    // The model manager is the same window class as the entity viewer; the first argument, 1 here
    // and 0 there, tells them apart.
    case MainCommand::kModelManager:
        (new CDlgW83DModelViewer(1, nullptr))->CreateModeless();
        return true;
    case MainCommand::kLocationEditor: {
        // On the location viewed last (the window deletes itself when closed); a window that shows it
        // already comes forward instead.
        int last = 0;
        // The variable starts at 0, so location 0 is looked for if no last location is read into
        // it.
        W8LocationEditorSettings::ReadLastLocation(last);
        if (CDlgW8EditLocation* open = CDlgW8EditLocation::FindWindowOfLocation(last))
            open->Raise();
        else
            (new CDlgW8EditLocation(nullptr, -1))->CreateModeless();
        return true;
    }
    case MainCommand::k3DSettings: {
        // The idle 3D set-up holds a view of its own, which would keep the settings "in use": it only
        // spares the first 3D window some waiting, so it is given up.
        m_warmUp.reset();
        // The dialog is modal and runs after the set-up object is gone; later idle events skip the
        // 3D stage and go on to the pages.
        CDlgW83DSettings dialog(this);
        dialog.DoModal();
        return true;
    }
    case MainCommand::kFindUnusedTextures:
        if (CGameData* data = GetGameData()) {
            wxBusyCursor busy;
            // The search gets its readers as functions: one collects the textures an item model
            // names, the other parses the IFL lists. BoxAsk is how it puts questions to the user.
            RunFindUnusedItemTextures(
                *data, CollectItemModelTextures,
                [](const std::vector<std::uint8_t>& list) { return ParseIflList(list, false); },
                vl::BoxAsk());
        }
        return true;
    default:
        // The editors of the voices' quotes and the levels' messages are modeless and delete themselves.
        if (id >= MainCommand::kPcQuotesFirst && id <= MainCommand::kPcQuotesLast) {
            OpenPCQuotesEditor(id, nullptr);
            return true;
        }
        if (id >= MainCommand::kLevelMessagesFirst && id <= MainCommand::kLevelMessagesLast) {
            OpenLevelMessagesEditor(id, nullptr);
            return true;
        }
        return CMainWindowBase::OnCommand(id);
    }
}

// Adds to the report without clearing it, so text already there stays in front. Level points are
// fixed before the loose NPC scripts, and without a store the report is left unchanged.
void CDlgMainW8::CheckAndFixMore(CGameData& data, std::wstring& report, std::wstring& /*notes*/) {
    if (CW8GameStore* store = data.GetW8Store().get()) {
        report += FixLevelNamedPoints(*store);
        report += FixLooseNpcScripts(*store);
    }
}

// Explains the job, asks the user to confirm, shrinks the modified level files and shows the
// report. Without a loaded game or its store it returns before showing anything.
void CDlgMainW8::RunShrinkPvls() {
    CGameData* data = GetGameData();
    CW8GameStore* store = data ? data->GetW8Store().get() : nullptr;
    if (!store)
        return;
    vl::ShowMessageBox(LoadResString(kIdsShrinkIntro), vl::kMbIconInformation);
    // Any answer other than Yes, closing the box included, ends the command before a file is
    // touched.
    if (vl::ShowMessageBox(LoadResString(kIdsCloseLocationEditors), vl::kMbYesNo | vl::kMbIconQuestion) !=
        vl::kIdYes)
        return;
    std::wstring report;
    {
        // The busy cursor lasts to the end of this block, so the normal pointer is back before the
        // report appears.
        wxBusyCursor busy;
        report = ShrinkModifiedPvls(*store);
    }
    vl::ShowMessageBox(report, vl::kMbIconInformation);
}

// Only builds the path in the Tutorials folder next to the program; whether the file exists is
// checked in OpenTutorial.
std::wstring CDlgMainW8::TutorialPath() {
    return vl::PathText(vl::WidePath(GetModuleFolder()) / L"Tutorials" / kTutorialName);
}

namespace {
// The viewer sits in a static made on first use and is returned by reference, so SetDocumentViewer
// can replace the very object that OpenTutorial calls.
CDlgMainW8::DocumentViewer& Viewer() {
    // The document is opened by the desktop's own viewer for its kind, never run.
    static CDlgMainW8::DocumentViewer viewer = [](const std::wstring& path) {
        return wxLaunchDefaultApplication(path);
    };
    return viewer;
}
} // namespace

// After the swap the parameter holds the former viewer, which is returned so that the caller can
// put it back later.
CDlgMainW8::DocumentViewer CDlgMainW8::SetDocumentViewer(DocumentViewer viewer) {
    std::swap(Viewer(), viewer);
    return viewer;
}

// Opens the tutorial through the current viewer and reports failure in one message, whether the
// file is missing or the viewer returned false.
void CDlgMainW8::OpenTutorial() {
    const std::wstring path = TutorialPath();
    std::error_code error;
    // With the error code the check does not throw on an unreadable path but gives false. The
    // viewer is called only if the path is a regular file, so a folder of that name is refused
    // too.
    if (!std::filesystem::is_regular_file(vl::WidePath(path), error) || !Viewer()(path))
        vl::ShowMessageBox(vl::FormatW(LoadResString(kIdsCannotOpenFile), path.c_str()), vl::kMbIconError);
}
