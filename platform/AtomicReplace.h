#pragma once

#include <juce_core/juce_core.h>

namespace Orvane::platform
{
// Moves source over target in one step: a reader of target sees either the old
// file or the new one, never no file. (JUCE's own move deletes a target that
// appeared meanwhile before renaming, which leaves a gap when several
// processes write the same file.) Source's data is flushed to storage first,
// so a power cut cannot leave the target renamed but empty.
bool replaceFileAtomically (const juce::File& source, const juce::File& target);
} // namespace Orvane::platform
