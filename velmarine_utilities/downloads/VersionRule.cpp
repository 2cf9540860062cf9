namespace velmarine_utilities
{
juce::int64 VersionRule::getNumber (juce::StringRef version, int numParts)
{
    constexpr int bitsPerPart = 16;
    constexpr int largestPart = 0xffff;
    // The first part, in the top bits, keeps one bit free so that the number stays positive.
    constexpr int largestFirstPart = 0x7fff;

    juce::StringArray parts;
    parts.addTokens (version, ".,", {});
    parts.trim();
    parts.removeEmptyStrings();

    juce::int64 number = 0;

    for (int i = 0; i < numParts; ++i)
        number = (number << bitsPerPart)
            + juce::jlimit (0, i == 0 ? largestFirstPart : largestPart, parts[i].getIntValue());

    return number;
}
} // namespace velmarine_utilities
