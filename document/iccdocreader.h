// iccDocReader: lets the ICC reader read a profile stored in the job, fetched whole on first read.
#pragma once

#include "core/iccread.h"

#include <QByteArray>

class CTheDocument;

class iccDocReader : public Zor::iccReader {
public:
    iccDocReader(const CTheDocument* document, int imageType) : m_document(document), m_imageType(imageType) {}
    // -1 when the document has no stored profile, -2 past its end; a null buffer gets this
    // reader's own bytes (valid while it lives).
    Zor::iccErr operator()(std::uint32_t offset, const std::uint8_t*& buffer, std::uint32_t length) override;

private:
    const CTheDocument* m_document;
    int m_imageType;
    QByteArray m_bytes;
};
