#include "ui/TransparentCalloutLaf.h"

namespace OrvDialog
{
namespace
{
// Not a static object: a look-and-feel must not be built while the library is
// loading, before JUCE is initialised.
TransparentCalloutLaf* instance = nullptr;
} // namespace

TransparentCalloutLaf& TransparentCalloutLaf::get()
{
    JUCE_ASSERT_MESSAGE_THREAD

    if (instance == nullptr)
        instance = new TransparentCalloutLaf();

    return *instance;
}

TransparentCalloutLaf::~TransparentCalloutLaf()
{
    if (instance == this)
        instance = nullptr;
}
} // namespace OrvDialog
