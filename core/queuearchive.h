// The archive over a print-queue stream, which keeps the name of that stream.
#pragma once

#include "core/archivestream.h"

#include <QString>

class QueueArchive : public ArchiveStream {
public:
    QueueArchive(IStream* stream, const QString& name);
    ~QueueArchive() override;

    const QString& Name() const { return m_name; }

private:
    QString m_name;
};
