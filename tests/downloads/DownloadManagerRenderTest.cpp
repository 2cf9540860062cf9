/*
 * Renders the download manager panel twice, first on its login page and then on a six-product
 * list, to PNG files in the artefacts folder; each test step checks only that the written file is
 * non-empty. The settings hold a stored email and space-separated id|version entries for
 * downloaded and ignored products. The products' versions are newer than, equal to or older than
 * those entries, and some products have no entry at all.
 */
#include "downloads/DownloadManagerTestSupport.h"

using namespace velmarine_test;

namespace
{
// Renders the panel over the window background it sits on in the application, for a person to
// look at; nothing compares the pixels.
juce::File renderToArtefact (juce::Component& component, const juce::String& fileName)
{
    // The final true clears the image, so any pixel that neither the background fill nor the panel
    // paints stays transparent.
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);

    {
        // The inner scope destroys the Graphics before the image is encoded, so all drawing is
        // finished when the PNG is written.
        juce::Graphics g (image);
        g.fillAll (component.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
        component.paintEntireComponent (g, true);
    }

    auto file = getArtefactsFolder().getChildFile (fileName);
    // FileOutputStream writes after any existing content, so the old file is removed first to keep
    // each run's PNG whole.
    file.deleteFile();
    juce::FileOutputStream out (file);
    juce::PNGImageFormat().writeImageToStream (image, out);
    return file;
}
} // namespace

TEST (DownloadManagerRender, LoginPageAndProductListToPng)
{
    PanelFixture fixture (
        R"(<SETTINGS email="customer@example.com" downloaded="reverb|1.0 delay|2.0 synth|3.1" ignored="chorus|1.5"/>)");
    // Runs the message loop for 50 ms so work the constructor queued asynchronously has happened
    // before the login page is painted.
    runMessageLoopFor (50);

    const auto loginFile = renderToArtefact (*fixture.panel, "download-manager-login.png");
    EXPECT_GT (loginFile.getSize(), 0);

    ASSERT_NE (
        fixture.showProducts (makeProductsXml ({ { "reverb", "Velmarine Reverb", "1.2" },
            { "delay", "Tape Delay", "2.0" }, { "synth", "Polar Synth", "3.0" }, { "chorus", "Chorus Ensemble", "1.5" },
            { "drums", "Drum Kit Library", "1.0" }, { "bass", "bass Sculptor", "0.9.1" } })),
        nullptr);

    const auto listFile = renderToArtefact (*fixture.panel, "download-manager-products.png");
    EXPECT_GT (listFile.getSize(), 0);
}
