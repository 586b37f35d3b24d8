// The identify objects of online order items.
#include "model/identifyobject.h"

#include <QCryptographicHash>

IdentifyObject::IdentifyObject(const QStringList& texts, int count) : m_texts(texts.mid(0, count))
{
    while (m_texts.size() < count)
        m_texts.append(QString());
}

QString IdentifyObject::GetDigest() const
{
    // The kind and every text, each closed by a separator, so that moved text makes another digest.
    QCryptographicHash hash(QCryptographicHash::Md5);
    hash.addData(QByteArray::number(GetType()));
    for (const QString& text : m_texts) {
        hash.addData("\x1f", 1);
        hash.addData(text.toUtf8());
    }
    return QString::fromLatin1(hash.result().toHex());
}

bool IdentifyObject::HasData() const
{
    for (const QString& text : m_texts)
        if (!text.isEmpty())
            return true;
    return false;
}

IdentifyObjectPtr MakeIdentifyObject(std::int32_t kind, const QStringList& texts)
{
    switch (kind) {
    case 1:
        return std::make_shared<IdentifyFolder>(texts);
    case 2:
        return std::make_shared<IdentifySubject>(texts);
    case 4:
        return std::make_shared<IdentifyFamily>(texts);
    default:
        return nullptr;
    }
}

int IdentifyTextCount(std::int32_t kind)
{
    switch (kind) {
    case 1:
        return IdentifyFolder::TextCount;
    case 2:
        return IdentifySubject::TextCount;
    case 4:
        return IdentifyFamily::TextCount;
    default:
        return 0;
    }
}
