// Relaying the current back end's signals through the document.
#include "document/documentsignals.h"

#include "core/myexception.h"
#include "document/documentimpl.h"

#include <QMetaMethod>
#include <QMetaObject>

TheDocumentSignals::TheDocumentSignals() = default;

TheDocumentSignals::~TheDocumentSignals()
{
    ReleaseImpl();
}

void TheDocumentSignals::ReleaseImpl()
{
    if (m_impl) {
        QObject::disconnect(m_impl.get(), nullptr, this, nullptr);
        m_impl.reset();
    }
}

void TheDocumentSignals::ConnectImpl(const std::shared_ptr<CTheDocumentImpl>& backEnd)
{
    if (backEnd == m_impl)
        return;
    ReleaseImpl();
    if (!backEnd)
        return;

    // The signals a back end declares start with the storage interface's own: a back end class
    // with its own meta-object would otherwise hide them behind its method offset.
    const QMetaObject* source = backEnd->metaObject();
    const QMetaObject* target = metaObject();
    try {
        for (int i = CTheDocumentImpl::staticMetaObject.methodOffset(); i < source->methodCount(); ++i) {
            QMetaMethod signal = source->method(i);
            if (signal.methodType() != QMetaMethod::Signal)
                continue;
            int index = target->indexOfSignal(signal.methodSignature().constData());
            if (index < 0)
                throw CMyException(E_FAIL, QStringLiteral("The document has no signal %1").arg(QString::fromLatin1(signal.methodSignature())));
            if (!QObject::connect(backEnd.get(), signal, this, target->method(index)))
                throw CMyException(E_FAIL, QStringLiteral("Cannot connect the signal %1").arg(QString::fromLatin1(signal.methodSignature())));
        }
    } catch (...) {
        QObject::disconnect(backEnd.get(), nullptr, this, nullptr);
        throw;
    }
    m_impl = backEnd;
}
