/*
 * Joins the toolkit sections and then the dialog sections into one list, moving each entry out of
 * its maker's result.
 */
#include "gallery/GalleryCatalogue.h"

#include "gallery/DialogSections.h"
#include "gallery/ToolkitSections.h"

namespace gallery
{
SectionList allGallerySections()
{
    SectionList sections;

    for (auto* maker : { makeToolkitSections, makeDialogSections })
        for (auto& section : maker())
            sections.push_back (std::move (section));

    return sections;
}
} // namespace gallery
