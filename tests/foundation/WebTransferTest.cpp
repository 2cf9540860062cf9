#include "support/SpawnedProcess.h"

#include <gtest/gtest.h>

// The downloader's and the rules' threads are stopped with limits of a few seconds, after which
// they are killed: a transfer must end at once when told to, also while a slow name server still
// looks its host up.
TEST (WebTransfer, EndsAtOnceWhileItsHostNameIsStillBeingLookedUp)
{
    velmarine_test::SpawnedProcess program ({ VELMARINE_TRANSFER_DURING_HELD_LOOKUP }, true);
    const auto output = program.readToEnd (120000);

    EXPECT_EQ (program.waitForExit (10000), 0) << output;
    EXPECT_TRUE (output.contains ("returned while the lookup was held")) << output;
}
