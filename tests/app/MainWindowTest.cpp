#include "DownloadManagerApplication.h"

#include "MainContentComponent.h"
#include "support/TestEnvironment.h"

#include <gtest/gtest.h>

TEST (MainWindow, OpensCentredAtTheContentSizeWithinItsLimits)
{
    // Nothing answers: the window is looked at, not signed in.
    const velmarine_utilities::ScopedServiceEndpoints endpoints (
        velmarine_utilities::ServiceEndpoints::forBaseURL ("http://127.0.0.1:9"));
    MainContentComponent::getSettingsFile().deleteFile();

    DownloadManagerApplication::MainWindow window ("Velmarine Download Manager v1.5.3");
    EXPECT_TRUE (window.isVisible());
    EXPECT_TRUE (window.isUsingNativeTitleBar());
    EXPECT_EQ (window.getName(), "Velmarine Download Manager v1.5.3");

    auto* content = dynamic_cast<MainContentComponent*> (window.getContentComponent());
    ASSERT_NE (content, nullptr);
    EXPECT_EQ (content->getWidth(), 950);
    EXPECT_EQ (content->getHeight(), 680);

    const auto* limits = window.getConstrainer();
    ASSERT_NE (limits, nullptr);
    EXPECT_EQ (limits->getMinimumWidth(), 800);
    EXPECT_EQ (limits->getMinimumHeight(), 600);
    EXPECT_EQ (limits->getMaximumWidth(), 3200);
    EXPECT_EQ (limits->getMaximumHeight(), 2400);
    EXPECT_TRUE (window.isResizable());

    const auto display = juce::Desktop::getInstance().getDisplays().getPrimaryDisplay()->userArea;
    EXPECT_NEAR (window.getBounds().getCentreX(), display.getCentreX(), 1);
    EXPECT_NEAR (window.getBounds().getCentreY(), display.getCentreY(), 1);

    // A size the customer drags to is kept within the limits.
    // The limits hold for the window with its native frame, once the window manager has told its size.
    auto* peer = window.getPeer();
    ASSERT_NE (peer, nullptr);
    ASSERT_TRUE (velmarine_test::runMessageLoopUntil ([peer] { return peer->getFrameSize().getTopAndBottom() > 0; }))
        << "the window manager did not tell the window's frame";
    window.setBoundsConstrained (window.getBounds().withSize (500, 400));
    const auto frame = peer->getFrameSize();
    EXPECT_EQ (window.getWidth() + frame.getLeftAndRight(), 800);
    EXPECT_EQ (window.getHeight() + frame.getTopAndBottom(), 600);
    window.setBoundsConstrained (window.getBounds().withSize (4000, 3000));
    EXPECT_LE (window.getWidth(), 3200);
    EXPECT_LE (window.getHeight(), 2400);
}
