#include "downloads/DownloadManagerTestSupport.h"

#include <services/LocalServices.h>

using namespace velmarine_test;

namespace
{
// Renders the panel over the window background it sits on in the application, for a person to
// look at; nothing compares the pixels.
juce::File renderToArtefact (juce::Component& component, const juce::String& fileName)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true);

    {
        juce::Graphics g (image);
        g.fillAll (component.getLookAndFeel().findColour (juce::ResizableWindow::backgroundColourId));
        component.paintEntireComponent (g, true);
    }

    auto file = getArtefactsFolder().getChildFile (fileName);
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

TEST (DownloadManagerRender, WaitOverlayAndEmptyListToPng)
{
    velmarine_services::LocalServices services;
    ASSERT_TRUE (services.isRunning());
    const velmarine_utilities::ScopedServiceEndpoints endpoints (services.getEndpoints());

    // The token check is held back long enough to render the page while it waits.
    velmarine_services::Fault slowAnswer;
    slowAnswer.delayMs = 2000;
    services.setFault (velmarine_utilities::ServiceEndpoints::accountServicePath, slowAnswer);

    PanelFixture fixture;
    fixture.panel->attemptLogin();
    ASSERT_TRUE (runMessageLoopUntil ([&] { return fixture.getLoginPage()->isOverlayShown(); }));
    EXPECT_GT (renderToArtefact (*fixture.panel, "download-manager-waiting.png").getSize(), 0);

    ASSERT_NE (fixture.showProducts (makeProductsXml ({})), nullptr);
    EXPECT_GT (renderToArtefact (*fixture.panel, "download-manager-no-products.png").getSize(), 0);
}
