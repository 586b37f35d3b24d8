// StyledTextTemplate: a styled text's characters, run formats and paragraph formats as they were
// before its fields are filled in, and the digest that identifies a filled text.
#pragma once

#include "zorimage/imageinterfaces.h"
#include "zorimage/textformats.h"

#include <QString>
#include <map>

class CMD5;

struct StyledTextTemplate {
    // With the closing paragraph end.
    int length = 0;
    QString text;
    // By run start and by paragraph start.
    std::map<int, zorImage::TZorCharFormat> runs;
    std::map<int, zorImage::TZorParaFormat> paragraphs;

    // Engine failures are raised as COM errors.
    static StyledTextTemplate Take(zorImage::IStyledText* text);

    // The records in force at a position: the entry at or before it (the first one before any).
    const zorImage::TZorCharFormat& RunAt(int position) const;
    const zorImage::TZorParaFormat* ParagraphAt(int position) const;

    // Feeds the text, the paragraphs and the runs, in position order, into a digest.
    void FeedDigest(CMD5& digest) const;
};
