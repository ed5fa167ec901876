/*
 * Reads and edits picture records and copies picture files; nothing is kept between calls.
 * GetAnimationPlayback only reads a record, CheckSlideLimits corrects values in the caller's
 * variables, and ApplyPictureHeader writes the range and flag fields. CopyPictureFile does not
 * touch records and works on whole files in the game folder.
 */
#include "w7/media/PictureRecordEdits.h"

#include "platform/AtomicFile.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "w7/media/PictureAccess.h"

#include <algorithm>

namespace {
constexpr int kMaxSlideDelay = 99; // infinite
constexpr int kRangeCount = 10;
// The order must match PictureHeaderInput::ranges, because ApplyPictureHeader pairs the two arrays
// by index.
const W7Field* const kRangeFields[4] = {&W7Picture::kIdleRange, &W7Picture::kAttackRange,
                                        &W7Picture::kPhaserRange, &W7Picture::kGloveRange};
} // namespace

std::vector<int> GetAnimationPlayback(const W7RecordRef& record, int animation) {
    std::vector<int> frames;
    if (animation < 0 || animation >= kPictureAnimations || !record.Has(W7Picture::kAnimationFirstSlide))
        return frames;
    const int first = record.Get(W7Picture::kAnimationFirstSlide, animation);
    // With first 38 and count 5 the sum is 43, cut to 40, so only slides 38 and 39 are read.
    const int end = std::min(first + record.Get(W7Picture::kAnimationSlideCount, animation), kPictureSlides);
    for (int slide = first; slide < end; ++slide)
        frames.push_back(record.Get(W7Picture::kSlideFrame, slide) - 1);
    return frames;
}

bool CheckSlideLimits(int& frameNumber, int& delay, int frameCount) {
    // One field is corrected per call: with 12 frames, frame 15 and delay 120, the first call sets
    // 12, the second sets 99, and the third returns true.
    if (frameNumber > frameCount) {
        frameNumber = frameCount;
        return false;
    }
    if (delay > kMaxSlideDelay) {
        delay = kMaxSlideDelay;
        return false;
    }
    return true;
}

void ApplyPictureHeader(W7RecordRef& record, const PictureHeaderInput& input) {
    for (int i = 0; i < 4; ++i)
        if (input.ranges[i] >= 0 && input.ranges[i] < kRangeCount)
            record.Set(*kRangeFields[i], input.ranges[i]);
    // Both fields get the same low eight bits, so 0x1FF is stored as 0xFF twice.
    record.Set(W7Picture::kFlags, input.flags & 0xFF);
    record.Set(W7Picture::kFlagsCopy, input.flags & 0xFF);
}

PictureFileCopy CopyPictureFile(const std::filesystem::path& gameFolder, int from, int to,
                                bool replaceExisting, std::wstring& error) {
    std::filesystem::path source, target;
    if (!vl::ResolveGamePath(gameFolder, GetPictureFileName(from), source, &error) ||
        !vl::ResolveGamePath(gameFolder, GetPictureFileName(to), target, &error))
        return PictureFileCopy::Failed;
    std::vector<std::uint8_t> bytes;
    std::error_code ec;
    // The source is read before the target is looked at, so a missing source is reported even when
    // the target exists.
    if (!std::filesystem::is_regular_file(source, ec) || !vl::ReadWholeFile(source, bytes, &error)) {
        if (error.empty())
            error = vl::FormatW(L"'%s' does not exist.", source.wstring());
        return PictureFileCopy::SourceMissing;
    }
    if (!replaceExisting && std::filesystem::exists(target, ec))
        return PictureFileCopy::TargetExists;
    return vl::WriteFileAtomic(target, bytes.data(), bytes.size(), &error) ? PictureFileCopy::Copied
                                                                           : PictureFileCopy::Failed;
}
