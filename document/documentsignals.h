// The document as a Qt object and an event source: it repeats its back end's signals and hands
// the back end's change events to its subscribers.
#pragma once

#include "core/events.h"

#include <QObject>
#include <memory>

class CTheDocumentImpl;

class TheDocumentSignals : public QObject, public EventSource {
    Q_OBJECT

public:
    TheDocumentSignals();
    ~TheDocumentSignals() override;

    // The one way the back ends and the document's operations announce a change.
    void FireEvent(Event* event) { EventSource::FireEvent(event); }
    void FireEvent(Event& event) { EventSource::FireEvent(&event); }

    // Makes backEnd the current back end: the previous one's connections to this object are cut
    // and its reference released, then every signal the new one declares is connected to this
    // object's signal of the same signature. A signal without a counterpart, or a failing
    // connection, removes the new back end's connections again and throws CMyException. The same
    // back end again changes nothing.
    void ConnectImpl(const std::shared_ptr<CTheDocumentImpl>& backEnd);
    void InstallBackEnd(const std::shared_ptr<CTheDocumentImpl>& backEnd) { ConnectImpl(backEnd); }

    const std::shared_ptr<CTheDocumentImpl>& GetImpl() const { return m_impl; }

signals:
    void fileClosing();
    void fileClosed();
    void icmChanged();

protected:
    // Releases the back end (closing nothing) before the event source goes.
    void ReleaseImpl();

private:
    std::shared_ptr<CTheDocumentImpl> m_impl;
};
