/*
 * Plays a numbered sound from the open game's folder and reports a failure in a message box when
 * it comes with an error text; otherwise it stays silent.
 */
#include "w7/media/windows/GameMedia.h"

#include "app/GameData.h"
#include "platform/GamePath.h"
#include "platform/MessageBox.h"
#include "w7/media/StoreMedia.h"
#include "w7/media/W7SoundPlayback.h"

MediaGame GetGameMediaKind(const CGameData& data) {
    return GetStoreMediaGame(data);
}

void PlayGameSound(const CGameData& data, int sound) {
    std::wstring error;
    if (!PlayW7Sound(GetGameMediaKind(data), vl::WidePath(data.GetGamePath()), sound, &error) &&
        !error.empty())
        vl::ShowMessageBox(error, vl::kMbOk | vl::kMbIconInformation);
}
