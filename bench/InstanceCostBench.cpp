// What one plug-in instance costs a host: heap bytes (every allocation counted
// through a replaced global allocator), resident memory over many instances,
// and the time of construction, factory preset install and manifest sync
// included. Runs in a throw-away config folder.

#include "core/VarkoAudioProcessor.h"
#include "ScratchConfigFolder.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <malloc.h>
#include <new>
#include <unistd.h>

//==============================================================================
namespace
{
std::atomic<long long> liveHeapBytes { 0 };
std::atomic<long long> allocationCount { 0 };

void* countedAllocate (std::size_t size, std::size_t alignment)
{
    void* p = alignment > alignof (std::max_align_t)
                  ? std::aligned_alloc (alignment, (size + alignment - 1) / alignment * alignment)
                  : std::malloc (size == 0 ? 1 : size);

    if (p == nullptr)
        throw std::bad_alloc();

    liveHeapBytes += (long long) malloc_usable_size (p);
    ++allocationCount;
    return p;
}

void countedFree (void* p) noexcept
{
    if (p == nullptr)
        return;

    liveHeapBytes -= (long long) malloc_usable_size (p);
    std::free (p);
}
} // namespace

void* operator new (std::size_t size) { return countedAllocate (size, 0); }
void* operator new[] (std::size_t size) { return countedAllocate (size, 0); }
void* operator new (std::size_t size, std::align_val_t a) { return countedAllocate (size, (std::size_t) a); }
void* operator new[] (std::size_t size, std::align_val_t a) { return countedAllocate (size, (std::size_t) a); }
void* operator new (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAllocate (size, 0); } catch (...) { return nullptr; }
}
void* operator new[] (std::size_t size, const std::nothrow_t&) noexcept
{
    try { return countedAllocate (size, 0); } catch (...) { return nullptr; }
}
void operator delete (void* p) noexcept { countedFree (p); }
void operator delete[] (void* p) noexcept { countedFree (p); }
void operator delete (void* p, std::size_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::size_t) noexcept { countedFree (p); }
void operator delete (void* p, std::align_val_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::align_val_t) noexcept { countedFree (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { countedFree (p); }
void operator delete[] (void* p, std::size_t, std::align_val_t) noexcept { countedFree (p); }

//==============================================================================
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int blockSize = 512;

long long residentBytes()
{
    long long pages = 0, resident = 0;
    std::ifstream ("/proc/self/statm") >> pages >> resident;
    return resident * (long long) ::sysconf (_SC_PAGESIZE);
}

double kib (long long bytes) { return (double) bytes / 1024.0; }

// Bytes in use as the C allocator sees them: what operator new takes, and
// what JUCE's heap blocks (the audio buffers) take from malloc directly.
long long mallocInUseBytes()
{
    const auto info = mallinfo2();
    return (long long) (info.uordblks + info.hblkhd);
}

juce::File presetsFolder()
{
    return juce::File (std::getenv ("XDG_CONFIG_HOME")).getChildFile ("Orvane/VARKO/Presets");
}

// Prints the first construction of the process (it installs the factory
// presets into an empty folder, then synchronises them with the manifest).
void reportFirstConstruction()
{
    const auto start = std::chrono::steady_clock::now();
    auto p = std::make_unique<VarkoAudioProcessor>();
    const auto elapsed = std::chrono::duration<double, std::milli> (std::chrono::steady_clock::now() - start);
    std::printf ("first construction (factory install + manifest sync into an empty folder): %.3f ms\n", elapsed.count());
}

void reportHeapPerInstance()
{
    const auto bytesBefore = liveHeapBytes.load();
    const auto countBefore = allocationCount.load();
    const auto mallocBefore = mallocInUseBytes();
    auto p = std::make_unique<VarkoAudioProcessor>();
    const auto constructed = liveHeapBytes.load() - bytesBefore;
    const auto constructedCount = allocationCount.load() - countBefore;

    p->setRateAndBufferSizeDetails (sampleRate, blockSize);
    p->prepareToPlay (sampleRate, blockSize);
    const auto prepared = liveHeapBytes.load() - bytesBefore;
    const auto preparedCount = allocationCount.load() - countBefore;
    const auto preparedWithMalloc = mallocInUseBytes() - mallocBefore;

    std::printf ("heap per instance, constructed: %.1f KiB in %lld allocations\n", kib (constructed), constructedCount);
    std::printf ("heap per instance, prepared (stereo, %d-sample blocks): %.1f KiB in %lld allocations "
                 "(preparation adds %.1f KiB)\n",
                 blockSize, kib (prepared), preparedCount, kib (prepared - constructed));
    std::printf ("  with JUCE's audio buffers, which take their memory from malloc directly: %.1f KiB\n",
                 kib (preparedWithMalloc));

    std::printf ("  working buffers sized for %d samples per piece, the stages' own rows for %d per stretch\n",
                 p->signalPath.getCapacity(), p->signalPath.getStretchLength());
    p.reset();
    std::printf ("heap left after deleting the instance: %lld bytes\n", liveHeapBytes.load() - bytesBefore);
}

void reportResidentGrowth (int instances)
{
    std::vector<std::unique_ptr<VarkoAudioProcessor>> plugins;
    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    const auto before = residentBytes();

    for (int i = 0; i < instances; ++i)
    {
        plugins.push_back (std::make_unique<VarkoAudioProcessor>());
        auto& p = *plugins.back();
        p.setRateAndBufferSizeDetails (sampleRate, blockSize);
        p.prepareToPlay (sampleRate, blockSize);
        audio.clear();
        p.processBlock (audio, midi); // touches what a first block touches
    }

    const auto growth = residentBytes() - before;
    std::printf ("resident memory growth over %d prepared instances: %.1f KiB, %.1f KiB per instance\n",
                 instances, kib (growth), kib (growth) / instances);
}

//==============================================================================
void constructInEmptyFolder (benchmark::State& state)
{
    for (auto _ : state)
    {
        state.PauseTiming();
        presetsFolder().deleteRecursively();
        state.ResumeTiming();

        VarkoAudioProcessor p;
        benchmark::DoNotOptimize (&p);
    }
}

void constructWithPresetsInLine (benchmark::State& state)
{
    VarkoAudioProcessor first; // leaves the folder in line

    for (auto _ : state)
    {
        VarkoAudioProcessor p;
        benchmark::DoNotOptimize (&p);
    }
}

void constructAndPrepare (benchmark::State& state)
{
    VarkoAudioProcessor first;

    for (auto _ : state)
    {
        VarkoAudioProcessor p;
        p.setRateAndBufferSizeDetails (sampleRate, blockSize);
        p.prepareToPlay (sampleRate, blockSize);
        benchmark::DoNotOptimize (&p);
    }
}

BENCHMARK (constructInEmptyFolder)->Unit (benchmark::kMicrosecond);
BENCHMARK (constructWithPresetsInLine)->Unit (benchmark::kMicrosecond);
BENCHMARK (constructAndPrepare)->Unit (benchmark::kMicrosecond);
} // namespace

int main (int argc, char** argv)
{
    const ScratchConfigFolder configFolder ("varko-instance-bench-");

    {
        juce::ScopedJuceInitialiser_GUI juce;
        reportFirstConstruction();
        reportHeapPerInstance();
        reportResidentGrowth (32);
        std::fflush (stdout);

        benchmark::Initialize (&argc, argv);
        benchmark::RunSpecifiedBenchmarks();
        benchmark::Shutdown();
    }

    return 0;
}
