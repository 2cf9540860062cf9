// The account service's answers to the sign-in, the session check and the token refresh.

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size)
{
    using namespace velmarine_utilities;
    const velmarine_fuzz::InputScope scope;
    const auto text = velmarine_fuzz::toText (data, size);
    const auto declaresADocumentType = text.containsIgnoreCase ("<!DOCTYPE");

    // An answer that declares a document type is refused before it is parsed: it grants nothing
    // and says no status, whatever else it holds.
    const auto token = AppRequests::readTokenAnswer (text);
    VELMARINE_FUZZ_CHECK (! (declaresADocumentType && token.success));

    const auto refreshed = AppRequests::readRefreshAnswer (text, "sent-token");
    VELMARINE_FUZZ_CHECK (! (declaresADocumentType && refreshed.success));

    const auto status = AppRequests::readStatusAnswer (text);
    VELMARINE_FUZZ_CHECK (! (declaresADocumentType && status.isNotEmpty()));
    return 0;
}
