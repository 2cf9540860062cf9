#include "plugin_ui/SkinTestSupport.h"

#include <gallery/SkinGallery.h>

using namespace velmarine_test;

// Each skin's gallery page as a PNG in the test artefacts, for a person to look at beside the
// skin's description.
TEST (SkinGallery, WritesOnePngPerSkin)
{
    const auto folder = getArtefactsFolder().getChildFile ("skins");
    ASSERT_TRUE (velmarine_gallery::writeSkinPngs (folder).wasOk());

    for (const auto& skin : velmarine_gallery::getGallerySkins())
    {
        const auto file = folder.getChildFile (skin.name + ".png");
        ASSERT_TRUE (file.existsAsFile()) << skin.name;

        const auto image = juce::ImageFileFormat::loadFrom (file);
        EXPECT_EQ (image.getBounds(),
            juce::Rectangle<int> (velmarine_gallery::SkinPage::pageWidth, velmarine_gallery::SkinPage::pageHeight));
    }
}

// Every skin draws every widget of its page at sizes from nothing to large without a crash, a hang
// or a framework assertion (each of which fails the test run).
TEST (SkinGallery, EverySkinDrawsEveryWidgetAtEverySize)
{
    const juce::Rectangle<int> sizes[] = { { 0, 0 }, { 1, 1 }, { 7, 7 }, { 40, 100 }, { 100, 40 }, { 400, 400 } };

    for (const auto& skin : velmarine_gallery::getGallerySkins())
    {
        velmarine_gallery::SkinPage page (skin);
        const auto widgets = page.getWidgets();
        ASSERT_FALSE (widgets.isEmpty());

        for (auto* widget : widgets)
        {
            for (const auto& size : sizes)
            {
                SCOPED_TRACE ((skin.name + ": " + widget->getName() + " at " + juce::String (size.getWidth()) + " x "
                    + juce::String (size.getHeight()))
                                  .toStdString());
                widget->setSize (size.getWidth(), size.getHeight());
                const auto image = renderComponent (*widget);
                EXPECT_EQ (image.getWidth(), std::max (1, size.getWidth()));
            }
        }
    }
}
