namespace velmarine_utilities
{
namespace SkinProperties
{
namespace
{
float readNumber (const juce::Component& c, const juce::Identifier& name, float whenAbsent)
{
    const auto* value = c.getProperties().getVarPointer (name);
    return value != nullptr ? static_cast<float> (static_cast<double> (*value)) : whenAbsent;
}

float readFinite (const juce::Component& c, const juce::Identifier& name, float whenAbsent)
{
    const auto number = readNumber (c, name, whenAbsent);
    return std::isfinite (number) ? number : whenAbsent;
}

bool readFlag (const juce::Component& c, const juce::Identifier& name)
{
    return static_cast<bool> (c.getProperties()[name]);
}
} // namespace

const juce::Identifier& pluginEditor()
{
    static const juce::Identifier name ("pluginEditor");
    return name;
}

const juce::Identifier& font()
{
    static const juce::Identifier name ("font");
    return name;
}

float getInset (const juce::Component& c)
{
    static const juce::Identifier name ("inset");
    return readFinite (c, name, 0.0f);
}

float getCenter (const juce::Component& c)
{
    static const juce::Identifier name ("center");
    const auto center = readNumber (c, name, 0.0f);
    return std::isnan (center) ? 0.0f : juce::jlimit (0.0f, 1.0f, center);
}

float getRoundRadius (const juce::Component& c)
{
    static const juce::Identifier name ("roundRadius");
    return readFinite (c, name, 0.0f);
}

bool isFlat (const juce::Component& c)
{
    static const juce::Identifier name ("flat");
    return readFlag (c, name);
}

float getDotRadius (const juce::Component& c)
{
    static const juce::Identifier name ("dotRadius");
    return std::max (0.0f, readFinite (c, name, 10.0f));
}

bool showsValueText (const juce::Component& c)
{
    static const juce::Identifier name ("showValueText");
    return readFlag (c, name);
}
} // namespace SkinProperties
} // namespace velmarine_utilities
