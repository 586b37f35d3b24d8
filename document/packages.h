// A job's price list: packages by code with name and price, loose component prices, and the
// prices of a composite and a traditional group.
#pragma once

#include "document/documenttypes.h"

#include <QString>
#include <QVector>
#include <map>

class Archive;
class QWidget;

class CPackages {
public:
    struct Package {
        QString code;
        QString name;
        COleCurrency price;
    };
    struct Loose {
        QString code;
        COleCurrency price;
    };
    // A walk over one of the two lists.
    class Position {
    public:
        bool IsValid() const { return m_valid; }
        const QString& GetCode() const { return m_code; }

    private:
        friend class CPackages;
        bool m_valid = false;
        int m_index = -1;
        QString m_code;
    };

    CPackages();
    CPackages(const CPackages& other);
    CPackages& operator=(const CPackages& other);

    void Clear();
    bool IsEmpty() const;
    void AddPackage(const QString& code, const QString& name, const COleCurrency& price);
    void AddLoosePrice(const QString& code, const COleCurrency& price);
    bool HasCode(const QString& code) const;
    QString GetName(const QString& code) const;
    COleCurrency GetPrice(const QString& code) const;
    bool HasLooseCode(const QString& code) const;
    COleCurrency GetLoosePrice(const QString& code) const;
    COleCurrency GetCompositeGroupPrice() const { return m_compositePrice; }
    void SetCompositeGroupPrice(const COleCurrency& price) { m_compositePrice = price; }
    COleCurrency GetTraditionalGroupPrice() const { return m_traditionalPrice; }
    void SetTraditionalGroupPrice(const COleCurrency& price) { m_traditionalPrice = price; }
    QString GetDescription() const { return m_description; }
    void SetDescription(const QString& description) { m_description = description; }
    Position GetFirstPackage() const { return PackageAt(0); }
    Position GetNextPackage(const Position& position) const { return PackageAt(position.m_index + 1); }
    Position GetFirstLoosePrice() const { return LooseAt(0); }
    Position GetNextLoosePrice(const Position& position) const { return LooseAt(position.m_index + 1); }
    // The default packages in the profile ("General", "Packages"); false when they do not read or write.
    bool ReadProfile();
    bool WriteProfile() const;
    // The program's default packages, read from the profile on first use.
    static CPackages& LoadDefaults();
    // Forgets the loaded defaults, so that the next LoadDefaults reads the profile as a new run does.
    static void ForgetDefaults();
    // The packages dialog on these packages; true on OK, with the edits taken.
    bool Edit(QWidget* parent);

    friend bool operator==(const CPackages& a, const CPackages& b);

private:
    Position PackageAt(int index) const;
    Position LooseAt(int index) const;

    QString m_description;
    QVector<Package> m_packages;
    std::map<QString, int, CodeLessNoCase> m_packageIndex;
    QVector<Loose> m_loose;
    std::map<QString, int, CodeLessNoCase> m_looseIndex;
    COleCurrency m_compositePrice;
    COleCurrency m_traditionalPrice;
};

Archive& ReadArchivePackages(Archive& ar, CPackages& packages);
Archive& WriteArchivePackages(Archive& ar, const CPackages& packages);
