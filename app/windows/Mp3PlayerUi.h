#pragma once
// Connects the application's MP3 player to the message loop, so that its playback notices reach the
// windows on the user-interface thread. Safe to call again.

void ConnectMp3PlayerToUi();
