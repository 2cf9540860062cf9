#pragma once

namespace velmarine_utilities
{
/** Each record's `name` once, in order of first appearance. */
template <typename Record> juce::StringArray getDistinctNames (const std::vector<Record>& records)
{
    juce::StringArray names;

    for (const auto& record : records)
        names.addIfNotAlreadyThere (record.name);

    return names;
}

/** The text of each button of an array of button pointers, in order. */
template <typename ButtonArray> juce::StringArray getButtonTexts (const ButtonArray& buttons)
{
    juce::StringArray texts;

    for (const juce::Button* button : buttons)
        texts.add (button->getButtonText());

    return texts;
}
} // namespace velmarine_utilities
