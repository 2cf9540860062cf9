#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

#include <ostream>

// Readable GoogleTest failure messages for the framework's text types.
namespace juce
{
inline void PrintTo (const String& text, std::ostream* stream)
{
    *stream << '"' << text.toStdString() << '"';
}

inline void PrintTo (const StringArray& texts, std::ostream* stream)
{
    *stream << "{ ";

    for (const auto& text : texts)
        *stream << '"' << text.toStdString() << "\" ";

    *stream << '}';
}
} // namespace juce
