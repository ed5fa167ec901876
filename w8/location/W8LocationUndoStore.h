#pragma once
// The undo and redo history of the location editor. Level files and the automap section are held whole
// in memory, so a step does not know how to reverse an edit: it keeps byte images of the documents the
// edit changed, before and after. Undo and redo put images back (the page then only refreshes what it
// shows). Each document reports a change count; when a step ends, the documents whose count moved are
// serialised, the new image is the step's "after" and the document's last image its "before". One image
// is written once and shared by a step's after and the next step's before.
//
// Nested begins fold into the outer step. A change made outside any step (a page without undo of its
// own) becomes a step of its own before the next step, undo or redo, so nothing is reverted silently.
// Images go to a backend (a per-process folder in the editor, memory in tests); a history over its caps
// drops its oldest steps. A failed image write cancels the step and puts the documents back; an image
// that cannot be read back refuses the undo and cuts the history there.
//
// Every state the history can return to has a mark of its own: the documents are as they were at a mark
// when the history is back at that mark and holds no change outside a step (the location editor compares
// it with the mark of its last save to know whether the location is modified).

#include "w8/geometry/W8Transform.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

// The operations a step names. Each number is the place of its name in the string table's list of
// operation names. Shift, rotation and scaling come in pairs: the first for a step that keeps only the
// transform, the second for one that keeps images of the documents. The monsters page names the steps on a
// monster of a group by the second of addition, deletion and modification.
enum W8UndoOperation : int {
    kOpShift = 0,
    kOpShiftWithData = 1,
    kOpRotation = 2,
    kOpRotationWithData = 3,
    kOpScaling = 4,
    kOpScalingWithData = 5,
    kOpRadiusChange = 6,
    kOpTransformation = 7,
    kOpAddition = 8,
    kOpMemberAddition = 9,
    kOpDeletion = 10,
    kOpMemberDeletion = 11,
    kOpModification = 12,
    kOpMemberModification = 13,
    kOpFacesDeletion = 14,
    kOpFacesAddition = 15,
    kOpFacesSplitting = 16,
    kOpFacesReversing = 17,
    kOpMirrorWestEast = 18,
    kOpMirrorUpDown = 19,
    kOpMirrorSouthNorth = 20,
    kOpAdjoin = 21,
    kOpAxis = 22,
    kOpVerticesMerge = 23,
    kOpFacesTexture = 24,
    kOpFacesMaterial = 25,
    kOpTexCoordsChange = 26,
    kOpTexCoordsDetach = 27,
    kOpMerge = 28,
    kOpCarve = 29,
    kOpSplit = 30,
    kOpTexturing = 31,
    kOpAlterVertices = 32,
    kOpReduce = 33,
    kOpPointsAddition = 34,
    kOpPointsDeletion = 35,
    kOpLinkAddition = 36,
    kOpLinkDeletion = 37,
    kOpLinkModification = 38,
    kOpPathConditionCreation = 39,
    kOpPathConditionDeletion = 40,
    kOpRelight = 41,
    kOpMassiveChange = 42,
    kOpNone = 43, // no operation of its own (a change made outside any step); it has no name
};

// One edit as the pages see it. The pair and the page states are the page's own (for example its face
// selection before and after).
struct W8LocationUndoStep {
    int operation = kOpNone;
    int entityIndex = -1;
    int entityKind = 0;
    int extra[2] = {0, 0};
    W8Transform before{};
    W8Transform after{};
    std::vector<std::uint8_t> stateBefore;
    std::vector<std::uint8_t> stateAfter;
};

// A list of indices (a page's selection) as the bytes a step keeps in its page state, and back.
std::vector<std::uint8_t> PackUndoIndices(const std::vector<std::int32_t>& indices);
std::vector<std::int32_t> UnpackUndoIndices(const std::vector<std::uint8_t>& bytes);

// A document the history keeps images of.
class IW8UndoDocument {
public:
    virtual ~IW8UndoDocument() = default;
    virtual std::uint64_t ChangeCount() const = 0;
    virtual std::vector<std::uint8_t> Serialise() const = 0;
    // An image of the present contents the document holds already (the bytes it was just read from),
    // which the history can keep instead of serialising it; null when it has none.
    virtual std::shared_ptr<const std::vector<std::uint8_t>> HeldImage() const { return nullptr; }
    // Puts an image back; false when the document refuses it (it then keeps its contents).
    virtual bool Restore(const std::vector<std::uint8_t>& image) = 0;
};

// Where images are kept. Ids are given by the store and never reused within one backend.
class IW8UndoImageBackend {
public:
    virtual ~IW8UndoImageBackend() = default;
    virtual bool Write(std::uint64_t id, const std::vector<std::uint8_t>& bytes, std::wstring& error) = 0;
    virtual bool Read(std::uint64_t id, std::vector<std::uint8_t>& bytes, std::wstring& error) = 0;
    virtual void Remove(std::uint64_t id) = 0;
    // Bytes held now.
    virtual std::uint64_t BytesHeld() const = 0;
};

class W8UndoMemoryBackend : public IW8UndoImageBackend {
public:
    bool Write(std::uint64_t id, const std::vector<std::uint8_t>& bytes, std::wstring& error) override;
    bool Read(std::uint64_t id, std::vector<std::uint8_t>& bytes, std::wstring& error) override;
    void Remove(std::uint64_t id) override;
    std::uint64_t BytesHeld() const override { return m_held; }

    // For tests: the next writes fail; held images can be damaged or lost.
    int failWrites = 0;
    std::map<std::uint64_t, std::vector<std::uint8_t>> images;

private:
    std::uint64_t m_held = 0;
};

// One file per image in a folder of its own, "<parent>/<process id>-<serial>"; the folder goes with the
// backend. Each file carries its length and a checksum, so a file cut short by a crash or a full disk is
// told from a good one.
class W8UndoFileBackend : public IW8UndoImageBackend {
public:
    explicit W8UndoFileBackend(std::wstring parent);
    ~W8UndoFileBackend() override;
    W8UndoFileBackend(const W8UndoFileBackend&) = delete;
    W8UndoFileBackend& operator=(const W8UndoFileBackend&) = delete;

    bool Write(std::uint64_t id, const std::vector<std::uint8_t>& bytes, std::wstring& error) override;
    bool Read(std::uint64_t id, std::vector<std::uint8_t>& bytes, std::wstring& error) override;
    void Remove(std::uint64_t id) override;
    std::uint64_t BytesHeld() const override { return m_held; }
    const std::wstring& Folder() const { return m_folder; }

    // The default parent: the system's temporary folder, "VL-Location-Undo-Data-Folder".
    static std::wstring DefaultParent();
    // Removes the folders under parent that belong to processes no longer running.
    static int SweepDeadFolders(const std::wstring& parent);

private:
    std::wstring PathOf(std::uint64_t id) const;

    std::wstring m_folder;
    std::map<std::uint64_t, std::uint64_t> m_sizes;
    std::uint64_t m_held = 0;
};

class W8LocationUndoStore {
public:
    // Document slots: the six level files in save order, then the automap section.
    enum : int { kSts, kPvl, kOct, kRlk, kWpt, kLvl, kAutomap, kSlotCount };

    explicit W8LocationUndoStore(std::unique_ptr<IW8UndoImageBackend> backend = nullptr);
    ~W8LocationUndoStore();
    W8LocationUndoStore(const W8LocationUndoStore&) = delete;
    W8LocationUndoStore& operator=(const W8LocationUndoStore&) = delete;

    // Starts keeping images of a document (a level file once it is read); its present contents are the
    // first image. Null forgets the slot. False, with Error(), when the image cannot be written. An image
    // the document holds (HeldImage) is kept as it is and written only when the first step that changes
    // the document needs it, so opening a large level does not wait for a copy of it.
    bool Track(int slot, IW8UndoDocument* document);
    // Forgets every step and every document (a new location).
    void Clear();
    // Forgets every step; the documents' present contents become their images (a command rebuilt data
    // that cannot be undone).
    void Reset();

    // A step; nested begins fold into the open one. False only when a change outside any step could
    // not be recorded.
    bool BeginStep(int operation, int entityIndex, int entityKind, const W8Transform& before = {},
                   const int* extra = nullptr, std::vector<std::uint8_t> state = {});
    // Ends the outermost step: true when it was recorded or changed nothing. False when no step is open,
    // or when an image could not be written: the step is then cancelled, the documents are put back, and
    // Error() says why. The edit is then gone, so the caller must show the files as they are
    // (W8LocationPageController::EndUndoStep does this for the pages).
    [[nodiscard]] bool EndStep(const W8Transform& after = {}, const int* extra = nullptr,
                               std::vector<std::uint8_t> state = {});
    // The step the last failed EndStep cancelled (the empty step when no step was open).
    const W8LocationUndoStep& CancelledStep() const { return m_cancelled; }
    // Drops the open step and puts back what it changed.
    void CancelStep();
    bool IsReady() const { return m_depth == 0; }

    // Records changes made outside any step as a step of their own; false when that failed.
    bool FlushUnrecorded();
    bool CanUndo() const;
    bool CanRedo() const { return m_depth == 0 && m_position < m_steps.size(); }
    // The step undone (redone), its documents put back; the empty step when there is nothing to do or the
    // images cannot be read (then the history is cut there and Error() says why).
    W8LocationUndoStep Undo();
    W8LocationUndoStep Redo();
    // The slots the last Undo or Redo put back.
    const std::vector<int>& RestoredSlots() const { return m_restored; }

    std::size_t GetPosition() const { return m_position; }
    std::size_t GetStepCount() const { return m_steps.size(); }
    // The mark of the state the history stands at. It moves with every step done, undone or redone, and
    // with a Reset after changes outside any step; a state whose steps were dropped never comes back.
    std::uint64_t StateMark() const;
    // True when a tracked document changed since the history last recorded it (inside an open step or
    // outside any).
    bool HasUnrecordedChanges() const;
    // Called whenever the history changed: a step recorded, undone or redone, or the history reset.
    void SetChangeListener(std::function<void()> listener) { m_listener = std::move(listener); }
    const std::wstring& Error() const { return m_error; }
    IW8UndoImageBackend& Backend() { return *m_backend; }

    // Caps of the history: the oldest steps go first. Zero means no cap.
    void SetCaps(std::size_t maxSteps, std::uint64_t maxBytes) {
        m_maxSteps = maxSteps;
        m_maxBytes = maxBytes;
    }

    // "%s %s is Performed", "... is Undone", "... is Redone" with the kind's singular name and the
    // operation's name.
    static std::wstring GetStepText(const W8LocationUndoStep& step);
    static std::wstring UndoRedoStepText(bool undone, const W8LocationUndoStep& step);
    static std::wstring GetOperationName(int operation);

private:
    struct Change {
        int slot = 0;
        std::uint64_t before = 0;
        std::uint64_t after = 0;
    };
    struct Recorded {
        W8LocationUndoStep step;
        std::vector<Change> changes;
        std::uint64_t mark = 0; // of the state after the step
    };
    struct Tracked {
        IW8UndoDocument* document = nullptr;
        std::uint64_t image = 0; // 0: none
        std::uint64_t count = 0;
        std::shared_ptr<const std::vector<std::uint8_t>> held; // the image, while not written yet
    };

    std::uint64_t WriteImage(const std::vector<std::uint8_t>& bytes);
    // Writes the held image of a slot that has none written yet; false when that failed.
    bool WriteHeld(Tracked& t);
    void Acquire(std::uint64_t id);
    void Release(std::uint64_t id);
    // Records the documents whose count moved as one step; false (documents put back) when a write failed.
    bool RecordMoved(W8LocationUndoStep& step);
    void PutBackMoved();
    void DropRedo();
    void DropOldest();
    void ApplyCaps();
    W8LocationUndoStep Replay(bool undo);
    void Changed() const;

    std::unique_ptr<IW8UndoImageBackend> m_backend;
    Tracked m_slots[kSlotCount];
    std::vector<Recorded> m_steps;
    std::size_t m_position = 0;
    std::map<std::uint64_t, int> m_refs;
    std::uint64_t m_nextId = 1;
    std::uint64_t m_nextMark = 1;
    std::uint64_t m_baseMark = 0; // of the state before the first step
    std::function<void()> m_listener;
    int m_depth = 0;
    W8LocationUndoStep m_open;
    W8LocationUndoStep m_cancelled;
    std::vector<int> m_restored;
    std::size_t m_maxSteps = 0;
    std::uint64_t m_maxBytes = 0;
    std::wstring m_error;
};
