// The offer and products records and their archive layouts.
#include "model/offer.h"

#include "core/archive.h"
#include "model/recordio.h"

using namespace recordio;

namespace {

// Takes one schema word and throws BadSchema unless its major is 1, so a different minor passes.
// The line is a fixed number that tells which record failed: 61 the products list, 69 a product in
// it, 117 the offer, 134 a package, 145 a product in a package.
void Expect(Archive& ar, int line)
{
    if (Major(ar.ReadSchema()) != 1)
        throw Archive::BadSchema("offer", line);
}

QString ReadText(Archive& ar)
{
    QString text;
    ar.ReadString(text);
    return text;
}

} // namespace

COfferRecord::COfferRecord(const QString& offerKey, const QString& code, const QString& description, const QString& currency)
    : OfferKey(offerKey), Code(code), Description(description), Currency(currency), m_present(true)
{
}

COfferRecord::COfferRecord(COfferRecord&& other) noexcept
{
    *this = std::move(other);
}

COfferRecord& COfferRecord::operator=(COfferRecord&& other) noexcept
{
    // Without this check a self-move would reach the clearing below and empty the record.
    if (this == &other)
        return *this;
    OfferKey = std::move(other.OfferKey);
    Code = std::move(other.Code);
    Description = std::move(other.Description);
    Currency = std::move(other.Currency);
    m_present = other.m_present;
    m_packages = std::move(other.m_packages);
    // The index holds positions in m_packages, so it and its stale flag travel with the list.
    m_indexStale = other.m_indexStale;
    m_index = std::move(other.m_index);
    // A moved-from member may still hold content, such as the target's old text; clearing leaves
    // the source an absent offer with no packages.
    other.OfferKey.clear();
    other.Code.clear();
    other.Description.clear();
    other.Currency.clear();
    other.m_present = false;
    other.m_packages.clear();
    other.m_indexStale = false;
    other.m_index.clear();
    return *this;
}

void COfferRecord::AddPackage(const COfferPackage& package)
{
    m_packages.append(package);
    m_indexStale = true;
}

// Answers from an index built at the first lookup after AddPackage, so adding many packages costs
// one rebuild. Though const, that lookup writes the index, so threads sharing a record must not
// make it together. Codes "A", "", "B", "A" give A at 0 and B at 2; an empty or unknown code gives
// -1.
int COfferRecord::FindPackageIndex(const QString& code) const
{
    if (m_indexStale) {
        m_index.clear();
        for (int i = 0; i < m_packages.size(); ++i)
            if (!m_packages[i].Code.isEmpty())
                m_index.emplace(m_packages[i].Code, i); // a repeated code keeps its first position
        m_indexStale = false;
    }
    const auto found = m_index.find(code);
    return found == m_index.end() ? -1 : found->second;
}

// Reads the ten fields with no schema word, which the caller has already taken. Package products
// use it too and carry three more values after it.
void ReadArchiveProduct(Archive& ar, CProductRecord& product)
{
    product.ProductKey = ReadText(ar);
    product.Code = ReadText(ar);
    product.Description = ReadText(ar);
    product.Type = ReadInt16(ar);
    product.UserType = ReadInt16(ar);
    product.SubType = ReadText(ar);
    product.VersionCode = ReadText(ar);
    product.Target = ReadInt16(ar);
    product.TemplateKey = ReadText(ar);
    product.Specialize = ReadText(ar);
}

void WriteArchiveProduct(Archive& ar, const CProductRecord& product)
{
    ar.WriteString(product.ProductKey);
    ar.WriteString(product.Code);
    ar.WriteString(product.Description);
    WriteInt16(ar, std::int16_t(product.Type));
    WriteInt16(ar, product.UserType);
    ar.WriteString(product.SubType);
    ar.WriteString(product.VersionCode);
    WriteInt16(ar, std::int16_t(product.Target));
    ar.WriteString(product.TemplateKey);
    ar.WriteString(product.Specialize);
}

void ReadArchiveProducts(Archive& ar, CProductList& list)
{
    // Emptied before the schema check, so a refused record leaves an empty list, and a failure at
    // a later product leaves those read before it.
    list.clear();
    Expect(ar, 61);
    const std::int32_t count = ReadListCount(ar);
    for (std::int32_t i = 0; i < count; ++i) {
        Expect(ar, 69);
        CProductRecord product;
        ReadArchiveProduct(ar, product);
        list.append(product);
    }
}

void WriteArchiveProducts(Archive& ar, const CProductList& list)
{
    ar.WriteSchema(0x0100);
    WriteInt32(ar, std::int32_t(list.size()));
    for (const CProductRecord& product : list) {
        ar.WriteSchema(0x0100);
        WriteArchiveProduct(ar, product);
    }
}

void ReadArchiveOffer(Archive& ar, COfferRecord& offer)
{
    Expect(ar, 117);
    // Cleared only after the schema word passes: a refused word leaves offer as it was, while an
    // absent offer replaces it with an empty one.
    offer = COfferRecord();
    if (ReadInt16(ar) == 0)
        return;
    const QString key = ReadText(ar);
    const QString code = ReadText(ar);
    const QString description = ReadText(ar);
    const QString currency = ReadText(ar);
    // Assigned before the packages are added, since this assignment replaces the package list as
    // well.
    offer = COfferRecord(key, code, description, currency);
    const std::int32_t packages = ReadListCount(ar);
    for (std::int32_t i = 0; i < packages; ++i) {
        Expect(ar, 134);
        COfferPackage package;
        package.PackageKey = ReadText(ar);
        package.Code = ReadText(ar);
        package.Name = ReadText(ar);
        const std::int32_t products = ReadListCount(ar);
        for (std::int32_t j = 0; j < products; ++j) {
            Expect(ar, 145);
            COfferPackageProduct product;
            ReadArchiveProduct(ar, product);
            product.PackageTarget = ReadInt16(ar);
            product.Copies = std::int16_t(ReadInt32(ar) & 0xFFFF);
            product.DigitalDPI = std::int16_t(ReadInt32(ar) & 0xFFFF);
            package.Products.append(product);
        }
        offer.AddPackage(package);
    }
}

void WriteArchiveOffer(Archive& ar, const COfferRecord& offer)
{
    ar.WriteSchema(0x0100);
    WriteInt16(ar, offer.IsPresent() ? 1 : 0);
    if (!offer.IsPresent())
        return;
    ar.WriteString(offer.OfferKey);
    ar.WriteString(offer.Code);
    ar.WriteString(offer.Description);
    ar.WriteString(offer.Currency);
    WriteInt32(ar, std::int32_t(offer.Packages().size()));
    for (const COfferPackage& package : offer.Packages()) {
        ar.WriteSchema(0x0100);
        ar.WriteString(package.PackageKey);
        ar.WriteString(package.Code);
        ar.WriteString(package.Name);
        WriteInt32(ar, std::int32_t(package.Products.size()));
        for (const COfferPackageProduct& product : package.Products) {
            ar.WriteSchema(0x0100);
            WriteArchiveProduct(ar, product);
            WriteInt16(ar, product.PackageTarget);
            // The 16-bit values extended with zero bits.
            WriteInt32(ar, std::int32_t(std::uint16_t(product.Copies)));
            // Widening a negative value directly would store -1 as 0xFFFFFFFF; through uint16_t it
            // is stored as 65535, and the reader's mask and cast turn that back into -1.
            WriteInt32(ar, std::int32_t(std::uint16_t(product.DigitalDPI)));
        }
    }
}
