// The empty job document and the document factory.
#include "app/emptyjobdocument.h"

#include "platform/ui/messagebox.h"

namespace {
// Makes job documents through a replaceable factory, and without one falls back to an empty
// document whose state is a back end type and an open flag.
JobDocumentFactory g_factory;
} // namespace

JobDocument::~JobDocument() = default;

JobDocumentFactory SetJobDocumentFactory(JobDocumentFactory factory)
{
    // The old factory is handed back so that the caller can restore it later.
    JobDocumentFactory previous = std::move(g_factory);
    g_factory = std::move(factory);
    return previous;
}

JobDocumentPtr CreateJobDocument(int backEndType)
{
    if (g_factory)
        return g_factory(backEndType);
    return std::make_shared<CEmptyJobDocument>(backEndType);
}

bool CEmptyJobDocument::OpenDocument(const QString& path, DWORD)
{
    AfxMessageBox(QStringLiteral("Cannot open \"%1\": this program cannot read jobs yet.").arg(path),
                  MB_OK | MB_ICONEXCLAMATION);
    // m_open is left alone, so a new job that was already open stays open after the refusal.
    return false;
}

bool CEmptyJobDocument::NewDocument()
{
    m_open = true;
    return true;
}

bool CEmptyJobDocument::CloseDocument()
{
    m_open = false;
    return true;
}

QString CEmptyJobDocument::GetFileName() const
{
    if (!m_open)
        return QString();
    return m_backEndType == 1 ? QStringLiteral("New job") : QStringLiteral("<untitled>");
}
