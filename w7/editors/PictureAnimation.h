#pragma once
// The animated picture preview of an editor without a window: the frames loaded, the frame shown, whether
// the preview is wanted at all ("Show image") and whether it runs, and which of its four buttons (stop,
// play, previous, next) may be clicked. The window draws the frame and runs the timer while Runs() holds.

struct PictureButtons {
    bool stop = false, play = false, previous = false, next = false;
    // The preview shows a frame.
    bool view = false;
};

// The preview's controls that can hold the focus.
enum class PictureControl { Stop, Play, Previous, Next, ShowImage };

class CPictureAnimation {
public:
    // New frames (0: nothing loaded) start at frame 0.
    void SetFrames(int count);
    int FrameCount() const { return m_frames; }
    int Frame() const { return m_frame; }
    bool IsShown() const { return m_shown; }
    bool IsAnimating() const { return m_animating; }
    // The timer runs only while a shown picture with frames animates.
    bool Runs() const { return m_shown && m_frames > 0 && m_animating; }
    PictureButtons Buttons() const;
    // Where the focus goes from `focused` once the buttons follow the state, so it never stays on a
    // disabled button: to stop while animating, to play once stopped, to "Show image" with nothing shown.
    PictureControl FocusAfterUpdate(PictureControl focused) const;

    void SetShown(bool shown) { m_shown = shown; }
    void Stop() { m_animating = false; }
    // Starts the animation from frame 0.
    void Play();
    // One frame forward or back (wrapping); also what a timer tick does.
    void Step(int delta);

private:
    int m_frames = 0;
    int m_frame = 0;
    bool m_shown = true;
    bool m_animating = true;
};
