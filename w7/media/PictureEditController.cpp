/*
 * Edits one picture record in a byte buffer that stands between the store and the editor. The
 * constructor fixes the layout and the buffer's size, Load fills the buffer and reads the
 * picture's frames, the field setters go through Set, and Apply writes the buffer back. Load has
 * to run before the first edit, since until then the buffer holds zeros under index 0. Stepping
 * and playback share the current frame, so a playback tick overrides a frame chosen by hand.
 */
#include "w7/media/PictureEditController.h"

#include "app/FilePaths.h"
#include "app/GameData.h"
#include "app/StringTable.h"
#include "browsers/RecordCreation.h"
#include "platform/FormatW.h"
#include "platform/GamePath.h"
#include "resources/StringIds.h"
#include "w7/media/PicFile.h"
#include "w7/media/PictureAccess.h"
#include "w7/media/StoreMedia.h"

#include <algorithm>

namespace {

constexpr int kRanges = 10;
constexpr int kUnknownRows = 8;
constexpr int kUnknownColumns = 5;
constexpr int kUnknownCellMaximum = 250;

const W7Field& CoordinateField(FrameCoordinate coordinate) {
    switch (coordinate) {
    case FrameCoordinate::X:
        return W7Picture::kFrameX;
    case FrameCoordinate::XMirrored:
        return W7Picture::kFrameXMirrored;
    case FrameCoordinate::Y:
        break;
    }
    return W7Picture::kFrameY;
}

} // namespace

CPictureEditController::CPictureEditController(CGameData& data) : m_data(data) {
    // Leaving here keeps the record empty, which is what IsUsable tests.
    if (!data.IsW6W7() || data.GetPictureCount() <= 0)
        return;
    m_layout = data.IsW6() ? W7Layout::W6 : W7Layout::W7;
    // The working copy holds the stored record, never more than the layout knows.
    const int stored = std::max(data.GetRecordSize(W7Table::Pictures), 0);
    m_record.assign(std::size_t(std::min(stored, W7Picture::kSize[int(m_layout)])), 0);
    m_pal = GetStorePalette(data);
}

int CPictureEditController::GetPictureCount() const {
    return IsUsable() ? m_data.GetPictureCount() : 0;
}

int CPictureEditController::DefaultPicture() const {
    const int start = IsW6() ? 9 : 17;
    // A W7 game with exactly 17 pictures ends at number 16, so it opens at 0.
    return start < GetPictureCount() ? start : 0;
}

void CPictureEditController::Load(int picture) {
    if (!IsUsable())
        return;
    m_index = std::clamp(picture, 0, GetPictureCount() - 1);
    const std::uint8_t* stored = m_data.GetPictureRecord(m_index);
    // Cleared first so that a record the store cannot give shows as zeros, not as the previous
    // picture.
    std::fill(m_record.begin(), m_record.end(), 0);
    if (stored)
        std::copy(stored, stored + m_record.size(), m_record.begin());
    m_modified = false;
    LoadFrames();
}

bool CPictureEditController::Apply() {
    if (!IsUsable())
        return false;
    if (!IsW6()) {
        W7RecordRef record = Ref();
        record.Set(W7Picture::kFlagsCopy, record.Get(W7Picture::kFlags));
    }
    if (!m_data.SetPictureRecord(m_index, m_record.data(), m_record.size()))
        return false;
    // Reached only after the store took the record; a refusal keeps the flag, so the edits still
    // count as unsaved.
    m_modified = false;
    return true;
}

void CPictureEditController::Set(const W7Field& field, int element, int value) {
    W7RecordRef record = Ref();
    const int byte = std::clamp(value, 0, 255);
    // Compared after clamping, so 300 typed over a stored 255 leaves the record unmodified.
    if (record.Get(field, element) == byte)
        return;
    if (record.Set(field, byte, element))
        m_modified = true;
}

void CPictureEditController::SetRangeChoice(const W7Field& field, int selection) {
    if (selection >= 0 && selection < kRanges)
        Set(field, 0, selection);
}

void CPictureEditController::SetFlag(int bit, bool on) {
    const int flags = Get(W7Picture::kFlags);
    // With flags 5, setting bit 1 gives 7 and clearing bit 0 gives 4; Set ignores a flag already
    // in the wanted state.
    Set(W7Picture::kFlags, 0, on ? flags | (1 << bit) : flags & ~(1 << bit));
}

// ----- The lists -----

PictureLimit CPictureEditController::Limit(FrameCoordinate coordinate) {
    return coordinate == FrameCoordinate::Y ? PictureLimit{0, 198} : PictureLimit{0, 250};
}

int CPictureEditController::GetFrameCoordinate(int frame, FrameCoordinate coordinate) const {
    return Get(CoordinateField(coordinate), frame);
}

bool CPictureEditController::SetFrameCoordinate(int frame, FrameCoordinate coordinate, int value) {
    const PictureLimit limit = Limit(coordinate);
    // Values outside the limit are refused here, whereas Set would only clamp to a byte: 199 for Y
    // returns false and is not stored.
    if (frame < 0 || frame >= FramePlacementCount() || value < limit.low || value > limit.high)
        return false;
    Set(CoordinateField(coordinate), frame, value);
    return true;
}

PictureSlide CPictureEditController::GetSlide(int slide) const {
    return {
        std::uint8_t(Get(W7Picture::kSlideFrame, slide)), std::uint8_t(Get(W7Picture::kSlideDelay, slide)),
        std::uint8_t(Get(W7Picture::kSlideFlags, slide)), std::uint8_t(Get(W7Picture::kSlideUnknown, slide))};
}

void CPictureEditController::SetSlide(int slide, const PictureSlide& bytes) {
    if (slide < 0 || slide >= kPictureSlides)
        return;
    Set(W7Picture::kSlideFrame, slide, bytes[0]);
    Set(W7Picture::kSlideDelay, slide, bytes[1]);
    Set(W7Picture::kSlideFlags, slide, bytes[2]);
    Set(W7Picture::kSlideUnknown, slide, bytes[3]);
}

void CPictureEditController::SetAnimation(int animation, int first, int count) {
    Set(W7Picture::kAnimationFirstSlide, animation, first);
    Set(W7Picture::kAnimationSlideCount, animation, count);
}

void CPictureEditController::SetAnimationRange(int range, int first, int count) {
    Set(W7Picture::kRangeFirstAnimation, range, first);
    Set(W7Picture::kRangeAnimationCount, range, count);
}

void CPictureEditController::SetAnimationValue(int animation, int value) {
    Set(W7Picture::kAnimationValue, animation, value);
}

int CPictureEditController::GetUnknownCell(int row, int column) const {
    if (row < 0 || row >= kUnknownRows || column < 1 || column > kUnknownColumns)
        return 0;
    // Stored column by column, 8 bytes each, with columns counted from 1: row 3 of column 2 is
    // element 8 * 1 + 3 = 11.
    return Get(W7Picture::kUnknownColumns, kUnknownRows * (column - 1) + row);
}

bool CPictureEditController::SetUnknownCell(int row, int column, int value) {
    if (row < 0 || row >= kUnknownRows || column < 1 || column > kUnknownColumns || value < 0 ||
        value > kUnknownCellMaximum)
        return false;
    Set(W7Picture::kUnknownColumns, kUnknownRows * (column - 1) + row, value);
    return true;
}

// ----- Frames -----

void CPictureEditController::LoadFrames() {
    // Playback is stopped and the frame state reset before the file is looked for, so a missing
    // file leaves an empty view, not the last picture's frames.
    PlayAnimation(-1);
    m_frames.clear();
    m_frameCount = 0;
    m_currentFrame = 0;
    m_frameError.clear();
    std::filesystem::path path;
    MediaBytes file;
    if (!vl::ResolveGamePath(vl::WidePath(GetGameFolder()), GetPictureFileName(m_index), path) ||
        !ReadMediaFile(path, file))
        return;
    const MediaGame game = GetStoreMediaGame(m_data);
    m_frameCount = CountPicFrames(file, game);
    RenderPicFileFrames(file, game, m_frames, 1, 0, 0, kPictureViewBackground, m_pal);
    if (int(m_frames.size()) < m_frameCount) {
        // Rendering stops at the first frame that cannot be read; the ones after it show empty too.
        IndexedImage pixels;
        std::wstring reason;
        // The failed frame is loaded again just to learn the reason, and its pixels are dropped.
        // With 12 frames rendered it has index 12, which the message counts as 13.
        LoadPicFrame(file, game, int(m_frames.size()), pixels, &reason);
        m_frameError = vl::FormatW(LoadResString(kIdsPictureEditControllerFrameUnreadable),
                                   int(m_frames.size()) + 1, GetPictureFileName(m_index), reason);
    }
}

const RgbImage* CPictureEditController::FrameImage(int frame) const {
    // The file's count can exceed the frames rendered, and playback sets the current frame without
    // a check, so the bounds are tested here.
    if (frame < 0 || frame >= int(m_frames.size()) || m_frames[std::size_t(frame)].Empty())
        return nullptr;
    return &m_frames[std::size_t(frame)];
}

std::wstring CPictureEditController::FramesText() const {
    if (m_frameCount == 0)
        return {};
    return vl::FormatW(LoadResString(kIdsFramesOf), m_currentFrame + 1, m_frameCount);
}

void CPictureEditController::NextFrame() {
    // Wraps at the file's count, not the number rendered, so an unreadable frame can be stepped
    // onto and shows empty.
    if (m_frameCount > 0)
        m_currentFrame = m_currentFrame + 1 >= m_frameCount ? 0 : m_currentFrame + 1;
}

void CPictureEditController::PreviousFrame() {
    if (m_frameCount > 0)
        m_currentFrame = m_currentFrame - 1 < 0 ? m_frameCount - 1 : m_currentFrame - 1;
}

// ----- Playback -----

void CPictureEditController::PlayAnimation(int animation) {
    // The frame list is taken once from the working copy, so later slide edits show when the
    // animation is started again. Position -1 makes the first tick land on entry 0.
    m_playback = animation >= 0 ? GetAnimationPlayback(Ref(), animation) : std::vector<int>{};
    m_playbackPosition = -1;
    m_playingAnimation = m_playback.empty() ? -1 : animation;
}

void CPictureEditController::PlaybackTick() {
    if (m_playback.empty())
        return;
    m_playbackPosition = m_playbackPosition + 1 >= int(m_playback.size()) ? 0 : m_playbackPosition + 1;
    m_currentFrame = m_playback[std::size_t(m_playbackPosition)];
}

// ----- Record commands -----

int CPictureEditController::CreateFrom(int source, PictureFileCopy& copied, std::wstring& fileError) {
    if (!IsUsable())
        return -1;
    const int created = NewPictureFrom(m_data, source);
    if (created < 0)
        return -1;
    // The file is copied before Load, which reads the new picture's frames from it. A failed copy
    // does not undo the new record. Load also replaces the working copy, so unapplied edits are
    // dropped.
    copied = CopyPictureFile(vl::WidePath(GetGameFolder()), source, created, false, fileError);
    Load(created);
    return created;
}

bool CPictureEditController::RecreateFrom(int source) {
    const std::uint8_t* stored = IsUsable() ? m_data.GetPictureRecord(source) : nullptr;
    if (!stored)
        return false;
    // The frames are not reloaded, as they belong to the file of the unchanged index.
    std::copy(stored, stored + m_record.size(), m_record.begin());
    m_modified = true;
    return true;
}

PictureFileCopy CPictureEditController::CopyFileFrom(int source, std::wstring& error) {
    // The rendered frames stay those read earlier until LoadFrames runs again.
    return CopyPictureFile(vl::WidePath(GetGameFolder()), source, m_index, true, error);
}
