#pragma once

#include <juce_core/juce_core.h>

#include <functional>

// The maker's web pages that the info panel opens. The home page's address is
// a build setting (VARKO_HOME_PAGE_URL); the manuals page lies below it.
namespace WebPages
{
juce::URL homePage();
juce::URL manualsPage();

// How a page is opened. The editor holds one, so tests can record the
// address instead of starting a browser.
using Opener = std::function<void (const juce::URL&)>;

// Opens the page in the default web browser; a failed launch is ignored.
void openInDefaultBrowser (const juce::URL& page);
} // namespace WebPages
