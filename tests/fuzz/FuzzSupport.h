#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

#include <cstdint>

/** What every fuzz target shares: the framework set up once, and a check that ends the run with the
    broken promise's text. */
namespace velmarine_fuzz
{
/** Handling one input: sets up the framework once per process (message manager, a sandboxed HOME
    and TMPDIR). */
struct InputScope
{
    InputScope();
};

/** The input as the application turns received bytes into text. */
juce::String toText (const uint8_t* data, size_t size);

/** A folder of its own for one input, emptied and removed when the input has been handled. */
struct ScratchFolder
{
    ScratchFolder();
    ~ScratchFolder();

    juce::File folder;
};

[[noreturn]] void fail (const char* promise, const char* file, int line);
} // namespace velmarine_fuzz

#define VELMARINE_FUZZ_CHECK(promise) ((promise) ? (void) 0 : velmarine_fuzz::fail (#promise, __FILE__, __LINE__))
