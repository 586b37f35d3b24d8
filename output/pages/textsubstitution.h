// Text field substitution: a design's styled text rebuilt from its template for the object being
// printed, keeping the template's fonts, colours and paragraph formats, and given a new id from a
// digest of the result. Field names are only ever asked of the info source.
#pragma once

#include "output/pages/styledtexttemplate.h"

class CInfoSource;

// Clears the element and writes its text again from its own template.
void FillStyledText(zorImage::IStyledText* element, CInfoSource* source);
// Writes the template into the (cleared) element for the source.
void SubstituteTextImage(StyledTextTemplate& templ, zorImage::IStyledText* element, CInfoSource* source);
