#pragma once
// The rules of the W6/W7 picture editors that need no window: which frames an animation plays, the limits
// of a slide, what Apply writes into the picture record's header bytes, and copying a picture's frame file
// ("MON%.2i.PIC") to another picture.
//
// Mended on purpose: a range byte that names no range (outside 0..9) is kept on Apply instead of being
// overwritten with 255; copying a picture file never replaces an existing file unless the caller says the
// user agreed, writes the new file whole or not at all, and says when the source cannot be read.

#include "app/W7Records.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// Slides in a record, and the most animations and animation ranges a record holds.
inline constexpr int kPictureSlides = 40;
inline constexpr int kPictureAnimations = 10;

// The frame index (frame number - 1, -1 for a slide without a frame) of each slide of the animation, in
// order; empty when the animation has no slides or starts past the last slide. Slides past the last one
// are left out.
std::vector<int> GetAnimationPlayback(const W7RecordRef& record, int animation);

// A slide as the slide dialog checks it: the frame number may not pass the frame count and the delay
// 99 (infinite). Returns false after putting the limit into the field that passed it (the frame first).
bool CheckSlideLimits(int& frameNumber, int& delay, int frameCount);

// What the header controls of the W7 editor hold on Apply: a range combo's selection (-1 none).
struct PictureHeaderInput {
    int ranges[4] = {-1, -1, -1, -1};
    int flags = 0;
};
// Writes the four range bytes (a combo without a selection keeps its byte), the flags and their copy at
// offset 5.
void ApplyPictureHeader(W7RecordRef& record, const PictureHeaderInput& input);

enum class PictureFileCopy { Copied, SourceMissing, TargetExists, Failed };
// Copies the frame file of picture `from` to picture `to` in the game folder. An existing target is
// replaced only with replaceExisting. error receives the reason of a failure.
PictureFileCopy CopyPictureFile(const std::filesystem::path& gameFolder, int from, int to,
                                bool replaceExisting, std::wstring& error);
