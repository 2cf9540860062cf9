/*
 * Runs the skin gallery either as a window or as a command-line PNG writer. With --write-pngs, the
 * next token, unquoted and resolved against the working directory, names the folder that
 * writeSkinPngs fills. The exit code reports the outcome, and the application quits before any
 * window exists. Otherwise a Window shows one SkinGallery in a scrolling viewport, and shutdown
 * destroys it.
 */
#include "SkinGallery.h"

namespace
{
/** Shows the gallery in a scrolling window, or with --write-pngs FOLDER writes one PNG per skin and
    quits with 0 on success. */
class GalleryApplication : public juce::JUCEApplication
{
public:
    const juce::String getApplicationName() override { return "Velmarine Skin Gallery"; }
    const juce::String getApplicationVersion() override { return VELMARINE_GALLERY_VERSION; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String& commandLine) override
    {
        const auto arguments = juce::StringArray::fromTokens (commandLine, true);
        const auto option = arguments.indexOf ("--write-pngs");

        if (option >= 0)
        {
            const auto folder
                = juce::File::getCurrentWorkingDirectory().getChildFile (arguments[option + 1].unquoted());
            // If --write-pngs is the last token, StringArray returns an empty string for the
            // out-of-range index, and that case fails here before anything is written.
            const auto result = arguments[option + 1].isEmpty() ? juce::Result::fail ("--write-pngs needs a folder")
                                                                : velmarine_gallery::writeSkinPngs (folder);

            if (result.failed())
                std::fprintf (stderr, "%s\n", result.getErrorMessage().toRawUTF8());

            setApplicationReturnValue (result.wasOk() ? 0 : 1);
            quit();
            return;
        }

        window = std::make_unique<Window> (getApplicationName());
    }

    void shutdown() override { window = nullptr; }

private:
    struct Window : juce::DocumentWindow
    {
        explicit Window (const juce::String& name)
            : juce::DocumentWindow (name, juce::Colours::darkgrey, allButtons)
        {
            viewport.setViewedComponent (new velmarine_gallery::SkinGallery(), true);
            // The width adds the scroll bar's thickness, so a whole page fits without horizontal
            // scrolling.
            viewport.setSize (velmarine_gallery::SkinPage::pageWidth + viewport.getScrollBarThickness(), 900);
            setUsingNativeTitleBar (true);
            // The viewport is a member of the window, so the window must not own or delete it.
            setContentNonOwned (&viewport, true);
            setResizable (true, false);
            centreWithSize (getWidth(), getHeight());
            setVisible (true);
        }

        void closeButtonPressed() override { juce::JUCEApplication::getInstance()->systemRequestedQuit(); }

        juce::Viewport viewport;
    };

    std::unique_ptr<Window> window;
};
} // namespace

START_JUCE_APPLICATION (GalleryApplication)
