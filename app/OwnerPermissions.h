#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

/** Adds write permission for the file's owner and nobody else (the framework's setReadOnly (false)
    would give it to group and others too). False when the file is missing or its mode cannot be
    changed. */
bool makeWritableByOwner (const juce::File& file);
