#pragma once

#include "support/SpawnedProcess.h"
#include "support/TestEnvironment.h"

#include <services/LocalServices.h>

namespace velmarine_test
{
/** What a plain client saw of one GET. */
struct Fetched
{
    bool failed = false; // no connection, or the transfer ended with an error
    int status = 0;
    juce::int64 totalLength = -1;
    juce::StringPairArray headers;
    juce::MemoryBlock body;
    double seconds = 0;

    juce::String getBodyText() const { return body.toString(); }
};

/** GETs the URL with a juce::WebInputStream, with the extra header lines, reading to the end or
    until the time-out of no data. */
Fetched fetch (const juce::URL& url, int timeoutMs = 5000, const juce::String& extraHeaders = {});

/** POSTs an account-service request as the application sends it: the credential in the first
    field ("Authorization:") and in the bearer header, then "request" and the given fields, in
    order. Returns the body; the HTTP status goes to status when given. A test may send other
    credentials in the body and in the header. */
juce::String postAccountRequest (const velmarine_services::LocalServices& services, const juce::String& request,
    const velmarine_services::FormFields& fields, int* status = nullptr,
    const juce::String& bodyCredential = velmarine_services::AccountService::applicationCredential,
    const juce::String& headerCredential = velmarine_services::AccountService::applicationCredential);

/** The same, to the account service of the services at that base URL (a server in another process). */
juce::String postAccountRequest (const juce::String& baseURL, const juce::String& request,
    const velmarine_services::FormFields& fields, int* status = nullptr,
    const juce::String& bodyCredential = velmarine_services::AccountService::applicationCredential,
    const juce::String& headerCredential = velmarine_services::AccountService::applicationCredential);

/** What a command goes behind to run in a user and a network namespace of its own, where it may
    not bind a port below 1024 whoever runs it, as any user but root on a desktop; nothing when this
    machine does not let this user make them. */
std::optional<juce::StringArray> withoutPortRights();

/** Why a row that needs withoutPortRights() is not run here. */
constexpr const char* noUserNamespaces = "this user may not make a user namespace here";

/** A services server in a process of its own, started by the command (the server and its
    arguments, with anything in front such as "env"); its standard and error output are read
    together, up to the base URL it prints once it serves. */
struct ServerProcess
{
    explicit ServerProcess (const juce::StringArray& command)
        : process (command, true)
    {
        while (auto line = process.readLine (scaledForThisBuild (20000)))
        {
            if (line->startsWith ("http://"))
            {
                baseURL = *line;
                break;
            }

            output << *line << "\n";
        }
    }

    int getPort() const { return baseURL.fromLastOccurrenceOf (":", false, false).getIntValue(); }

    /** All it wrote, once it has been killed. */
    juce::String killAndReadOutput()
    {
        process.kill();
        return output + process.readToEnd (scaledForThisBuild (10000));
    }

    SpawnedProcess process;
    juce::String baseURL, output;
};
} // namespace velmarine_test
