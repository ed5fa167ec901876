#pragma once
// The rules of the W6/W7 picture editors without a window: one picture record at a time on a working copy,
// the limits of the list edits, the frames of the picture's file as the view shows them, animation
// playback and the record commands. Nothing reaches the store before Apply.
//
// Every edit goes into the working copy at once, the header fields included, so reloading the frames
// after the image-file editor changed them keeps unapplied edits and the modified flag.

#include "app/W7Records.h"
#include "media/Palette.h"
#include "media/RgbImage.h"
#include "w7/media/PictureRecordEdits.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class CGameData;

// The three values of a frame placement.
enum class FrameCoordinate { X, XMirrored, Y };

struct PictureLimit {
    int low, high;
};

using PictureSlide = std::array<std::uint8_t, 4>; // frame number, delay, flags, unknown

// The background the frames are drawn on.
inline constexpr Colour kPictureViewBackground{96, 96, 128};

class CPictureEditController {
public:
    // The store must hold a W6/W7 game with pictures; otherwise nothing is edited (IsUsable false).
    explicit CPictureEditController(CGameData& data);

    bool IsUsable() const { return !m_record.empty(); }
    bool IsW6() const { return m_layout == W7Layout::W6; }
    W7Layout Layout() const { return m_layout; }
    W7RecordRef Ref() { return W7RecordRef(m_record.data(), m_record.size(), m_layout); }
    W7RecordRef Ref() const { return W7RecordRef(m_record.data(), m_record.size(), m_layout); }
    const std::vector<std::uint8_t>& Record() const { return m_record; }

    // ----- The record -----

    int GetIndex() const { return m_index; }
    int GetPictureCount() const;
    // The picture an editor opened without one shows: 9 in W6, 17 in W7, 0 when the game has fewer.
    int DefaultPicture() const;
    // Shows the stored picture record, unmodified, and loads its frames.
    void Load(int picture);
    // Stores the working copy (the flags copied into their second byte in W7); false when the store refused.
    bool Apply();
    bool IsModified() const { return m_modified; }
    void Touch() { m_modified = true; }

    // ----- Fields of the edits, check boxes and combos -----

    int Get(const W7Field& field, int element = 0) const { return Ref().Get(field, element); }
    // A byte typed into an edit: kept within 0..255; marks the record modified when it changes.
    void Set(const W7Field& field, int element, int value);
    // A range combo's selection (0..9); no selection (-1) leaves the byte.
    void SetRangeChoice(const W7Field& field, int selection);
    // One of the three W7 picture flags (bit 0..2).
    void SetFlag(int bit, bool on);

    // ----- The lists -----

    int FramePlacementCount() const { return IsW6() ? 25 : 36; }
    static PictureLimit Limit(FrameCoordinate coordinate);
    int GetFrameCoordinate(int frame, FrameCoordinate coordinate) const;
    // False (nothing changed) outside the frame placements or the limit.
    bool SetFrameCoordinate(int frame, FrameCoordinate coordinate, int value);
    PictureSlide GetSlide(int slide) const;
    void SetSlide(int slide, const PictureSlide& bytes);
    // An animation's or an animation range's first slide / animation (0-based) and count.
    void SetAnimation(int animation, int first, int count);
    void SetAnimationRange(int range, int first, int count);
    // The unknown value of an animation, 0-based (shown one higher).
    void SetAnimationValue(int animation, int value);
    // W6: the unknown byte of row 0..7 and column 1..5, edited within 0..250.
    int GetUnknownCell(int row, int column) const;
    bool SetUnknownCell(int row, int column, int value);

    // ----- Frames of the picture file -----

    // Renders every frame of the picture's file at zoom 1; a frame that cannot be read stays empty and
    // FrameError names the file and the frame.
    void LoadFrames();
    int FrameCount() const { return m_frameCount; }
    int CurrentFrame() const { return m_currentFrame; }
    // The frame the view shows; null when there is none to show (no file, a slide without a frame, a
    // frame that could not be read).
    const RgbImage* ShownFrame() const { return FrameImage(m_currentFrame); }
    // Frame i as rendered; null outside the frames or for one that could not be read.
    const RgbImage* FrameImage(int frame) const;
    // The "Frames:" field: "%i of %i", or empty without frames.
    std::wstring FramesText() const;
    const std::wstring& FrameError() const { return m_frameError; }
    void NextFrame();
    void PreviousFrame();

    // ----- Playback (W7) -----

    // Plays the animation's slides one after another; -1 (or an animation without slides) stops.
    void PlayAnimation(int animation);
    bool IsPlaying() const { return !m_playback.empty(); }
    int PlayingAnimation() const { return m_playingAnimation; }
    // One tick of the playback timer: the next slide's frame.
    void PlaybackTick();

    // ----- Record commands -----

    // Appends a copy of the source's record and shows it; -1 when the store refused (it has said why).
    // The source's frame file is copied too; fileError receives why it was not.
    int CreateFrom(int source, PictureFileCopy& copied, std::wstring& fileError);
    // The source's record becomes the shown one, modified; the index stays.
    bool RecreateFrom(int source);
    // Copies the source's frame file over this picture's (the user agreed to replace it).
    PictureFileCopy CopyFileFrom(int source, std::wstring& error);

private:
    CGameData& m_data;
    W7Layout m_layout = W7Layout::W7;
    std::vector<std::uint8_t> m_record;
    int m_index = 0;
    bool m_modified = false;
    Palette m_pal;
    std::vector<RgbImage> m_frames;
    int m_frameCount = 0;
    int m_currentFrame = 0;
    std::wstring m_frameError;
    std::vector<int> m_playback;
    int m_playbackPosition = -1;
    int m_playingAnimation = -1;
};
