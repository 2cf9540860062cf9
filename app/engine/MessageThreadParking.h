#pragma once

#include <velmarine_utilities/velmarine_utilities.h>

#include <optional>
#include <unordered_map>

/** Keeps values that belong to the message thread (value trees above all) under numbers, so that
    work on another thread carries nothing but a number, and what that work posts back takes the
    values again on the message thread. Message thread only. */
template <typename Value> class MessageThreadParking
{
public:
    /** Keeps the value; returns the number that takes it back. */
    juce::uint64 park (Value value)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        values.emplace (++lastNumber, std::move (value));
        return lastNumber;
    }

    /** The value kept under the number, which is forgotten then; nothing when there is none. */
    std::optional<Value> take (juce::uint64 number)
    {
        JUCE_ASSERT_MESSAGE_THREAD
        const auto entry = values.find (number);

        if (entry == values.end())
            return std::nullopt;

        auto value = std::move (entry->second);
        values.erase (entry);
        return value;
    }

private:
    std::unordered_map<juce::uint64, Value> values;
    juce::uint64 lastNumber = 0;
};
