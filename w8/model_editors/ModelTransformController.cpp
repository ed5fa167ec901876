/*
 * Turns moves, rotations and held arrow pictures into edits of the object behind a
 * PaoEditController. Move and Rotate offer a change to that controller first and fall back on the
 * per-frame pending transforms when it declines. A frames listener keeps that list in step with
 * the object until CommitPendingTransforms hands it over. Holding a picture is a small state
 * machine: StartNudge and PointerInside make the immediate steps, Tick the timed ones, all through
 * NudgeStep.
 */
#include "w8/model_editors/ModelTransformController.h"

#include "w8/geometry/UnitScale.h"
#include "w8/model_editors/PaoEditController.h"
#include "w8/models/TransformInterpolation.h"

#include <algorithm>
#include <cmath>

vl::Vec3 ModelTransformController::MoveOffset(int picture, float step) {
    switch (picture) {
    case kMoveMinusX:
        return {-step, 0, 0};
    case kMovePlusZ:
        return {0, 0, step};
    case kMovePlusX:
        return {step, 0, 0};
    case kMoveMinusZ:
        return {0, 0, -step};
    case kMovePlusY:
        return {0, step, 0};
    case kMoveMinusY:
        return {0, -step, 0};
    default:
        return {};
    }
}

vl::Vec3 ModelTransformController::RotationAxis(int picture) {
    switch (picture) {
    case kRotateXPlus:
    case kRotateXMinus:
        return {1, 0, 0};
    case kRotateYMinus:
    case kRotateYPlus:
        return {0, 1, 0};
    case kRotateZPlus:
    case kRotateZMinus:
        return {0, 0, 1};
    default:
        return {};
    }
}

// Any id other than the three plus pictures gives -1, so check IsRotatePicture first, as NudgeStep
// does.
float ModelTransformController::RotationSign(int picture) {
    return picture == kRotateXPlus || picture == kRotateYPlus || picture == kRotateZPlus ? 1.0f : -1.0f;
}

ModelTransformController::ModelTransformController(PaoEditController& edit, Clock clock)
    : m_edit(edit), m_clock(std::move(clock)) {
    // The callback captures this, so the destructor has to clear it: the edit controller is only
    // referenced here and may live on.
    m_edit.SetFramesListener([this](std::int32_t at, std::int32_t count, std::int32_t source) {
        OnFramesChanged(at, count, source);
    });
}

ModelTransformController::~ModelTransformController() {
    m_edit.SetFramesListener(nullptr);
}

// Starts with identity transforms, at least one even for an object without frames. A list that
// already exists is kept, with the work gathered in it.
void ModelTransformController::PreparePending() {
    if (!m_pending && m_edit.NeedsPendingTransforms())
        m_pending.emplace(std::size_t(std::max(1, m_edit.Pao().GetFrameCount())), W8Transform{});
}

template <class F> void ModelTransformController::ForPendingFrames(std::int32_t frame, F f) {
    if (!m_pending)
        return;
    // A negative frame reaches every entry, a frame past the end none.
    for (std::size_t i = 0; i < m_pending->size(); ++i)
        if (frame < 0 || std::size_t(frame) == i)
            f((*m_pending)[i]);
}

void ModelTransformController::Move(vl::Vec3 offset, std::int32_t model, std::int32_t frame) {
    // The edit controller takes stored units and the pending list edit units, so only this copy is
    // scaled.
    vl::Vec3 stored = offset;
    ScalePointToStoredUnits(stored, std::uint32_t(m_edit.Kind()));
    PreparePending();
    if (!m_edit.TranslateModel(stored, model, frame))
        ForPendingFrames(frame, [&](W8Transform& t) { t.vShift += offset; });
}

void ModelTransformController::Rotate(vl::Vec3 axis, float angle, std::int32_t model, std::int32_t frame,
                                      bool alsoShifts) {
    PreparePending();
    if (m_edit.RotateModel(axis, angle, model, frame, alsoShifts) || !m_pending || m_pending->empty())
        return;
    // Copied before the loop, so all frames turn about one point although the loop may rewrite the
    // first entry. It is the first frame's shift even when only a later frame turns.
    const vl::Vec3 pivot = m_pending->front().vShift;
    ForPendingFrames(frame, [&](W8Transform& t) { t.Rotate(axis, angle, alsoShifts ? &pivot : nullptr); });
}

bool ModelTransformController::Mirror(int axis) {
    return m_edit.Mirror(axis);
}

bool ModelTransformController::SwapAxes(int pair) {
    return m_edit.SwapAxes(pair);
}

bool ModelTransformController::IsValidPivot(std::int32_t vertex1, std::int32_t vertex2, float position,
                                            std::int32_t vertexCount, bool twoVertices) {
    auto inside = [vertexCount](std::int32_t v) { return v >= 0 && v < vertexCount; };
    if (!inside(vertex1))
        return false;
    // The position counts only with two vertices; a NaN fails both comparisons and is refused.
    return !twoVertices || (inside(vertex2) && position >= 0.0f && position <= 1.0f);
}

bool ModelTransformController::SetPivot(std::int32_t model, std::int32_t vertex1, std::int32_t vertex2,
                                        float position) {
    return m_edit.SetPivot(model, vertex1, vertex2, position);
}

std::optional<W8Transform> ModelTransformController::GizmoTransform(std::int32_t model,
                                                                    std::int32_t frame) const {
    W8Transform t;
    if (!m_edit.Pao().GetTransform(model, frame, t))
        return std::nullopt;
    ScalePointToEditUnits(t.vShift, std::uint32_t(m_edit.Kind()));
    return t;
}

bool ModelTransformController::CommitPendingTransforms() {
    if (!m_pending)
        return false;
    // The list is taken out before the bake, so a frame change reported meanwhile finds nothing to
    // adjust. It is gone even when the bake returns false.
    std::vector<W8Transform> pending = std::move(*m_pending);
    m_pending.reset();
    return m_edit.BakeTransforms(std::move(pending));
}

void ModelTransformController::OnFramesChanged(std::int32_t at, std::int32_t count, std::int32_t source) {
    if (!m_pending || m_pending->empty())
        return;
    std::vector<W8Transform>& pending = *m_pending;
    const std::int32_t size = std::int32_t(pending.size());
    // A negative count removes the single entry at this index, whatever its magnitude; the last
    // remaining entry stays.
    if (count < 0) {
        if (at >= 0 && at < size && size > 1)
            pending.erase(pending.begin() + at);
        return;
    }
    // New frames take the pending transform of the frame they copy, or lie between their neighbours'.
    std::vector<W8Transform> added;
    if (source >= 0 && source < size) {
        added.assign(std::size_t(count), pending[std::size_t(source)]);
    } else {
        // With four frames, inserting two after frame 1 interpolates between entries 1 and 2 and
        // places the result before index 2. After the last frame both neighbours are that frame
        // itself.
        const std::int32_t a = std::clamp(at, 0, size - 1);
        const std::int32_t b = a + 1 < size ? a + 1 : a;
        added = InterpolateTransforms(pending[std::size_t(a)], pending[std::size_t(b)], count);
    }
    pending.insert(pending.begin() + std::clamp(at + 1, 0, size), added.begin(), added.end());
}

// ---- press and hold ----

void ModelTransformController::NudgeStep() {
    if (IsRotatePicture(m_picture)) {
        const float angle = m_target.rotationStep * kDegreesToRadians * RotationSign(m_picture);
        Rotate(RotationAxis(m_picture), angle, m_target.model, m_target.frame, m_target.alsoShifts);
    } else if (IsMovePicture(m_picture)) {
        Move(MoveOffset(m_picture, m_target.moveStep), m_target.model, m_target.frame);
    } else {
        return;
    }
    if (m_stepListener)
        m_stepListener();
}

void ModelTransformController::StartNudge(int picture, const Target& target) {
    if (!IsMovePicture(picture) && !IsRotatePicture(picture))
        return;
    m_picture = picture;
    m_target = target;
    m_nudge = NudgeState::kRunning;
    NudgeStep();
    m_nextStep = m_clock() + kNudgeRepeat;
}

void ModelTransformController::PointerInside(bool inside) {
    if (m_nudge == NudgeState::kRunning && !inside) {
        m_nudge = NudgeState::kPaused;
    } else if (m_nudge == NudgeState::kPaused && inside) {
        // Paused time is not made up: one step runs now and the schedule restarts from the current
        // clock.
        m_nudge = NudgeState::kRunning;
        NudgeStep();
        m_nextStep = m_clock() + kNudgeRepeat;
    }
}

void ModelTransformController::StopNudge() {
    m_nudge = NudgeState::kIdle;
    m_picture = 0;
}

bool ModelTransformController::Tick() {
    bool stepped = false;
    const std::uint32_t now = m_clock();
    // The signed difference survives the wrap of the 32-bit clock: now 0x10 against a due time of
    // 0xFFFFFFF0 gives 32, so the step is due. The state is tested on each pass because the step
    // listener may end or pause the hold.
    while (m_nudge == NudgeState::kRunning && std::int32_t(now - m_nextStep) >= 0) {
        NudgeStep();
        // Advancing by the interval instead of to now catches up on missed steps: due at 100 and
        // ticked at 350, it steps for 100, 200 and 300 and leaves 400.
        m_nextStep += kNudgeRepeat;
        stepped = true;
    }
    return stepped;
}
