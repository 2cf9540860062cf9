#include "plugin_ui/SkinTestSupport.h"

#include <gallery/SkinGallery.h>

using namespace velmarine_test;
using namespace velmarine_utilities;

// Every property a skin reads from a component, holding what an editor may set by mistake: each
// skin draws every widget of its page with it without undefined behaviour (the sanitizer build
// ends the run at the first) and without a framework assertion (which fails the test).
TEST (SkinProperties, EverySkinDrawsEveryWidgetWithUndefinedOrHugeValues)
{
    const auto nan = std::numeric_limits<double>::quiet_NaN();
    const auto inf = std::numeric_limits<double>::infinity();

    struct Case
    {
        const char* property;
        juce::var value;
    };

    const Case cases[] = {
        { "font", "nan" },
        { "font", "inf" },
        { "font", "1e30" },
        { "font", "DejaVu Sans; nan" },
        { "font", "DejaVu Sans; inf Bold" },
        { "inset", nan },
        { "inset", inf },
        { "inset", 1.0e9 },
        { "inset", -1.0e9 },
        { "dotRadius", inf },
        { "dotRadius", 1.0e9 },
        { "dotRadius", -1.0e9 },
        { "roundRadius", inf },
        { "roundRadius", 1.0e9 },
        { "roundRadius", -1.0e9 },
        { "center", nan },
        { "center", 1.0e9 },
        { "flat", nan },
    };

    for (const auto& skin : velmarine_gallery::getGallerySkins())
    {
        velmarine_gallery::SkinPage page (skin);

        for (const auto& c : cases)
        {
            SCOPED_TRACE ((skin.name + ": \"" + c.property + "\" " + c.value.toString()).toStdString());
            auto components = page.getWidgets();
            components.add (&page);

            for (auto* component : components)
            {
                component->getProperties().set (c.property, c.value);

                // The value text reads "font" too; a slider of two or three values has no one value.
                if (auto* slider = dynamic_cast<juce::Slider*> (component))
                    if (! slider->isTwoValue() && ! slider->isThreeValue())
                        slider->getProperties().set ("showValueText", true);
            }

            // Combo boxes and sliders lay out their text again, with the new fonts.
            page.sendLookAndFeelChange();
            renderComponent (page);

            for (auto* component : components)
                component->getProperties().remove (c.property);
        }
    }
}
