// Who an online order item was identified as: a subject, a family or a folder, by their texts.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>

class IdentifyObject {
public:
    virtual ~IdentifyObject() = default;
    // The typed-reference kind: 2 subject, 4 family, 1 folder.
    virtual std::int32_t GetType() const = 0;
    // The texts in their stored order.
    const QStringList& Texts() const { return m_texts; }
    // One text identifying these data, for the identified lookups.
    QString GetDigest() const;
    // Any of its texts is given.
    bool HasData() const;

protected:
    IdentifyObject(const QStringList& texts, int count);

private:
    QStringList m_texts;
};

using IdentifyObjectPtr = std::shared_ptr<IdentifyObject>;

// Last name, first name, ID, folder, extra.
class IdentifySubject final : public IdentifyObject {
public:
    explicit IdentifySubject(const QStringList& texts) : IdentifyObject(texts, TextCount) {}
    IdentifySubject(const QString& last, const QString& first, const QString& id, const QString& folder,
                    const QString& extra = QString())
        : IdentifyObject(QStringList{last, first, id, folder, extra}, TextCount)
    {
    }
    std::int32_t GetType() const override { return 2; }
    const QString& LastName() const { return Texts()[0]; }
    const QString& FirstName() const { return Texts()[1]; }
    const QString& Identifier() const { return Texts()[2]; }
    const QString& Folder() const { return Texts()[3]; }
    const QString& Extra() const { return Texts()[4]; }
    static constexpr int TextCount = 5;
};

// Name, members, ID, folder, extra.
class IdentifyFamily final : public IdentifyObject {
public:
    explicit IdentifyFamily(const QStringList& texts) : IdentifyObject(texts, TextCount) {}
    std::int32_t GetType() const override { return 4; }
    static constexpr int TextCount = 5;
};

// Name, ID, folder, extra.
class IdentifyFolder final : public IdentifyObject {
public:
    explicit IdentifyFolder(const QStringList& texts) : IdentifyObject(texts, TextCount) {}
    std::int32_t GetType() const override { return 1; }
    static constexpr int TextCount = 4;
};

// The identify object of a kind (1, 2 or 4) from its texts; null for any other kind.
IdentifyObjectPtr MakeIdentifyObject(std::int32_t kind, const QStringList& texts);
// How many texts a kind stores; 0 for a kind without an object.
int IdentifyTextCount(std::int32_t kind);
