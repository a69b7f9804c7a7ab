#pragma once

#include <juce_core/juce_core.h>

// True when a slot's baseline blob yields at least one parameter value: an
// ORB1 version 1 blob whose first record is complete, or (any other blob) an
// XML state holding a "PARAM" element with an "id" at any depth.
bool baselineBlobYieldsValue (const juce::MemoryBlock& blob);
