#include "GeneratedContent.h"

namespace velmarine_services
{
namespace
{
// FNV-1a: a stable seed per name, the same on every machine and run.
uint64_t seedFor (const juce::String& fileName)
{
    uint64_t hash = 14695981039346656037ull;

    for (auto* p = fileName.toRawUTF8(); *p != 0; ++p)
        hash = (hash ^ (uint8_t) *p) * 1099511628211ull;

    return hash;
}

// splitmix64: one well-mixed 64-bit word per 8 bytes of the file, cheap enough to serve
// gigabytes per second.
uint64_t wordAt (uint64_t seed, uint64_t index)
{
    auto z = seed + (index + 1) * 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}
} // namespace

void GeneratedContent::fill (const juce::String& fileName, juce::int64 offset, void* dest, size_t numBytes)
{
    jassert (offset >= 0);

    const auto seed = seedFor (fileName);
    auto* out = static_cast<uint8_t*> (dest);
    auto position = (uint64_t) offset;
    const auto end = position + numBytes;

    while (position < end)
    {
        const auto word = wordAt (seed, position / 8);

        if (position % 8 == 0 && end - position >= 8)
        {
            std::memcpy (out, &word, 8);
            out += 8;
            position += 8;
            continue;
        }

        *out++ = (uint8_t) (word >> (8 * (position % 8)));
        ++position;
    }
}

juce::MemoryBlock GeneratedContent::get (const juce::String& fileName, juce::int64 offset, size_t numBytes)
{
    juce::MemoryBlock block (numBytes);
    fill (fileName, offset, block.getData(), numBytes);
    return block;
}
} // namespace velmarine_services
