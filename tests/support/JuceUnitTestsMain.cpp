#include <velmarine_utilities/velmarine_utilities.h>

// Runs the library's own unit tests (category "Velmarine"); the exit code is the number of failures.
int main()
{
    juce::ScopedJuceInitialiser_GUI juce;

    juce::UnitTestRunner runner;
    runner.setAssertOnFailure (false);
    runner.runTestsInCategory ("Velmarine");

    int failures = 0;
    for (int i = 0; i < runner.getNumResults(); ++i)
        failures += runner.getResult (i)->failures;

    std::printf ("%d passed, %d failed\n", runner.getNumResults() - failures, failures);
    return failures == 0 ? 0 : 1;
}
