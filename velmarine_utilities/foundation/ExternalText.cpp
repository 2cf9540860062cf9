namespace velmarine_utilities
{
namespace
{
// The length of the well-formed UTF-8 sequence at bytes[0], or 0 when it is malformed.
size_t wellFormedSequenceLength (const juce::uint8* bytes, size_t available) noexcept
{
    const auto lead = bytes[0];

    if (lead < 0x80)
        return 1;

    size_t length = 0;
    juce::uint32 minimum = 0, value = 0;

    if ((lead & 0xe0) == 0xc0)
    {
        length = 2;
        minimum = 0x80;
        value = lead & 0x1fu;
    }
    else if ((lead & 0xf0) == 0xe0)
    {
        length = 3;
        minimum = 0x800;
        value = lead & 0x0fu;
    }
    else if ((lead & 0xf8) == 0xf0)
    {
        length = 4;
        minimum = 0x10000;
        value = lead & 0x07u;
    }
    else
    {
        return 0;
    }

    if (length > available)
        return 0;

    for (size_t i = 1; i < length; ++i)
    {
        if ((bytes[i] & 0xc0) != 0x80)
            return 0;

        value = (value << 6) | (bytes[i] & 0x3fu);
    }

    const auto isSurrogate = value >= 0xd800 && value <= 0xdfff;
    return value < minimum || value > 0x10ffff || isSurrogate ? 0 : length;
}

// Where the first malformed sequence starts; numBytes when there is none.
size_t findFirstMalformedSequence (const juce::uint8* bytes, size_t numBytes) noexcept
{
    size_t i = 0;

    while (i < numBytes)
    {
        const auto length = wellFormedSequenceLength (bytes + i, numBytes - i);

        if (length == 0)
            break;

        i += length;
    }

    return i;
}

juce::String validUTF8FromRawBytes (const char* raw, size_t numBytes)
{
    const auto* bytes = reinterpret_cast<const juce::uint8*> (raw);
    const auto firstMalformed = findFirstMalformedSequence (bytes, numBytes);

    // Nearly every text is well formed: it is taken as it is, without a copy made byte by byte.
    if (firstMalformed == numBytes)
        return juce::String::fromUTF8 (raw, (int) numBytes);

    std::string valid (raw, firstMalformed);
    valid.reserve (numBytes + 2);

    for (size_t i = firstMalformed; i < numBytes;)
    {
        if (const auto length = wellFormedSequenceLength (bytes + i, numBytes - i); length > 0)
        {
            valid.append (raw + i, length);
            i += length;
        }
        else
        {
            valid.append ("\xef\xbf\xbd");
            ++i;
        }
    }

    return juce::String::fromUTF8 (valid.data(), (int) valid.size());
}
} // namespace

bool isWellFormedUTF8 (const void* data, size_t numBytes)
{
    return findFirstMalformedSequence (static_cast<const juce::uint8*> (data), numBytes) == numBytes;
}

juce::String withValidUTF8 (const juce::String& text)
{
    const auto* raw = text.toRawUTF8();
    return validUTF8FromRawBytes (raw, std::strlen (raw));
}

juce::String textFromBytes (const void* data, size_t numBytes)
{
    if (data == nullptr || numBytes == 0)
        return {};

    const auto* bytes = static_cast<const juce::uint8*> (data);
    const auto isUTF16
        = numBytes >= 2 && ((bytes[0] == 0xfe && bytes[1] == 0xff) || (bytes[0] == 0xff && bytes[1] == 0xfe));

    if (isUTF16)
        return withValidUTF8 (juce::String::createStringFromData (data, (int) numBytes));

    // A UTF-8 byte order mark is no part of the text; the text ends at its first zero byte, as a
    // string of the framework's does.
    const auto* raw = static_cast<const char*> (data);

    if (numBytes >= 3 && bytes[0] == 0xef && bytes[1] == 0xbb && bytes[2] == 0xbf)
    {
        raw += 3;
        numBytes -= 3;
    }

    return validUTF8FromRawBytes (raw, strnlen (raw, numBytes));
}
} // namespace velmarine_utilities
