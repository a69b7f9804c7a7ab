#include "presets/BoundedFileRead.h"

bool readFileBounded (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& out)
{
    out.reset();

    if (! file.existsAsFile())
        return false;

    juce::FileInputStream in (file);

    if (! in.openedOk())
        return false;

    const auto expected = in.getTotalLength();

    if (expected < 0 || expected > maxBytes)
        return false;

    out.setSize ((size_t) expected);

    if (expected > 0 && in.read (out.getData(), (int) expected) != (int) expected)
    {
        out.reset();
        return false;
    }

    // A file that was still growing while it was read is not what was sized.
    char extra = 0;
    if (in.read (&extra, 1) != 0)
    {
        out.reset();
        return false;
    }

    return true;
}
