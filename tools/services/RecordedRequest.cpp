/*
 * Lets tests read a recorded request's headers by name, case-insensitively, and decode its raw
 * body as form fields.
 */
#include "RecordedRequest.h"

namespace velmarine_services
{
juce::String RecordedRequest::getHeader (const juce::String& name) const
{
    // The first matching header wins, so a repeated header yields its earliest value.
    for (auto& [headerName, value] : headers)
        if (headerName.equalsIgnoreCase (name))
            return value;

    return {};
}

int RecordedRequest::countHeader (const juce::String& name) const
{
    return (int) std::count_if (
        headers.begin(), headers.end(), [&] (auto& header) { return header.first.equalsIgnoreCase (name); });
}

FormFields RecordedRequest::getFormFields() const
{
    return parseForm (body);
}

FormFields RecordedRequest::parseForm (const std::string& text)
{
    FormFields fields;

    // The body's raw bytes are read as UTF-8 before splitting at "&".
    for (auto& field : juce::StringArray::fromTokens (juce::String::fromUTF8 (text.data(), (int) text.size()), "&", {}))
    {
        // Skips the empty pieces left by "&&" or a leading or trailing "&".
        if (field.isEmpty())
            continue;

        // A field without "=" gives its whole text as the name and an empty value; "a=1=2" gives
        // name "a" and value "1=2".
        fields.emplace_back (juce::URL::removeEscapeChars (field.upToFirstOccurrenceOf ("=", false, false)),
            juce::URL::removeEscapeChars (field.fromFirstOccurrenceOf ("=", false, false)));
    }

    return fields;
}
} // namespace velmarine_services
