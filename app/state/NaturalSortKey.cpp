#include "state/NaturalSortKey.h"

namespace
{
// Ordered as the natural comparison orders what it meets: the end of the text (no token), a white
// space run, any other character, then digit runs (those with a leading zero first) and letters.
constexpr char32_t spaceToken = 1;
constexpr char32_t otherCharacterBase = 0x10;
constexpr char32_t letterOrDigitBase = 0x200000;
constexpr char32_t endOfLeftAlignedRun = 0;

bool isDigit (juce::juce_wchar c)
{
    return juce::CharacterFunctions::isDigit (c);
}
} // namespace

std::u32string makeNaturalSortKey (const juce::String& text)
{
    std::u32string key;
    auto p = text.getCharPointer().findEndOfWhitespace();

    while (! p.isEmpty())
    {
        if (p.isWhitespace())
        {
            key += spaceToken;
            p = p.findEndOfWhitespace();
            continue;
        }

        if (isDigit (*p))
        {
            auto end = p;
            int length = 0;

            while (isDigit (*end))
            {
                ++end;
                ++length;
            }

            // A run with a leading zero compares digit by digit, aligned left; any other run by
            // its value, that is by its length and then digit by digit.
            if (*p == '0')
            {
                key += letterOrDigitBase + '0';

                for (; p != end; ++p)
                    key += (char32_t) *p;

                key += endOfLeftAlignedRun;
            }
            else
            {
                key += letterOrDigitBase + '1';
                key += (char32_t) length;

                for (; p != end; ++p)
                    key += (char32_t) *p;
            }

            continue;
        }

        const auto c = juce::CharacterFunctions::toUpperCase (p.getAndAdvance());
        key += (juce::CharacterFunctions::isLetterOrDigit (c) ? letterOrDigitBase : otherCharacterBase) + (char32_t) c;
    }

    return key;
}
