// Applying the options' colour scheme to the screen: the colour manager's palettes are
// loaded again and every open document is laid out again.
#pragma once

// Creates the colour manager when there is none yet.
void ApplyColorScheme();
