#pragma once
// The result of a patch run, per file and per patch. Lower is worse; 2 or less is a failure.

enum PatchStatus : int {
    kPatchReadError = 0,
    kPatchPatchError = 1,
    kPatchWriteError = 2,
    kPatchCanApply = 3,
    kPatchApplied = 4,
    kPatchReverted = 5,
    kPatchAlreadyApplied = 6,
    kPatchUnsupported = 7,
    kPatchUnknown = 8,
};

// kPatchFlagNested: a query that a body runs inside its own run to learn another patch's state; its
// result is not stored as that patch's status.
enum PatchFlags : int {
    kPatchFlagApply = 0,
    kPatchFlagQuery = 1,
    kPatchFlagRevert = 2,
    kPatchFlagNested = 4
};

constexpr int kPatchCount = 37;
constexpr int kNoPatch = 38;

inline bool IsPatchFailure(int status) {
    return status <= kPatchWriteError;
}
