/*
 * Preview state is changed here and the buttons and focus are worked out from it on each call, so
 * the window should ask again after every change.
 */
#include "w7/editors/PictureAnimation.h"

void CPictureAnimation::SetFrames(int count) {
    m_frames = count > 0 ? count : 0;
    m_frame = 0;
}

PictureButtons CPictureAnimation::Buttons() const {
    PictureButtons buttons;
    if (!m_shown || m_frames == 0)
        return buttons;
    buttons.view = true;
    buttons.stop = m_animating;
    buttons.play = buttons.previous = buttons.next = !m_animating;
    return buttons;
}

PictureControl CPictureAnimation::FocusAfterUpdate(PictureControl focused) const {
    if (focused == PictureControl::ShowImage)
        return focused;
    const PictureButtons buttons = Buttons();
    if (!buttons.view)
        return PictureControl::ShowImage;
    if (m_animating)
        return PictureControl::Stop;
    return focused == PictureControl::Stop ? PictureControl::Play : focused;
}

void CPictureAnimation::Play() {
    m_animating = true;
    m_frame = 0;
}

void CPictureAnimation::Step(int delta) {
    if (m_frames == 0)
        return;
    // The second modulo handles negative steps, since % keeps the sign: with 5 frames, -1 from
    // frame 0 gives -1, then 4.
    m_frame = ((m_frame + delta) % m_frames + m_frames) % m_frames;
}
