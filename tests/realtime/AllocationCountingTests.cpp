// Counts every heap allocation made on the audio thread while the path runs.
// Global operator new/delete and the C allocator are replaced in this binary
// only, so the count includes JUCE and the standard library.

#include "support/SignalPathHarness.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

extern "C" void* __libc_malloc (size_t);
extern "C" void* __libc_calloc (size_t, size_t);
extern "C" void* __libc_realloc (void*, size_t);
extern "C" void* __libc_memalign (size_t, size_t);
extern "C" void __libc_free (void*);

namespace
{
// Only the thread that runs processBlock counts: JUCE's timer thread may
// allocate at any moment.
thread_local bool counting = false;
std::atomic<long> allocations { 0 };

void noteAllocation() noexcept
{
    if (counting)
        allocations.fetch_add (1, std::memory_order_relaxed);
}
} // namespace

extern "C" void* malloc (size_t size)
{
    noteAllocation();
    return __libc_malloc (size);
}

extern "C" void* calloc (size_t n, size_t size)
{
    noteAllocation();
    return __libc_calloc (n, size);
}

extern "C" void* realloc (void* p, size_t size)
{
    noteAllocation();
    return __libc_realloc (p, size);
}

extern "C" int posix_memalign (void** out, size_t alignment, size_t size)
{
    noteAllocation();
    *out = __libc_memalign (alignment, size);
    return *out != nullptr ? 0 : ENOMEM;
}

extern "C" void free (void* p) { __libc_free (p); }

void* operator new (size_t size)
{
    noteAllocation();

    if (auto* p = __libc_malloc (size == 0 ? 1 : size))
        return p;

    throw std::bad_alloc();
}

void* operator new[] (size_t size) { return operator new (size); }
void* operator new (size_t size, const std::nothrow_t&) noexcept
{
    noteAllocation();
    return __libc_malloc (size == 0 ? 1 : size);
}
void* operator new[] (size_t size, const std::nothrow_t& t) noexcept { return operator new (size, t); }
void operator delete (void* p) noexcept { __libc_free (p); }
void operator delete[] (void* p) noexcept { __libc_free (p); }
void operator delete (void* p, size_t) noexcept { __libc_free (p); }
void operator delete[] (void* p, size_t) noexcept { __libc_free (p); }

namespace
{
using namespace testing_support;

struct AllocationCase
{
    const char* name;
    int channels;
    int blockSize;
};

void PrintTo (const AllocationCase& c, std::ostream* os) { *os << c.name; }

class RealtimeAllocations : public testing::TestWithParam<AllocationCase> {};

TEST (RealtimeAllocations, TheCounterSeesAllocations)
{
    counting = true;
    auto* p = new int (3);
    void* m = std::malloc (16);
    counting = false;
    delete p;
    std::free (m);
    EXPECT_GE (allocations.exchange (0), 2);
}

// Every parameter moves between blocks (as host automation does) while
// thousands of blocks run, including ones longer than the prepared capacity,
// the limiter-mode crossfade, Vintage Mode toggles and the low-pass switch.
TEST_P (RealtimeAllocations, ProcessBlockNeverAllocates)
{
    const auto& c = GetParam();
    SignalPathHarness h (c.channels);
    h.processor().signalPath.holdDriftForTesting (false);
    h.prepare (48000.0, c.blockSize);

    auto audio = noise (c.channels, 70000, 0.8f, 1);
    juce::MidiBuffer midi;
    juce::Random random (99);
    auto& params = h.processor().getParameters();
    long seen = 0;

    for (int block = 0; block < 3000; ++block)
    {
        for (auto* p : params)
            if (random.nextInt (4) == 0)
                p->setValueNotifyingHost (random.nextFloat());

        h.processor().wobbleEnabled = random.nextBool();
        h.processor().voicingSpeedPercent = random.nextFloat() * 100.0f;

        const auto len = block % 500 == 499 ? 70000 : c.blockSize;
        juce::AudioBuffer<float> view (audio.getArrayOfWritePointers(), c.channels, 0, len);

        allocations = 0;
        counting = true;
        h.processor().processBlock (view, midi);
        counting = false;
        seen += allocations.exchange (0);

        if (block % 200 == 0)
            audio = noise (c.channels, 70000, 0.8f, block); // keep the signal alive
    }

    EXPECT_EQ (seen, 0);
    EXPECT_TRUE (allFinite (audio));
}

INSTANTIATE_TEST_SUITE_P (Layouts, RealtimeAllocations,
                          testing::Values (AllocationCase { "stereo512", 2, 512 }, AllocationCase { "stereo32", 2, 32 },
                                           AllocationCase { "mono256", 1, 256 }));
} // namespace
