/*
 * Adds a generated account of 500 products to the default catalogue and asks an AccountService
 * directly, with no network fetch, for that account's downloadable products. It parses the answer
 * into the products tree the application builds. Every product must carry a Linux 64-bit URL and a
 * positive size. Together the products must span at least six categories, including the empty one
 * and "Plug-ins|Effects", and some names must start with "Velmarine ".
 */
#include "services/AccountService.h"

#include <gtest/gtest.h>

using velmarine_services::AccountService;
using velmarine_services::Catalogue;

TEST (GeneratedCatalogue, AnAccountOfManyProductsInEveryKindTheListTellsApart)
{
    auto catalogue = Catalogue::getDefault();
    catalogue.addGeneratedAccount (Catalogue::generatedAccountEmail, "many products", 500);

    AccountService service (catalogue, "http://127.0.0.1:1");
    const auto answer
        = service.answer ({ { "Authorization:", juce::String (" Bearer ") + AccountService::applicationCredential },
                              { "request", "getDownloadableProducts" },
                              { "token", service.issueToken (Catalogue::generatedAccountEmail) } },
            juce::String ("Bearer ") + AccountService::applicationCredential);

    const auto xml = juce::parseXML (answer.body);
    ASSERT_NE (xml, nullptr);
    const auto products = velmarine_utilities::DownloadsState::createProductsTree (*xml);
    ASSERT_EQ (products.getNumChildren(), 500);

    std::set<juce::String> categories;
    int prefixed = 0;

    for (const auto& product : products)
    {
        categories.insert (product["category"].toString());
        prefixed += product["name"].toString().startsWith ("Velmarine ") ? 1 : 0;
        EXPECT_TRUE (product["linuxURL64"].toString().isNotEmpty());
        EXPECT_GT (velmarine_utilities::DownloadsState::getSizeInBytes (product), 0);
    }

    EXPECT_GE (categories.size(), 6u);
    // The set counts each category once, so these checks only require that the empty and the
    // nested category each occur.
    EXPECT_EQ (categories.count (""), 1u);
    EXPECT_EQ (categories.count ("Plug-ins|Effects"), 1u);
    EXPECT_GT (prefixed, 0);
}
