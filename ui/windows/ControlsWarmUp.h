#pragma once
// The toolkit's one-time costs of the kinds of controls the editors are built from (the style of each
// kind of native control, worked out the first time one is made, and the fonts of their texts), paid
// ahead while a window is idle: one of each is made in a window never shown and destroyed again.

void WarmUpControls();
