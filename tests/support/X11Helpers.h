#pragma once

namespace testing_support
{
// Registers the atoms that JUCE only looks up (and that a window manager
// would otherwise register), so JUCE windows work on a bare X server. The
// server must run with -noreset to keep them after this connection closes.
bool internWindowManagerAtoms();

// Gives an X window the input focus at once (CurrentTime), on a connection of
// our own. The server ignores focus requests stamped earlier than its last
// focus change, which is what JUCE's own request carries on a busy machine.
bool setInputFocusNow (unsigned long window);
} // namespace testing_support
