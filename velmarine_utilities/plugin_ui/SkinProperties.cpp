/*
 * Reads the per-widget tuning properties from a component's property set and turns absent,
 * non-numeric or out-of-range values into defaults and limits the skins can draw with. Private
 * helpers convert a var to a float or a bool. Each public getter keeps a function-local static
 * Identifier, so its name is built once. Limits that depend on the component's current size change
 * as it resizes.
 */
namespace velmarine_utilities
{
namespace SkinProperties
{
namespace
{
float readNumber (const juce::Component& c, const juce::Identifier& name, float whenAbsent)
{
    const auto* value = c.getProperties().getVarPointer (name);
    // Only presence decides whether whenAbsent is used; a present value is converted whatever it
    // holds.
    return value != nullptr ? static_cast<float> (static_cast<double> (*value)) : whenAbsent;
}

float readFinite (const juce::Component& c, const juce::Identifier& name, float whenAbsent)
{
    const auto number = readNumber (c, name, whenAbsent);
    // NaN and infinities count as absent.
    return std::isfinite (number) ? number : whenAbsent;
}

bool readFlag (const juce::Component& c, const juce::Identifier& name)
{
    // An absent name yields a void var, which converts to false.
    return static_cast<bool> (c.getProperties()[name]);
}

float getLargerSide (const juce::Component& c)
{
    return (float) std::max (c.getWidth(), c.getHeight());
}
} // namespace

const juce::Identifier& pluginEditor()
{
    // Built on the first call; C++ makes that initialisation thread-safe.
    static const juce::Identifier name ("pluginEditor");
    return name;
}

const juce::Identifier& font()
{
    static const juce::Identifier name ("font");
    return name;
}

std::optional<juce::Font> getDescribedFont (const juce::Component& c)
{
    const auto* description = c.getProperties().getVarPointer (font());

    if (description == nullptr)
        return std::nullopt;

    // The size follows the typeface name and its semicolon, as the framework reads it.
    const auto text = description->toString();

    // Without a semicolon, indexOfChar gives -1, so the +1 makes the check read the whole text.
    if (! std::isfinite (text.substring (text.indexOfChar (';') + 1).getFloatValue()))
        return std::nullopt;

    return juce::Font::fromString (text);
}

float getInset (const juce::Component& c)
{
    static const juce::Identifier name ("inset");
    // For a 200×100 component, the inset is limited to -100…100.
    const auto limit = 0.5f * getLargerSide (c);
    return juce::jlimit (-limit, limit, readFinite (c, name, 0.0f));
}

float getCenter (const juce::Component& c)
{
    static const juce::Identifier name ("center");
    const auto center = readNumber (c, name, 0.0f);
    // Infinities pass this check and are clamped to 0 or 1 by jlimit.
    return std::isnan (center) ? 0.0f : juce::jlimit (0.0f, 1.0f, center);
}

float getRoundRadius (const juce::Component& c)
{
    static const juce::Identifier name ("roundRadius");
    // For an 80×40 component, the radius is limited to 0…20.
    return juce::jlimit (0.0f, 0.5f * (float) std::min (c.getWidth(), c.getHeight()), readFinite (c, name, 0.0f));
}

bool isFlat (const juce::Component& c)
{
    static const juce::Identifier name ("flat");
    return readFlag (c, name);
}

float getDotRadius (const juce::Component& c)
{
    static const juce::Identifier name ("dotRadius");
    constexpr auto whenAbsent = 10.0f;
    // NaN marks both the absent and the non-finite case, so both get 10; that default is not
    // limited to c's size.
    const auto radius = readFinite (c, name, std::numeric_limits<float>::quiet_NaN());
    return std::isnan (radius) ? whenAbsent : juce::jlimit (0.0f, getLargerSide (c), radius);
}

bool showsValueText (const juce::Component& c)
{
    static const juce::Identifier name ("showValueText");
    return readFlag (c, name);
}
} // namespace SkinProperties
} // namespace velmarine_utilities
