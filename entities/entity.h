// The entity classes of the newer code (Tessary::Job, Folder, Subject, Family, Image) over the
// document, their details, matches and pre-orders, the value conversions between COM variants
// and Qt variants, and Fields, the view of one details field list.
#pragma once

#include "model/detailsfields.h"
#include "model/detailsvalues.h"
#include "model/objectid.h"
#include "platform/com/variant.h"
#include "entities/databasemanager.h"
#include "entities/textdigestlists.h"

#include <QHash>
#include <QImage>
#include <QList>
#include <QMap>
#include <QPair>
#include <QStringList>
#include <QVariant>

#include <memory>

// VT_I2/VT_I4 int, VT_R4 float, VT_R8 and VT_DATE double (the OLE date number), VT_BSTR text,
// VT_UI2/VT_UI4 unsigned; VT_BOOL bool and VT_CY COleCurrency, so that Yes/No and Currency values
// survive a read and write; anything else null.
QVariant VariantToQVariant(const VARIANT& value);
// int and unsigned VT_I4, double VT_R8, text VT_BSTR, a date VT_DATE at midnight, a date-time
// VT_DATE, bool VT_BOOL, COleCurrency VT_CY; anything else VT_EMPTY.
Variant QVariantToVariant(const QVariant& value);
// A value for a field of a type: a double into a Date field is a VT_DATE again.
Variant QVariantToFieldVariant(const QVariant& value, int fieldType);
// The values as the document takes them, each of its field's type (text where the field is not
// defined).
CDetailsValues FieldValuesOf(const CDetailsFields& fields, const QMap<db_id_t, QVariant>& values, bool pack = true);
// Null, or a text of length 0.
bool IsEmptyValue(const QVariant& value);

class ObjectWithDetails : public ObjectWithKey {
    Q_OBJECT

public:
    explicit ObjectWithDetails(DatabaseManager* manager) : ObjectWithKey(manager) {}

    // One entry per field of the kind's list (null where the object has no value), read once.
    const QMap<db_id_t, QVariant>& details();
    QMap<db_id_t, QVariant> copyDetails() { return details(); }
    // Replaces the cache and hands the document exactly the fields of values.
    void setDetails(const QMap<db_id_t, QVariant>& values);
    // The labels text of a subject or family; null for the other kinds.
    QString labels() const;
    void setLabels(const QString& text);

protected:
    // The field list of this object's kind.
    CDetailsFields kindFields() const;

private:
    QMap<db_id_t, QVariant> m_details;
    bool m_loaded = false;
};

class ObjectWithMatches : public ObjectWithDetails {
    Q_OBJECT

public:
    using ObjectWithDetails::ObjectWithDetails;
    // Clears the image's match, then matches it to this folder, subject or family.
    bool matchImage(const QString& image);
};

class ObjectWithOrders : public ObjectWithMatches {
    Q_OBJECT

public:
    using ObjectWithMatches::ObjectWithMatches;
    QString enterPreOrder(const QString& code, const QString& customer, const QString& set);
    void enterPreOrderItems(const QString& packages, const QString& options1, const QString& options2,
                            const QString& copies, const QString& set);
    void deletePreOrder(const QString& set);
    // One pre-order item of the default set from a layout, an item, a pose and copies.
    void addPreOrderItem(const QString& layout, const QString& item, const QString& pose, const QString& copies);

protected:
    // This object as a typed reference: folder 1, subject 2, family 4, else 0.
    CTypedObjectID typedId() const;
};

namespace Tessary {

class Job : public ObjectWithDetails {
    Q_OBJECT

public:
    explicit Job(DatabaseManager* manager);
    ~Job() override;
    int type() const override { return EntityJob; }
    QString id() const override { return QString(); }
    QString displayName() const override { return QString(); }
    QString key() const override { return QString(); }

    int GetDraftSize() const;
    // Every subject's value of the field, in subject order; subjects without a value left out.
    QList<QPair<db_id_t, QVariant>> GetSubjectDetailValues(const QString& fieldName) const;
    QStringList GetTags() const;
    void SetTags(const QStringList& tags);

    // Every subject's value of the field (by id), in subject order; null values left out.
    QList<QPair<db_id_t, QVariant>> subjectValues(const db_id_t& field) const;
    // The families and folders whose name equals the text without regard to case; the answer
    // of each exact text is kept for the manager's life, or until the job is read again or
    // forgetNames().
    QList<db_id_t> familiesNamed(const QString& name);
    QList<db_id_t> foldersNamed(const QString& name);
    // Forgets the answers kept and the family-name index, giving their room back (an import's
    // families and folders phase asks half a million names of a million rows, and nothing after
    // it asks them): the next text asks the job afresh.
    void forgetNames();
    db_id_t createFamily(const QString& name, const db_id_t& folder);
    db_id_t createFolder(const QString& name);
    // A folder inside parent (empty: at the top).
    db_id_t createFolder(const QString& name, const db_id_t& parent);
    db_id_t createSubject(const db_id_t& folder);
    // A new subject with its details, in one write.
    db_id_t createSubject(const db_id_t& folder, const QMap<db_id_t, QVariant>& details);
    // A linked individual image of the file with the draft picture; empty when none was added.
    db_id_t addImage(const QString& filename, const QString& name, const QImage& image, const QString& hash);
    // A background keyed by the picture's digest, its code the name; its id.
    db_id_t addBackground(const QString& filename, const QString& name, const QImage& image, const QString& hash);
    // The individual images whose file name or title is the text.
    QList<db_id_t> findImagesByName(const QString& name) const;
    // The first of them; empty when none.
    db_id_t findImage(const QString& name) const;

private:
    // The answer of each exact text, kept for the job object's life (by the text's digest).
    TextDigestLists m_familiesNamed;
    QMap<QString, QList<db_id_t>> m_foldersNamed;
    // The families by name, made at the first new text and kept by the document's events.
    class FamilyNameIndex;
    std::unique_ptr<FamilyNameIndex> m_familyNames;
    // The index's count of readings the kept answers belong to.
    int m_refreshesSeen = 0;
    void ForgetAnswersOfAnEarlierReading();
};

class Folder : public ObjectWithOrders {
    Q_OBJECT

public:
    Folder(DatabaseManager* manager, const QString& id) : ObjectWithOrders(manager), m_id(id) {}
    int type() const override { return EntityFolder; }
    QString id() const override { return m_id; }
    QString displayName() const override;
    QString key() const override;

    QStringList GetTags() const;
    void SetTags(const QStringList& tags);

private:
    QString m_id;
};

class Subject : public ObjectWithOrders {
    Q_OBJECT

public:
    Subject(DatabaseManager* manager, const QString& id) : ObjectWithOrders(manager), m_id(id) {}
    int type() const override { return EntitySubject; }
    QString id() const override { return m_id; }
    QString displayName() const override;
    QString key() const override;

    // A membership beside the home folder; an existing one is not doubled.
    void addToFolder(const db_id_t& folder);

private:
    QString m_id;
};

class Family : public ObjectWithOrders {
    Q_OBJECT

public:
    Family(DatabaseManager* manager, const QString& id) : ObjectWithOrders(manager), m_id(id) {}
    int type() const override { return EntityFamily; }
    QString id() const override { return m_id; }
    QString displayName() const override;
    QString key() const override;

    void addMember(const db_id_t& subject);
    // For a subject made a moment ago, which belongs to no family yet: no membership check.
    void addNewMember(const db_id_t& subject);
    void addToFolder(const db_id_t& folder);

private:
    QString m_id;
};

class Image : public ObjectWithDetails {
    Q_OBJECT

public:
    Image(DatabaseManager* manager, const QString& id) : ObjectWithDetails(manager), m_id(id) {}
    int type() const override { return EntityImage; }
    QString id() const override { return m_id; }
    // The full path of the image's default kind.
    QString displayName() const override;
    QString key() const override;

    void SetBackgroundByCode(const QString& code);
    void SetPose(const QString& pose);
    void MakePrimary();

private:
    QString m_id;
};

} // namespace Tessary

// The details field list of one field set (1 job, 2 folder, 3 subject, 4 image, 5 family).
class Fields : public DatabaseUser {
    Q_OBJECT

public:
    Fields(DatabaseManager* manager, int set, const CDetailsFields& fields);

    int set() const { return m_set; }
    // The field of that name (compared upper-cased), added when missing and stored through the
    // document; a type outside 0..6 becomes Text, a role taken or 12 and above becomes none.
    db_id_t addField(const QString& name, int type, int role);
    // Gives the field the role (1..11) unless another field holds it; true when the field has it.
    bool setRole(const db_id_t& id, int role);
    db_id_t fieldIdByName(const QString& name) const;
    db_id_t fieldIdByRole(int role) const;
    // A copy of the field; for an unknown id an empty record of type 0, role 0, scope 2.
    CDetailsField field(const db_id_t& id) const;
    QList<db_id_t> fieldIds() const;
    const CDetailsFields& definitions() const { return m_fields; }
    static QString typeName(int type);

private:
    // Hands the document the whole list of this set and reads it back.
    void store(const CDetailsFields& list);

    int m_set;
    CDetailsFields m_fields;
};
