#pragma once

#include <juce_core/juce_core.h>

namespace Orvane::platform
{
// Moves source over target in one step: a reader of target sees either the old
// file or the new one, never no file. (JUCE's own move deletes a target that
// appeared meanwhile before renaming, which leaves a gap when several
// processes write the same file.)
bool replaceFileAtomically (const juce::File& source, const juce::File& target);
} // namespace Orvane::platform
