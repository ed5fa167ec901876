#pragma once
// Puts the real message box under the windowless ShowMessageBox.

namespace vl {
void InstallWxMessageBox();
}
