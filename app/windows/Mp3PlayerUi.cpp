#include "app/windows/Mp3PlayerUi.h"

#include "app/AppObjects.h"
#include "app/Mp3Player.h"
#include "platform/windows/WxMessageBox.h"

#include <wx/app.h>

void ConnectMp3PlayerToUi() {
    CMP3Player* player = GetMP3Player();
    if (!player || player->HasUiPoster())
        return;
    // wx queues the call from any thread and runs it in the main loop.
    player->SetAsk(vl::BoxAsk());
    player->SetUiPoster([](std::function<void()> call) {
        if (wxTheApp)
            wxTheApp->CallAfter(std::move(call));
    });
}
