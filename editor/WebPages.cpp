/*
 * Derives the manuals address from the home page's, so one build setting moves both, and hands
 * pages to the browser.
 */
#include "editor/WebPages.h"

#ifndef VARKO_HOME_PAGE_URL
 #error "VARKO_HOME_PAGE_URL is set by the build"
#endif

namespace WebPages
{
juce::URL homePage()
{
    return juce::URL (VARKO_HOME_PAGE_URL);
}

juce::URL manualsPage()
{
    return homePage().getChildURL ("manuals");
}

void openInDefaultBrowser (const juce::URL& page)
{
    page.launchInDefaultBrowser();
}
} // namespace WebPages
