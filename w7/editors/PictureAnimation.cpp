#include "w7/editors/PictureAnimation.h"

void CPictureAnimation::SetFrames(int count) {
    mFrames = count > 0 ? count : 0;
    mFrame = 0;
}

PictureButtons CPictureAnimation::Buttons() const {
    PictureButtons buttons;
    if (!mShown || mFrames == 0)
        return buttons;
    buttons.view = true;
    buttons.stop = mAnimating;
    buttons.play = buttons.previous = buttons.next = !mAnimating;
    return buttons;
}

PictureControl CPictureAnimation::FocusAfterUpdate(PictureControl focused) const {
    if (focused == PictureControl::ShowImage)
        return focused;
    const PictureButtons buttons = Buttons();
    if (!buttons.view)
        return PictureControl::ShowImage;
    if (mAnimating)
        return PictureControl::Stop;
    return focused == PictureControl::Stop ? PictureControl::Play : focused;
}

void CPictureAnimation::Play() {
    mAnimating = true;
    mFrame = 0;
}

void CPictureAnimation::Step(int delta) {
    if (mFrames == 0)
        return;
    mFrame = ((mFrame + delta) % mFrames + mFrames) % mFrames;
}
