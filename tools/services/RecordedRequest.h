#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

namespace velmarine_services
{
/** Name and value pairs in the order they were sent. */
using FormFields = std::vector<std::pair<juce::String, juce::String>>;

/** One request as it reached the local services, for tests to look at. */
struct RecordedRequest
{
    juce::String method;
    juce::String path; // decoded, without the query
    juce::String query; // as sent, without the "?"
    std::vector<std::pair<juce::String, juce::String>> headers; // in the order they were parsed
    std::string body; // the raw bytes

    /** The first value of a header (names compare without regard to case); empty when absent. */
    juce::String getHeader (const juce::String& name) const;

    /** How many times a header was sent. */
    int countHeader (const juce::String& name) const;

    /** The body read as a form ("a=1&b=2"), decoded, in the order sent. */
    FormFields getFormFields() const;

    /** Decodes a form-encoded text: fields split at "&", names and values at the first "=". */
    static FormFields parseForm (const std::string& text);
};
} // namespace velmarine_services
