// The scanner recogniser over Qt's key presses.
#include "views/controls/barcodeeventfilter.h"

#include "core/barcodeevents.h"
#include "core/events.h"

#include <QApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

BarcodeTimer::~BarcodeTimer() = default;

namespace {

class BarcodeQtTimer : public BarcodeTimer {
public:
    BarcodeQtTimer()
    {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            if (timeout)
                timeout();
        });
    }
    void start(int milliseconds) override { m_timer.start(milliseconds); }
    void stop() override { m_timer.stop(); }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
};

bool IsBarcodeTypeKey(int key)
{
    switch (key) {
    case Qt::Key_S: case Qt::Key_I: case Qt::Key_O: case Qt::Key_R: case Qt::Key_D: case Qt::Key_P:
    case Qt::Key_C: case Qt::Key_T: case Qt::Key_K: case Qt::Key_H: case Qt::Key_Period:
        return true;
    default:
        return false;
    }
}

template <class E>
void FireBarcodeOf(EventSource* source, const QString& payload)
{
    E event(payload);
    if (source)
        source->FireEvent(&event);
}

} // namespace

bool FireBarcodeEvent(EventSource* source, QChar letter, const QString& payload)
{
    switch (letter.toUpper().unicode()) {
    case 'S': FireBarcodeOf<BCSubjectEvent>(source, payload); return true;
    case 'I': FireBarcodeOf<BCImageEvent>(source, payload); return true;
    case 'O': FireBarcodeOf<BCOrderEvent>(source, payload); return true;
    case 'R': FireBarcodeOf<BCRetouchEvent>(source, payload); return true;
    case 'D': FireBarcodeOf<BCDetailsEvent>(source, payload); return true;
    case 'P': FireBarcodeOf<BCPoseEvent>(source, payload); return true;
    case 'C': FireBarcodeOf<BCCommandEvent>(source, payload); return true;
    case 'T': FireBarcodeOf<BCTicketEvent>(source, payload); return true;
    case 'K': FireBarcodeOf<BCKeyEvent>(source, payload); return true;
    case 'H': FireBarcodeOf<BCHeightEvent>(source, payload); return true;
    case '.': FireBarcodeOf<BCCustomerEvent>(source, payload); return true;
    default: return false;
    }
}

BarcodeEventFilter::BarcodeEventFilter(QObject* application, EventSource* owner, std::unique_ptr<BarcodeTimer> timer)
    : m_application(application), m_owner(owner), m_timer(timer ? std::move(timer) : std::make_unique<BarcodeQtTimer>())
{
    m_timer->timeout = [this] { this->timeout(); };
}

BarcodeEventFilter::~BarcodeEventFilter()
{
    m_timer->timeout = nullptr;
}

bool BarcodeEventFilter::eventFilter(QObject* watched, QEvent* event)
{
    if (!m_enabled || event->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, event);
    const auto* received = static_cast<QKeyEvent*>(event);
    const HeldKey copy = std::make_shared<QKeyEvent>(received->type(), received->key(), received->modifiers(),
                                                     received->nativeScanCode(), received->nativeVirtualKey(),
                                                     received->nativeModifiers(), received->text(),
                                                     received->isAutoRepeat(), ushort(received->count()));
    if (m_timer->isActive())
        m_timer->stop();
    if (filterKey(copy)) {
        m_timer->start(kKeyInterval);
        return true;
    }
    if (!m_keys.empty()) {
        replay();
        m_state = 0;
    }
    return QObject::eventFilter(watched, event);
}

bool BarcodeEventFilter::filterKey(const HeldKey& key)
{
    // Shift and the other modifiers: scanners press them for "%" and capitals.
    if (key->text().isEmpty()) {
        if (m_state == 0)
            return false;
        hold(key);
        return true;
    }
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
        if (m_state != 3)
            return false;
        emitBarcode(-1);
        m_state = 0;
        return true;
    }
    switch (m_state) {
    case 0:
        if (key->key() != Qt::Key_Slash)
            return false;
        hold(key);
        m_state = 1;
        return true;
    case 1:
        if (key->key() != Qt::Key_Percent)
            return false;
        hold(key);
        m_state = 2;
        return true;
    case 2:
        if (!IsBarcodeTypeKey(key->key()))
            return false;
        hold(key);
        m_state = 3;
        return true;
    default: {
        hold(key);
        const QString text = heldText();
        if (text.size() >= 3 && text.endsWith(QLatin1String("/%"))) {
            // The "/%" that stays held opens the next code.
            emitBarcode(text.size() - 2);
            m_state = 2;
        }
        return true;
    }
    }
}

QString BarcodeEventFilter::heldText() const
{
    QString text;
    for (const HeldKey& key : m_keys)
        text += key->text();
    return text;
}

std::vector<BarcodeEventFilter::HeldKey> BarcodeEventFilter::takeKeys(int limit)
{
    // Each character's key event, plus one entry for the end.
    std::vector<size_t> positions;
    for (size_t i = 0; i < m_keys.size(); ++i)
        for (int c = 0; c < m_keys[i]->text().size(); ++c)
            positions.push_back(i);
    positions.push_back(m_keys.size());
    const size_t cut = positions[size_t(std::min<int>(limit, int(positions.size()) - 1))];
    std::vector<HeldKey> taken(m_keys.begin(), m_keys.begin() + std::ptrdiff_t(cut));
    m_keys.erase(m_keys.begin(), m_keys.begin() + std::ptrdiff_t(cut));
    return taken;
}

void BarcodeEventFilter::emitBarcode(int limit)
{
    QString text = heldText();
    if (limit >= 0)
        text = text.left(limit);
    takeKeys(limit >= 0 ? limit : text.size());
    if (text.size() < 3)
        return;
    FireBarcodeEvent(m_owner, text.at(2), text.mid(3));
}

void BarcodeEventFilter::replay()
{
    m_enabled = false;
    QObject* target = QGuiApplication::focusWindow();
    if (!target)
        target = QApplication::activeWindow();
    // The held keys may be replayed into a handler that opens a dialog; they are gone first.
    const std::vector<HeldKey> keys = std::move(m_keys);
    m_keys.clear();
    if (target)
        for (const HeldKey& key : keys)
            target->event(key.get());
    m_enabled = true;
}

void BarcodeEventFilter::timeout()
{
    if (m_timer->isActive())
        m_timer->stop();
    replay();
    m_state = 0;
}
