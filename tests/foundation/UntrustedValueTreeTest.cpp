/*
 * Checks readUntrustedValueTree against the framework's own ValueTree format. Trees written by
 * writeToStream must read back equivalent and serialise to the same bytes. Malformed or oversized
 * data must give an invalid tree. Every truncation of a saved library must either be refused or
 * read exactly as ValueTree::readFromData reads it. Helpers build sample trees, serialise them,
 * and assemble raw byte blocks for hand-written cases.
 */
#include "support/JucePrinters.h"

#include <gtest/gtest.h>

using velmarine_utilities::maximumUntrustedNesting;
using velmarine_utilities::readUntrustedValueTree;

namespace
{
// Writes the tree in the framework's binary format, the same bytes the reader is given.
juce::MemoryBlock serialise (const juce::ValueTree& tree)
{
    juce::MemoryOutputStream out;
    tree.writeToStream (out);
    return out.getMemoryBlock();
}

juce::ValueTree readBlock (const juce::MemoryBlock& block)
{
    return readUntrustedValueTree (block.getData(), block.getSize());
}

/** A preset library with every kind of value the format holds, nested. */
juce::ValueTree makeLibrary()
{
    // 1 << 40 does not fit in 32 bits, so this property is stored as a 64-bit integer.
    juce::ValueTree library ("PRESETS", { { "version", 3 }, { "created", (juce::int64) 1 << 40 } });
    // Mixes an int, a double, text and a nested array holding a bool and a void var.
    juce::Array<juce::var> ratings { 1, 2.5, "three", juce::Array<juce::var> { true, juce::var() } };

    for (int i = 0; i < 3; ++i)
    {
        // The name carries multi-byte UTF-8, and the state is a three-byte binary block beginning
        // with a zero byte.
        juce::ValueTree preset ("PRESET",
            { { "name", juce::String::fromUTF8 ("Pad \xc3\xa9t\xc3\xa9 ") + juce::String (i) }, { "gain", 0.25 * i },
                { "locked", i % 2 == 0 }, { "ratings", ratings }, { "state", juce::MemoryBlock ("\0\1\2", 3) } });
        preset.appendChild (juce::ValueTree ("LAYER", { { "name", "inner" } }), nullptr);
        library.appendChild (preset, nullptr);
    }

    return library;
}

/** A tree of this many levels, one child each. */
juce::ValueTree makeChain (int levels)
{
    juce::ValueTree root ("L");

    // The pre-decrement counts the root as a level. With levels = 3, the loop adds two children (3
    // → 2 → 1), giving three levels; with levels = 1, the root stands alone.
    for (auto node = root; --levels > 0;)
    {
        juce::ValueTree child ("L");
        node.appendChild (child, nullptr);
        node = child;
    }

    return root;
}

// Appends the first byte of each int's storage, which holds the value on a little-endian machine;
// every value given is below 256.
juce::MemoryBlock bytes (std::initializer_list<int> values)
{
    juce::MemoryBlock block;

    for (auto value : values)
        block.append (&value, 1);

    return block;
}
} // namespace

TEST (UntrustedValueTree, SavedTreesReadBackAsTheFrameworkReadsThem)
{
    // A chain of maximumUntrustedNesting + 1 levels must still be read. The next test refuses one
    // of + 2 levels, so together they fix where the limit falls.
    for (const auto& tree : { makeLibrary(), makeChain (maximumUntrustedNesting + 1), juce::ValueTree ("E") })
    {
        const auto saved = serialise (tree);
        const auto read = readBlock (saved);
        EXPECT_TRUE (read.isEquivalentTo (tree)) << tree.toXmlString();
        // Comparing the re-serialised bytes also catches differences isEquivalentTo would accept.
        EXPECT_EQ (serialise (read), saved);
    }

    // Both a null pointer with size 0 and a lone zero byte must give an invalid tree.
    EXPECT_FALSE (readUntrustedValueTree (nullptr, 0).isValid());
    EXPECT_FALSE (readBlock (bytes ({ 0 })).isValid());
}

// Each of these makes the framework's reader reserve gigabytes, recurse without end, loop for
// thousands of millions of rounds, overflow an integer or keep text that is no UTF-8.
TEST (UntrustedValueTree, DataTheFrameworkCannotReadSafelyIsRefusedWhole)
{
    // One level deeper than the deepest chain the previous test accepts.
    const auto deepest = serialise (makeChain (maximumUntrustedNesting + 2));
    juce::MemoryBlock deepArray;
    {
        juce::var array;

        // Each round wraps the previous var in a new one-element array, starting from a void var.
        for (int i = 0; i < maximumUntrustedNesting + 1; ++i)
            array = juce::Array<juce::var> { array };

        deepArray = serialise (juce::ValueTree ("T", { { "a", array } }));
    }

    const std::pair<const char*, juce::MemoryBlock> cases[] = {
        { "two thousand million children", bytes ({ 'T', 0, 0, 4, 0xff, 0xff, 0xff, 0x7f }) },
        { "children beyond the data", bytes ({ 'T', 0, 0, 1, 3, 'C', 0, 0, 0 }) },
        { "unnamed properties past the end", bytes ({ 'T', 0, 4, 0xff, 0xff, 0xff, 0x7f, 0 }) },
        { "an unnamed property", bytes ({ 'T', 0, 1, 0, 1, 1, 2, 0 }) },
        { "binary value of two gigabytes", bytes ({ 'T', 0, 1, 'p', 0, 4, 0xff, 0xff, 0xff, 0x7f, 8, 0 }) },
        { "text longer than the data", bytes ({ 'T', 0, 1, 'p', 0, 1, 40, 5, 'a', 0, 0 }) },
        { "array of two thousand million", bytes ({ 'T', 0, 1, 'p', 0, 1, 1, 7, 4, 0xff, 0xff, 0xff, 0x7f, 0 }) },
        { "count overflowing when negated", bytes ({ 'T', 0, 0x84, 0, 0, 0, 0x80, 0 }) },
        { "count of more than four bytes", bytes ({ 'T', 0, 5, 1, 1, 1, 1, 1, 0 }) },
        { "type that is no UTF-8", bytes ({ 'T', 0xc3, 0, 0, 0 }) },
        { "name that is no UTF-8", bytes ({ 'T', 0, 1, 0xe2, 0x82, 0, 1, 2, 0 }) },
        { "text value that is no UTF-8", bytes ({ 'T', 0, 1, 'p', 0, 1, 4, 5, 'a', 0xdf, 0, 0 }) },
        { "type without its end", bytes ({ 'T', 'T' }) },
        { "trees nested too deep", deepest },
        { "arrays nested too deep", deepArray },
    };

    // Each case must give an invalid tree; the label names the failing case.
    for (const auto& [what, data] : cases)
        EXPECT_FALSE (readBlock (data).isValid()) << what;
}

TEST (UntrustedValueTree, EveryCutOfASavedTreeIsRefusedOrReadAsTheFrameworkReadsIt)
{
    const auto saved = serialise (makeLibrary());

    // Covers every strict prefix of the saved bytes, from 1 byte up to one short of the whole.
    for (size_t length = 1; length < saved.getSize(); ++length)
    {
        const auto read = readUntrustedValueTree (saved.getData(), length);

        // A refused cut needs no check. An accepted one must serialise to the same bytes as the
        // framework's own reading of that cut.
        if (read.isValid())
        {
            EXPECT_EQ (serialise (read), serialise (juce::ValueTree::readFromData (saved.getData(), length))) << length;
        }
    }
}
