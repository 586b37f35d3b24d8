// The print-queue stream's archive.
#include "core/queuearchive.h"

QueueArchive::QueueArchive(IStream* stream, const QString& name) : ArchiveStream(stream), m_name(name) {}

QueueArchive::~QueueArchive() = default;
