#pragma once

namespace testing_support
{

// Gives an X window the input focus at once (CurrentTime), on a connection of
// our own. The server ignores focus requests stamped earlier than its last
// focus change, which is what JUCE's own request carries on a busy machine.
bool setInputFocusNow (unsigned long window);
} // namespace testing_support
