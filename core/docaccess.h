// Small shared operations: the error box of an exception, the record of an order item's
// contact, and pairing photographs with the mask shots taken just before or after them.
#pragma once

#include "platform/com/variant.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <exception>

class QWidget;

// The same UTF-16 units and length: the program's wide text is QString already.
inline QString ToQString(const QString& text)
{
    return text;
}

// A modal critical-error box titled "Error" with the exception's text.
void ShowExceptionMessage(const std::exception& exception, QWidget* parent);

// The contact given with an order item's identification data.
struct OrderItemContact {
    OrderItemContact() = default;
    OrderItemContact(const QString& n, const QString& p, const QString& e, const QString& o) : name(n), phone(p), email(e), notes(o) {}
    QString name;
    QString phone;
    QString email;
    QString notes;
};

// What pairing needs of an image file: when it was taken (invalid when unknown) and how colourful
// it is (-1 when it cannot be decoded). Never throws.
struct ImageShotInfo {
    QDateTime taken;
    double colourfulness = -1.0;
};
ImageShotInfo ReadImageShotInfo(const QString& path);

struct MaskPairCandidate {
    Variant id;
    QDateTime taken;
    double colourfulness = -1.0;
};

// Images waiting to be paired, oldest first.
class MaskPairQueue {
public:
    // Appends a candidate with a copy of id and the file's shot information.
    void Add(const QString& path, const VARIANT& id);
    // The same with the shot information given (the loader's tests and callers that read it).
    void Add(const VARIANT& id, const QDateTime& taken, double colourfulness);

    struct Step {
        bool found = false;
        bool wantMore = false;
    };
    // Decides on the oldest candidates: a pair (the colourful one in image, the greyer in mask),
    // a single, or nothing yet. morePending: more files remain to be added.
    Step TakeNext(bool morePending, VARIANT* image, VARIANT* mask, VARIANT* single);

    int Count() const { return m_candidates.size(); }

private:
    QList<MaskPairCandidate> m_candidates;
};
