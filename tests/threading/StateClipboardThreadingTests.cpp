// Two plug-in instances sharing one clipboard from two threads: one copies its
// slots while the other pastes. Finishing shows the lock order holds (the
// clipboard's lock before a processor's, released before pasting); under
// ThreadSanitizer, that no field is read while it is written.

#include "core/VarkoAudioProcessor.h"
#include "editor/StateClipboard.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

TEST (StateClipboardThreading, CopyingInOneInstanceWhileAnotherPastesFinish)
{
    VarkoAudioProcessor source;
    VarkoAudioProcessor target;
    StateClipboard clipboard;

    source.setSlotPresetPath (0, "Factory/Vox Push");
    source.setSlotPresetPath (1, "Factory/Large Kick");
    ASSERT_TRUE (clipboard.copyFromSlot (source, 0));

    std::atomic<int> pasted { 0 };
    std::thread copier ([&] {
        for (int i = 0; i < 300; ++i)
            clipboard.copyFromSlot (source, i % 2);
    });
    std::thread paster ([&] {
        for (int i = 0; i < 300; ++i)
            if (clipboard.pasteIntoSlot (target, 1))
                ++pasted;
    });

    copier.join();
    paster.join();
    EXPECT_EQ (pasted.load(), 300);

    const auto last = clipboard.getContents();
    EXPECT_EQ (last.presetKey, "Factory/Large Kick");
}
