#include "w7/editors/windows/MissileImages.h"

#include "app/GameData.h"
#include "w7/media/windows/W7PictureSource.h"
#include "w7/programs/GameRuleTexts.h"
#include "w7/programs/ProgramGame.h"

namespace {

// The background the missile pictures are drawn on (red 0x60, green 0x60, blue 0x80).
constexpr Colour kMissileBackground = MakeColour(0x60, 0x60, 0x80);

int ProgramGameKind(const CGameData& data) {
    return data.IsW6() ? kGameW6 : data.IsW7Gold() ? kGameW7Gold : kGameW7Dos;
}

} // namespace

wxBitmap GetMissileImageBitmap(CGameData& data, int n) {
    int picture = 0, frame = 0;
    if (!GetMissileImageFrame(ProgramGameKind(data), n, &picture, &frame))
        return wxBitmap();
    return CW7PictureSource(data).Picture(picture, frame, 1, kMissileBackground);
}
