#include "plugin_ui/SkinTestSupport.h"

#include "support/ScopedFileSizeLimit.h"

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

// A disk that cannot take a page whole: the gallery fails naming that file, and leaves neither a
// truncated picture nor a temporary file; the picture from before stays as it was.
TEST (SkinGallery, APageThatCannotBeWrittenWholeFailsNamingItsFile)
{
    const ScopedTemporaryFolder folder;
    const auto first = folder.getChildFile (velmarine_gallery::getGallerySkins().front().name + ".png");
    juce::MemoryOutputStream earlier;
    ASSERT_TRUE (juce::PNGImageFormat().writeImageToStream (juce::Image (juce::Image::RGB, 4, 4, true), earlier));
    ASSERT_TRUE (first.replaceWithData (earlier.getData(), earlier.getDataSize()));

    auto written = juce::Result::ok();

    {
        const ScopedFileSizeLimit fullDisk (4096);
        written = velmarine_gallery::writeSkinPngs (folder.getFolder());
    }

    ASSERT_TRUE (written.failed());
    EXPECT_TRUE (written.getErrorMessage().contains (first.getFullPathName())) << written.getErrorMessage();

    juce::MemoryBlock after;
    ASSERT_TRUE (first.loadFileAsData (after));
    EXPECT_TRUE (after == earlier.getMemoryBlock());
    EXPECT_EQ (folder.getFolder().findChildFiles (juce::File::findFilesAndDirectories, false),
        juce::Array<juce::File> { first });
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

// Slider drawing ends, and builds no path from values that are not numbers, for any interval,
// position, "center" or sweep: what a slider with an empty range or an editor with odd
// properties hands a skin.
TEST (SkinGallery, EverySkinDrawsSlidersWithDegenerateValues)
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    const auto nan = std::numeric_limits<float>::quiet_NaN();

    struct Case
    {
        const char* name;
        double interval;
        float position, start, end;
        juce::var center;
    };

    const Case cases[] = {
        { "empty range", 0.1, nan, 1.2f * pi, 2.8f * pi, {} },
        { "zero sweep", 0.0, 0.5f, 1.0f, 1.0f, 0.5 },
        { "sweep narrower than the end margins", 0.0, 0.5f, 1.0f, 1.2f, {} },
        { "angles too large for a step to move them", 0.0, 0.5f, 1.0e9f, 1.0e9f + 5.0f, 0.5 },
        { "angles that are not numbers", 0.0, 0.5f, nan, nan, {} },
        { "denormal interval", (double) std::numeric_limits<float>::denorm_min(), 0.5f, 1.2f * pi, 2.8f * pi, {} },
        { "interval whose reciprocal overflows", 1.0e-300, 0.5f, 1.2f * pi, 2.8f * pi, {} },
        { "huge center", 0.0, 0.3f, 1.2f * pi, 2.8f * pi, 1.0e7 },
        { "center that is not a number", 0.0, 0.3f, 1.2f * pi, 2.8f * pi, "nan" },
    };

    for (const auto& skin : velmarine_gallery::getGallerySkins())
    {
        const auto lookAndFeel = skin.create();
        auto& methods = dynamic_cast<juce::Slider::LookAndFeelMethods&> (*lookAndFeel);

        for (const auto& c : cases)
        {
            SCOPED_TRACE ((skin.name + ": " + c.name).toStdString());

            for (const auto style : { juce::Slider::RotaryVerticalDrag, juce::Slider::LinearHorizontal,
                     juce::Slider::LinearVertical, juce::Slider::LinearBar })
            {
                juce::Slider slider (style, juce::Slider::NoTextBox);
                slider.setLookAndFeel (lookAndFeel.get());
                slider.setRange (0.0, 1.0, c.interval);
                slider.getProperties().set ("center", c.center);
                slider.setSize (100, 100);

                juce::Image image (juce::Image::ARGB, 100, 100, true);
                juce::Graphics g (image);

                if (slider.isRotary())
                    methods.drawRotarySlider (g, 0, 0, 100, 100, c.position, c.start, c.end, slider);
                else
                    methods.drawLinearSlider (
                        g, 10, 10, 80, 80, c.position * 80.0f + 10.0f, 10.0f, 90.0f, style, slider);

                slider.setLookAndFeel (nullptr);
            }
        }
    }
}
