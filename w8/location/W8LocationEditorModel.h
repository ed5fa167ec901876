#pragma once
// The rules of the location editor window without the window: its view settings (a 144-byte record of
// the profile), the six level files of the open location (the STS a copy of the data store's, the other
// five read on first use), the undo history, the automap section, the central selection and its caps,
// the nudge and typed-scale timing (on a clock the window or a test gives), saving the six files
// together, the Build and Tools commands and the progress log they write.

#include "platform/Math3D.h"
#include "w8/geometry/W8Transform.h"
#include "w8/levels/W8AutomapFilters.h"
#include "w8/levels/W8LevelLVL.h"
#include "w8/levels/W8LevelOCT.h"
#include "w8/levels/W8LevelPVL.h"
#include "w8/levels/W8LevelRLK.h"
#include "w8/levels/W8LevelSTS.h"
#include "w8/levels/W8LevelWPT.h"
#include "w8/levels/W8ProgressCallbacks.h"
#include "w8/location/W8LocationUndoStore.h"
#include "w8/location/W8UndoDocuments.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

class CW8GameStore;
class W8LocationPageController;
class CW8LocationMazeGen;

struct W8LocationEditorSettings {
    static constexpr std::size_t kSize = 144;
    static constexpr int kTabCount = 18;
    enum : std::uint32_t { kSyncView = 0x2, kAnimation = 0x4, kAlignMove = 0x8 };

    std::uint64_t showMask = 0;
    std::uint32_t options = 0;
    std::int32_t lastTab = 0;
    float viewDistance = 100;
    float moveStep = 0;
    float rotationStep = 4;
    vl::Vec3 cameraPosition{0, 0, 0};
    vl::Vec3 viewDirection{0, 0, 1};
    vl::Vec3 upVector{0, 1, 0};
    vl::Vec3 rightVector{1, 0, 0};
    std::int32_t gizmoMode = 0;
    // Not stored: the profile held no record, so the window opens for the first time.
    bool firstOpen = false;

    // A record of any other size gives the defaults; values out of range (or not finite) are replaced.
    static W8LocationEditorSettings FromBytes(const std::vector<std::uint8_t>& bytes);
    std::vector<std::uint8_t> ToBytes() const;
    void Sanitise();
    bool IsShown(int kind) const { return kind >= 0 && kind < 64 && (showMask >> kind & 1) != 0; }
    void SetShown(int kind, bool shown);
    // What a first opening shows: the layers a location is made of (terrain, items, monsters, objects,
    // halos, particle systems, lights, sky), and the camera above the level box looking down at its middle
    // with the whole box in view.
    static std::uint64_t SceneLayers();
    void FrameBox(const W8Box& box);

    // The profile: "LocationEditor\Settings" and "LastViewedLocationIndex".
    static W8LocationEditorSettings Read();
    void Write() const;
    static bool ReadLastLocation(int& location);
    static void WriteLastLocation(int location);
};

// One line of the progress log: 0 normal, 1 and 2 with their icons (2 a problem), 3 an empty separator.
struct W8LocationLogLine {
    std::wstring text;
    int kind = 0;
};

// What a Build or Tools command asks the window to refresh.
struct W8LocationRefresh {
    std::function<void(int kind)> reloadPage;
    std::function<void(int kind)> rebuildLayer;
    std::function<void(int source, int target, const std::set<std::int32_t>* changed, int code)> notify;
    // Called after every line, so the window can repaint its log.
    std::function<void()> lineAdded;
};

class W8LocationEditorModel {
public:
    using Clock = std::function<std::uint32_t()>;
    static constexpr std::uint32_t kNudgeRepeat = 100;
    static constexpr std::uint32_t kTypedScaleWait = 1000;
    static constexpr std::uint32_t kRed = 200, kGreen = 0x007800, kBlue = 0xD20000;
    static constexpr std::size_t kUndoMaxSteps = 1000;
    static constexpr std::uint64_t kUndoMaxBytes = std::uint64_t(512) << 20;

    // Arrow controls of the transform panel and the four diagonal moves reached by keys.
    enum Control : int {
        kWest = 2212,
        kNorth = 2213,
        kEast = 2214,
        kSouth = 2215,
        kUp = 2216,
        kDown = 2217,
        kToCamera = 2218,
        kFloor = 2219,
        kPitchForward = 2222,
        kPitchBack = 2223,
        kYawLeft = 2224,
        kYawRight = 2225,
        kRollLeft = 2226,
        kRollRight = 2227,
        kNorthWest = 2228,
        kSouthEast = 2229,
        kNorthEast = 2230,
        kResetRotation = 2231,
        kSouthWest = 2232,
    };

    W8LocationEditorModel(CW8GameStore* store, Clock clock, std::unique_ptr<IW8UndoImageBackend> undoBackend);

    W8LocationEditorSettings& Settings() { return m_settings; }
    CW8GameStore* Store() const { return m_store; }
    // Who shows the model's messages and its files' warnings and answers their questions: the editor's
    // window. Without it nothing is shown and a question gets the answer that changes nothing.
    void SetAsk(vl::MessageAsk ask);
    const vl::MessageAsk& GetAsk() const { return m_ask; }

    // ---- the location ----
    // Opens a level: the data store's STS copied, the other files read, the automap filters and the undo
    // history reset, nothing selected. False when the level has no STS or one of its files is damaged
    // (OpenError names it and its fault; no location is open then).
    bool OpenLocation(int level);
    const std::wstring& OpenError() const { return m_openError; }
    int GetLocation() const { return m_location; }
    CW8LevelSTS& GetSTS() { return m_sts; }
    CW8LevelPVL& GetPVL();
    CW8LevelOCT& GetOCT();
    CW8LevelRLK& GetRLK();
    CW8LevelWPT& GetWPT();
    CW8LevelLVL& GetLVL();
    W8AutomapFilters& GetAutomapFilters();
    bool IsRead(int slot) const { return m_read[std::size_t(slot)]; }
    // The LVL is read again on its next use (the sky page made a file of the location's own).
    void ForgetLVL();
    W8LocationUndoStore& Undo() { return m_undo; }
    // Modified while the history stands at another state than the one last saved (or opened), holds a
    // change it has not recorded yet, or a change it does not hold was marked since.
    bool IsModified() const;
    // A change the history does not hold (data kept beside the level files, files rebuilt by a command):
    // the location stays modified until it is saved or opened again.
    void MarkModified() { m_marked = true; }
    // The files as they are now are the saved ones: the history's present state becomes the saved state.
    void MarkSaved();

    // ---- selection ----
    // Caps are those of the first entity; several entities lose the single-entity caps.
    void SetSelection(std::vector<std::int32_t> indices, int kind, int firstCaps);
    const std::vector<std::int32_t>& Selection() const { return m_selection; }
    int SelectedKind() const { return m_selectedKind; }
    int SelectionCaps() const { return m_caps; }
    // What the panel's scale group shows: the first selected entity's scale (factors, dimensions, or the
    // radius in x) from the current page; (1, 1, 1) without a selection or a page.
    vl::Vec3 SelectionScale() const;
    void OnEntityInserted(std::int32_t index, int kind);
    void OnEntityRemoved(std::int32_t index, int kind);

    // ---- transforms on the current page ----
    void SetCurrentPage(W8LocationPageController* page) { m_page = page; }
    // The move of one arrow press in edit units; the camera's view direction for camera-relative moves.
    vl::Vec3 NudgeVector(int control, float step, vl::Vec3 viewDirection) const;
    // Press and hold: one step at once, then one every 100 ms (Tick) until the release.
    void StartNudge(int control, vl::Vec3 viewDirection);
    void StopNudge();
    bool IsNudging() const { return m_nudging; }
    // Runs what is due at the clock's time: nudge repeats, the end of a typed scale edit.
    void Tick();
    // A scale typed into the panel: one step per edit, ended a second after the last change or by
    // CommitPendingEdit.
    void TypedScale(vl::Vec3 values);
    void CommitPendingEdit();
    // A page's own pending edit (texture coordinates): ended whenever the typed one is, so before an
    // undo, a redo or another command. An empty function removes it.
    void SetPageEditCommit(std::function<void()> commit) { m_pageEditCommit = std::move(commit); }
    const Clock& GetClock() const { return m_clock; }
    bool IsTypedScalePending() const { return m_typedPending; }
    // Moves the selection down (or up) by the least of the entities' heights above the terrain.
    bool FloorSelection(const std::vector<float>& heightsAbove);
    // Moves the selection to the camera (stored units); nothing when it is there already.
    bool MoveSelectionToCamera(vl::Vec3 camera);
    void ResetRotation();

    // ---- the gizmo and the scale group ----
    // The 3D view's gizmo: the entity's transform (its shift in edit units), the mode (0: no gizmo) and
    // the rotation axes it offers (bits x, y, z; 255: all).
    struct Gizmo {
        W8Transform transform;
        int mode = 0;
        std::uint8_t axes = 255;
    };
    // The gizmo on the first selected entity of a kind, dragged on page (the kind's own page, null when it
    // has none), in the settings' mode when the entity's caps allow it: a rotation only about the axes it
    // turns about, a scaling only with a scale, dimensions or a radius; none for the sky, the world box
    // and the automap layers.
    Gizmo GizmoFor(int kind, const W8LocationPageController* page) const;
    // A scale the gizmo dragged, given to the page: a radius is one number, so the value the drag changed
    // (the one that differs) goes to all three. The scale the page got, for the panel's edits.
    vl::Vec3 ScaleByGizmo(W8LocationPageController& page, vl::Vec3 scale);
    // The scale group's spins, each right of its edit, and the range and step of each.
    enum Spin : int { kSpinScaleX = 2330, kSpinScaleZ = 2332, kSpinScaleY = 2334, kSpinRadius = 2336 };
    struct SpinRange {
        float minimum, maximum, step;
    };
    static SpinRange SpinRangeOf(int spin);
    // What Num + and Num - step, in order: the radius's spin, or the three scale spins (the last of them
    // types the scale of all three); none for dimensions or without a scale.
    std::vector<int> ScaleKeySpins() const;

    // ---- undo and redo with the pages ----
    using PageOfKind = std::function<W8LocationPageController*(int kind)>;
    // Ends a pending typed edit, puts the step back and lets the page of its kind refresh. The status
    // text and colour tell the user what happened.
    bool UndoStep(const PageOfKind& pageOfKind, std::wstring& status, std::uint32_t& colour);
    bool RedoStep(const PageOfKind& pageOfKind, std::wstring& status, std::uint32_t& colour);
    // Create Maze after its dialog: the pages add a built maze in their order (terrain first, then way
    // points, lights, monster generators, monster groups, items, objects and triggers as the maze asks),
    // each shown by showPage before it adds. The random draws of the entities start from seed. Returns
    // the new terrain mesh; -1, with nothing else added, when no terrain mesh was made.
    std::int32_t AddMaze(CW8LocationMazeGen& maze, std::uint32_t seed, const PageOfKind& showPage);

    // ---- saving ----
    struct SaveResult {
        bool ok = false;
        // The first fault of the terrain's submeshes, found before the files were written (empty: none);
        // it does not stop the save.
        std::wstring submeshFault;
        // The file that failed, when one did, and why.
        std::wstring failedFile;
        std::wstring error;
        // Whether the level files on disk are as they were before the save (false: error names those
        // that could not be put back), or were all written (only a file saved after them failed).
        bool filesAsBefore = true;
        bool levelFilesWritten = false;
        // After the level files were written: what their save could not tidy away (empty: nothing).
        std::wstring notice;
    };
    // The six files are written as one set, so the location is either saved whole or left as it was;
    // then the automap filters, which name them.
    SaveResult Save();

    // ---- Build and Tools ----
    const std::vector<W8LocationLogLine>& Log() const { return m_log; }
    void StartProgress(unsigned stringId, bool clear);
    void AddLine(const std::wstring& text, int kind = 0);
    void AddLineRes(unsigned stringId, int kind = 0);
    void ReplaceLastLine(const std::wstring& text);
    void SetRefresh(W8LocationRefresh refresh) { m_refresh = std::move(refresh); }
    W8ProgressCallbacks Progress();

    // The commands that lay the octree anew: false, with the files as they were and the user told, when
    // the octree cannot take all the leaves they need (the terrain-only rebuild, when part of another
    // command, puts back that command's copies of the files).
    bool RebuildOctree();
    bool RebuildOctreeTerrainOnly(bool interactive, const CW8LevelPVL* pvlBefore = nullptr,
                                  const CW8LevelOCT* octBefore = nullptr);
    bool GeneratePathfindingDatabase(bool interactive);
    bool GenerateAutomapNodes(bool interactive);
    void RelightTerrain(bool interactive);
    void RecalculateSunLight(bool interactive);
    void RecalculateAllLighting();
    void RebuildAll();
    void RecombineMeshes(bool octreeWise);
    // The kinds of the clear-location choice (1, 2, 13, 23, 14, 21, 22, 27, 15, 19, 16, 17, 20, 39, 18).
    void ClearLocation(const std::set<int>& kinds);
    void CheckPathConditions();
    // Places every object, halo and particle system in the octree's indexes again and lists the ones no
    // terrain mesh reaches (the game never shows those).
    void CheckObjectLinks();

private:
    template <class Level> Level& Lazy(Level& level, int slot);
    void Nudge();
    void ReloadPage(int kind);
    void RebuildLayer(int kind);
    // Tells the user that a command was not made because the OCT reached limit: the octree cannot take
    // its leaves (kNodes, and kNone), or the OCT cannot hold as many terrain meshes, a mesh's faces or
    // the meshes' parts.
    void TellOctreeFull(CW8LevelOCT::Limit limit = CW8LevelOCT::Limit::kNodes);
    // Puts back the files as they were before such a command and tells the user.
    void RefuseForFullOctree(const CW8LevelPVL& pvl, const CW8LevelOCT& oct,
                             CW8LevelOCT::Limit limit = CW8LevelOCT::Limit::kNodes);

    CW8GameStore* m_store;
    Clock m_clock;
    vl::MessageAsk m_ask;
    std::function<void()> m_pageEditCommit;
    W8LocationEditorSettings m_settings;
    int m_location = -1;
    CW8LevelSTS m_sts;
    CW8LevelPVL m_pvl;
    CW8LevelOCT m_oct;
    CW8LevelRLK m_rlk;
    CW8LevelWPT m_wpt;
    CW8LevelLVL m_lvl;
    W8AutomapFilters m_automap;
    std::array<bool, 7> m_read{};
    std::wstring m_openError;
    std::vector<std::unique_ptr<IW8UndoDocument>> m_documents;
    W8LocationUndoStore m_undo;
    std::uint64_t m_savedMark = 0;
    bool m_marked = false;

    std::vector<std::int32_t> m_selection;
    int m_selectedKind = 0;
    int m_caps = 0;

    W8LocationPageController* m_page = nullptr;
    bool m_nudging = false;
    int m_nudgeControl = 0;
    int m_nudgeMode = 0;
    vl::Vec3 m_nudgeView{0, 0, 1};
    std::uint32_t m_nextNudge = 0;
    bool m_typedPending = false;
    W8LocationPageController* m_typedPage = nullptr;
    std::uint32_t m_typedDeadline = 0;

    std::vector<W8LocationLogLine> m_log;
    unsigned m_percentString = 0;
    W8LocationRefresh m_refresh;
};
