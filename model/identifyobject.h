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
    // Any of its texts is given.
    bool HasData() const;
    // One display line of the given texts, each in its kind's pattern.
    QString GetDescription() const;
    // A heap copy of the same kind and texts; the caller owns it.
    virtual IdentifyObject* Clone() const = 0;
    // 22 characters naming the content, for the identified lookups; empty without data.
    QString GetDigest() const;
    // The texts in their declared order.
    const QStringList& Texts() const { return m_texts; }

protected:
    IdentifyObject(const QStringList& texts, int count);

private:
    // The kind's description pattern of each text and the digest's prefix, field names and order;
    // a kind without them has neither description nor digest.
    virtual const char* const* Patterns() const { return nullptr; }
    virtual const char* DigestPrefix() const { return nullptr; }
    virtual const char* const* FieldNames() const { return nullptr; }
    virtual const int* DigestOrder() const { return nullptr; }

    QStringList m_texts;
};

using IdentifyObjectPtr = std::shared_ptr<IdentifyObject>;

// Last name, first name, ID, folder, extra.
class IdentifySubject final : public IdentifyObject {
public:
    IdentifySubject() : IdentifyObject(QStringList(), TextCount) {}
    explicit IdentifySubject(const QStringList& texts) : IdentifyObject(texts, TextCount) {}
    IdentifySubject(const QString& last, const QString& first, const QString& id, const QString& folder,
                    const QString& extra = QString())
        : IdentifyObject(QStringList{last, first, id, folder, extra}, TextCount)
    {
    }
    IdentifySubject(const IdentifySubject&) = default;
    std::int32_t GetType() const override { return 2; }
    IdentifyObject* Clone() const override { return new IdentifySubject(*this); }
    const QString& LastName() const { return Texts()[0]; }
    const QString& FirstName() const { return Texts()[1]; }
    const QString& Identifier() const { return Texts()[2]; }
    const QString& Folder() const { return Texts()[3]; }
    const QString& Extra() const { return Texts()[4]; }
    static constexpr int TextCount = 5;

private:
    const char* const* Patterns() const override;
    const char* DigestPrefix() const override { return "identify-subject/"; }
    const char* const* FieldNames() const override;
    const int* DigestOrder() const override;
};

// Name, members, ID, folder, extra.
class IdentifyFamily final : public IdentifyObject {
public:
    IdentifyFamily() : IdentifyObject(QStringList(), TextCount) {}
    explicit IdentifyFamily(const QStringList& texts) : IdentifyObject(texts, TextCount) {}
    IdentifyFamily(const QString& name, const QString& members, const QString& id, const QString& folder,
                   const QString& extra)
        : IdentifyObject(QStringList{name, members, id, folder, extra}, TextCount)
    {
    }
    IdentifyFamily(const IdentifyFamily&) = default;
    std::int32_t GetType() const override { return 4; }
    IdentifyObject* Clone() const override { return new IdentifyFamily(*this); }
    static constexpr int TextCount = 5;

private:
    const char* const* Patterns() const override;
    const char* DigestPrefix() const override { return "identify-family/"; }
    const char* const* FieldNames() const override;
    const int* DigestOrder() const override;
};

// Name, ID, folder, extra.
class IdentifyFolder final : public IdentifyObject {
public:
    IdentifyFolder() : IdentifyObject(QStringList(), TextCount) {}
    explicit IdentifyFolder(const QStringList& texts) : IdentifyObject(texts, TextCount) {}
    IdentifyFolder(const QString& name, const QString& id, const QString& folder, const QString& extra)
        : IdentifyObject(QStringList{name, id, folder, extra}, TextCount)
    {
    }
    IdentifyFolder(const IdentifyFolder&) = default;
    std::int32_t GetType() const override { return 1; }
    IdentifyObject* Clone() const override { return new IdentifyFolder(*this); }
    static constexpr int TextCount = 4;

private:
    const char* const* Patterns() const override;
    const char* DigestPrefix() const override { return "identify-folder/"; }
    const char* const* FieldNames() const override;
    const int* DigestOrder() const override;
};

// The absence of identify data: kind 0, no texts, no description and no digest. (The order
// items' identification state of the same name is an enumerator: name the class with "class".)
class IdentifyNone final : public IdentifyObject {
public:
    IdentifyNone() : IdentifyObject(QStringList(), 0) {}
    std::int32_t GetType() const override { return 0; }
    IdentifyObject* Clone() const override { return new IdentifyNone(); }
};

// The contact texts of an online order item; not an identify object.
struct IdentifyContact {
    QString name;
    QString phone;
    QString email;
    QString notes;
    // Name, phone and email, the empty ones left out, joined with ", "; the notes are not shown.
    QString GetDescription() const;
};

// The identify object of a kind (1, 2 or 4) from its texts; an IdentifyNone for any other kind.
IdentifyObjectPtr MakeIdentifyObject(std::int32_t kind, const QStringList& texts);
// How many texts a kind stores; 0 for a kind without an object.
int IdentifyTextCount(std::int32_t kind);
