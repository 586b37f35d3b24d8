// BarcodeEventFilter: tells the fast key bursts of a barcode scanner (a keyboard device) apart
// from typing. A code is "/%", a type letter, the payload and Return or the next code's "/%",
// with less than 150 ms between key presses; each code becomes a BCEvent of its letter, fired
// through the owner's event source. Keys that turn out not to belong to a code are given back
// to the focus window in the order they came.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <vector>

class EventSource;
class QKeyEvent;
class QTimer;

// The time source of the 150 ms limit: single shot; timeout runs when the interval passes
// without a stop. The default runs on a QTimer; tests drive a clock of their own.
class BarcodeTimer {
public:
    virtual ~BarcodeTimer();
    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    std::function<void()> timeout;
};

class BarcodeEventFilter : public QObject {
    Q_OBJECT
public:
    static constexpr int kKeyInterval = 150;

    // owner: the event source the codes are fired through. timer: null for a QTimer.
    BarcodeEventFilter(QObject* application, EventSource* owner, std::unique_ptr<BarcodeTimer> timer = nullptr);
    ~BarcodeEventFilter() override;

    bool eventFilter(QObject* watched, QEvent* event) override;
    int State() const { return m_state; }
    int HeldCount() const { return int(m_keys.size()); }

public slots:
    void timeout();

private:
    using HeldKey = std::shared_ptr<QKeyEvent>;

    bool filterKey(const HeldKey& key);
    QString heldText() const;
    // limit: the number of held characters that make the code, -1 for all of them.
    void emitBarcode(int limit);
    std::vector<HeldKey> takeKeys(int limit);
    void replay();
    void hold(const HeldKey& key) { m_keys.push_back(key); }

    QObject* m_application;
    EventSource* m_owner;
    std::unique_ptr<BarcodeTimer> m_timer;
    std::vector<HeldKey> m_keys;
    bool m_enabled = true;
    int m_state = 0;
};

// The event of a type letter ("S", "I", ... "."), fired with the payload; false for a letter
// outside the table (nothing is fired).
bool FireBarcodeEvent(EventSource* source, QChar letter, const QString& payload);
