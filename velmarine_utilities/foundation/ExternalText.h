#pragma once

namespace velmarine_utilities
{
/** Text from outside the program (a server's answer, a file, a URL) as a string that is safe to
    walk character by character.

    The framework keeps whatever bytes it is given in its UTF-8 strings, and stepping through a
    string that ends inside a multi-byte sequence reads past its end. These decode strictly and
    put U+FFFD in place of every byte that is not part of a well-formed UTF-8 sequence (overlong
    forms, surrogates and values above U+10FFFF included). A text that starts with a UTF-16 byte
    order mark is read as UTF-16, as the framework reads it. Callable from any thread. */
juce::String textFromBytes (const void* data, size_t numBytes);

/** True when every byte is part of a well-formed UTF-8 sequence (zero bytes included as such). */
bool isWellFormedUTF8 (const void* data, size_t numBytes);

/** The string with every malformed UTF-8 sequence replaced by U+FFFD; unchanged when it is
    well-formed already. */
juce::String withValidUTF8 (const juce::String& text);
} // namespace velmarine_utilities
