// The job's offer (packages of products) and the products its orders name, with their records.
#pragma once

#include <QString>
#include <QVector>
#include <cstdint>
#include <map>

class Archive;

struct CProductRecord {
    QString ProductKey;
    QString Code;
    QString Description;
    std::int32_t Type = 0;
    std::int16_t UserType = 0;
    QString SubType;
    QString VersionCode;
    std::int32_t Target = 0;
    QString TemplateKey;
    QString Specialize;
};
using CProductList = QVector<CProductRecord>;

struct COfferPackageProduct : CProductRecord {
    std::int16_t PackageTarget = 0;
    std::int16_t Copies = 0;
    std::int16_t DigitalDPI = 0;
};

struct COfferPackage {
    QString PackageKey;
    QString Code;
    QString Name;
    QVector<COfferPackageProduct> Products;
};

struct CodeNoCaseLess {
    bool operator()(const QString& a, const QString& b) const { return QString::compare(a, b, Qt::CaseInsensitive) < 0; }
};

class COfferRecord {
public:
    COfferRecord() = default;
    // An offer that is there, without packages yet.
    COfferRecord(const QString& offerKey, const QString& code, const QString& description, const QString& currency);
    COfferRecord(const COfferRecord&) = default;
    COfferRecord& operator=(const COfferRecord&) = default;
    // Moving takes the packages and the index and leaves the source empty.
    COfferRecord(COfferRecord&& other) noexcept;
    COfferRecord& operator=(COfferRecord&& other) noexcept;

    bool IsPresent() const { return m_present; }
    void AddPackage(const COfferPackage& package);
    const QVector<COfferPackage>& Packages() const { return m_packages; }
    // The position of the package whose code equals code regardless of case, or -1.
    int FindPackageIndex(const QString& code) const;

    QString OfferKey;
    QString Code;
    QString Description;
    QString Currency;

private:
    bool m_present = false;
    QVector<COfferPackage> m_packages;
    mutable bool m_indexStale = false;
    mutable std::map<QString, int, CodeNoCaseLess> m_index;
};

void ReadArchiveProduct(Archive& ar, CProductRecord& product);
void WriteArchiveProduct(Archive& ar, const CProductRecord& product);
void ReadArchiveProducts(Archive& ar, CProductList& list);
void WriteArchiveProducts(Archive& ar, const CProductList& list);
void ReadArchiveOffer(Archive& ar, COfferRecord& offer);
void WriteArchiveOffer(Archive& ar, const COfferRecord& offer);
