#pragma once
// Puts the real message box under the windowless ShowMessageBox.

namespace vl {
void InstallWxMessageBox();
// The wx style flags of a message box style: buttons, icon and the preselected button.
long WxMessageBoxStyle(unsigned style);
} // namespace vl
