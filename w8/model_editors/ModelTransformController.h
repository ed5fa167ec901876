#pragma once
// The "Transformations" tab of the animated object dialog without its window: moves and rotations of the
// selected sub-model in one frame or all, mirrors and swaps of the whole model, the pivot, and the
// press-and-hold state of the twelve arrow pictures on a clock the window or a test gives.
//
// A PAO without a transform block of its own keeps the moves and rotations its blocks cannot take as
// pending transforms, one per frame, in edit units. They follow the frames inserted and removed on the
// page, the preview applies them, and CommitPendingTransforms bakes them into the first mesh block.

#include "w8/geometry/W8Transform.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

class PaoEditController;

class ModelTransformController {
public:
    using Clock = std::function<std::uint32_t()>;
    static constexpr std::uint32_t kNudgeRepeat = 100;
    static constexpr float kDegreesToRadians = 0.017453292f;

    // The arrow pictures: six moves, six rotations.
    enum Picture : int {
        kMoveMinusX = 2212,
        kMovePlusZ = 2213,
        kMovePlusX = 2214,
        kMoveMinusZ = 2215,
        kMovePlusY = 2216,
        kMoveMinusY = 2217,
        kRotateXPlus = 2222,
        kRotateXMinus = 2223,
        kRotateYMinus = 2224,
        kRotateYPlus = 2225,
        kRotateZPlus = 2226,
        kRotateZMinus = 2227,
    };
    static bool IsMovePicture(int id) { return id >= kMoveMinusX && id <= kMoveMinusY; }
    static bool IsRotatePicture(int id) { return id >= kRotateXPlus && id <= kRotateZMinus; }
    // The offset of a move picture (step long along its axis), the axis and sign of a rotate picture.
    static vl::Vec3 MoveOffset(int picture, float step);
    static vl::Vec3 RotationAxis(int picture);
    static float RotationSign(int picture);

    // What a step of the held picture acts on, read when the button goes down.
    struct Target {
        std::int32_t model = 0;
        std::int32_t frame = -1; // -1: every frame
        float moveStep = 0.01f;  // edit units
        float rotationStep = 4;  // degrees
        bool alsoShifts = false;
    };

    ModelTransformController(PaoEditController& edit, Clock clock);
    ~ModelTransformController();
    ModelTransformController(const ModelTransformController&) = delete;
    ModelTransformController& operator=(const ModelTransformController&) = delete;

    // Offset in edit units; frame -1 moves every frame.
    void Move(vl::Vec3 offset, std::int32_t model, std::int32_t frame);
    // Angle in radians; with alsoShifts the frames' shifts turn about the first frame's shift.
    void Rotate(vl::Vec3 axis, float angle, std::int32_t model, std::int32_t frame, bool alsoShifts);
    // Menu entries: 1 Left-Right (x), 2 Up-Down (y), 3 Back-Forward (z); swaps 1 x-y, 2 x-z, 3 y-z.
    bool Mirror(int axis);
    bool SwapAxes(int pair);

    // The pivot dialog's check: vertex 1 inside the mesh; with two vertices vertex 2 too and the position
    // within [0, 1].
    static bool IsValidPivot(std::int32_t vertex1, std::int32_t vertex2, float position,
                             std::int32_t vertexCount, bool twoVertices);
    bool SetPivot(std::int32_t model, std::int32_t vertex1, std::int32_t vertex2, float position);

    // The transform the gizmo shows for the sub-model and frame, in edit units: the model's own, else
    // identity.
    std::optional<W8Transform> GizmoTransform(std::int32_t model, std::int32_t frame) const;

    const std::vector<W8Transform>* PendingTransforms() const { return m_pending ? &*m_pending : nullptr; }
    // Bakes the pending transforms into the first mesh block and drops them; false when there were none.
    bool CommitPendingTransforms();

    // ---- press and hold ----
    enum class NudgeState { kIdle, kRunning, kPaused };
    // Button down on a picture: one step at once, then one every kNudgeRepeat ms (Tick).
    void StartNudge(int picture, const Target& target);
    // The pointer left or re-entered the held picture: paused, or resumed with one step at once.
    void PointerInside(bool inside);
    void StopNudge();
    // Runs the steps that are due at the clock's time; true when one ran.
    bool Tick();
    NudgeState GetNudgeState() const { return m_nudge; }
    int HeldPicture() const { return m_picture; }
    // Told after every step the holding made (the window rebuilds its preview).
    void SetStepListener(std::function<void()> listener) { m_stepListener = std::move(listener); }

private:
    void PreparePending();
    void OnFramesChanged(std::int32_t at, std::int32_t count, std::int32_t source);
    void NudgeStep();
    template <class F> void ForPendingFrames(std::int32_t frame, F f);

    PaoEditController& m_edit;
    Clock m_clock;
    std::optional<std::vector<W8Transform>> m_pending;
    NudgeState m_nudge = NudgeState::kIdle;
    int m_picture = 0;
    Target m_target;
    std::uint32_t m_nextStep = 0;
    std::function<void()> m_stepListener;
};
