// The starter set: its designs and price list, written with the design and price list writers.
#include "design/startertemplates.h"

#include "core/archivememory.h"
#include "core/caughtexception.h"
#include "design/designengine.h"
#include "design/designfile.h"
#include "design/designlayoutcombofile.h"
#include "design/designtemplate.h"
#include "imagelib/imagelibinterfaces.h"
#include "zorimage/holderimage.h"
#include "zorimage/records.h"
#include "zorimage/textformats.h"
#include "document/packages.h"
#include "model/offer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <map>

using namespace zorImage;

const char* const kStarterPriceListFile = "Starter price list.pkl";

namespace {

constexpr double kMargin = 0.25;

DesignSize InchesSize(double width, double height) { return DesignSize{Inches, width, height, 0}; }

// Picture holes in a grid inside the page's margin.
void AddHoles(IImage* composition, const StarterDesign& design)
{
    const double cellWidth = (design.size.width - 2 * kMargin) / design.columns;
    const double cellHeight = (design.size.height - 2 * kMargin) / design.rows;
    const double gap = design.columns * design.rows > 1 ? 0.1 : 0;
    for (int row = 0; row < design.rows; ++row) {
        for (int column = 0; column < design.columns; ++column) {
            ComPtr<IImage> hole = designengine::Create<IImage>(CLSID_HolderImage, "startertemplates", __LINE__);
            const TZorFrame frame{Inches, kMargin + cellWidth * (column + 0.5), kMargin + cellHeight * (row + 0.5),
                                  cellWidth - gap, cellHeight - gap, 0};
            AddStarterElement(composition, hole.Get(), frame);
        }
    }
}

void AddText(IImage* composition, const StarterDesign& design)
{
    ComPtr<IStyledText> styled = designengine::Create<IStyledText>(CLSID_TextImage, "startertemplates", __LINE__);
    THROW_IF_FAILED(styled->InsertText(reinterpret_cast<const OLECHAR*>(design.text.utf16()), LONG(design.text.size())));
    ComPtr<IImage> element;
    THROW_IF_FAILED(styled->QueryInterface(IID_IImage, reinterpret_cast<void**>(element.ReleaseAndGetAddressOf())));
    const double height = std::min(design.size.height - 2 * kMargin, 0.75);
    const TZorFrame frame{Inches, design.size.width / 2, kMargin + height / 2, design.size.width - 2 * kMargin, height, 0};
    AddStarterElement(composition, element.Get(), frame);
}

// A class composite: the folder's name over the area its pupils' blocks are laid out in.
void AddCompositeArea(IImage* composition, const StarterDesign& design)
{
    const double title = 0.75;
    const double top = kMargin + title + 0.1;
    const double height = design.size.height - top - kMargin;
    ComPtr<IImage> area = designengine::Create<IImage>(imagelib::CLSID_CompositeBlocksAreaImage, "startertemplates", __LINE__);
    AddStarterElement(composition, area.Get(),
                      TZorFrame{Inches, design.size.width / 2, top + height / 2, design.size.width - 2 * kMargin, height, 0});
}

// One pupil's block of a class composite: the portrait with the name under it, edge to edge.
void AddBlock(IImage* composition, const StarterDesign& design)
{
    const double w = design.size.width, h = design.size.height;
    const double name = h * 0.18;
    ComPtr<IImage> hole = designengine::Create<IImage>(CLSID_HolderImage, "startertemplates", __LINE__);
    AddStarterElement(composition, hole.Get(), TZorFrame{Inches, w / 2, (h - name) / 2, w * 0.94, (h - name) * 0.96, 0});
    // The name in one size for every pupil, narrower than the block so neighbours' names keep
    // apart; a long name breaks onto a second line rather than shrinking alone.
    ComPtr<IStyledText> styled = designengine::Create<IStyledText>(CLSID_TextImage, "startertemplates", __LINE__);
    THROW_IF_FAILED(styled->InsertText(reinterpret_cast<const OLECHAR*>(design.text.utf16()), LONG(design.text.size())));
    ComPtr<ITextImage4> text;
    THROW_IF_FAILED(styled->QueryInterface(IID_ITextImage4, reinterpret_cast<void**>(text.ReleaseAndGetAddressOf())));
    THROW_IF_FAILED(text->put_FitToFrame(VARIANT_FALSE));
    THROW_IF_FAILED(text->PutSizeUnits(2, 0.42));
    THROW_IF_FAILED(text->PutWrap(1));
    TZorParaFormat centred;
    centred.mask = PFM_ALIGNMENT;
    centred.alignment = AlignCentre;
    THROW_IF_FAILED(text->SetParaFormat(0, LONG(design.text.size()), &centred));
    ComPtr<IImage> element;
    THROW_IF_FAILED(styled->QueryInterface(IID_IImage, reinterpret_cast<void**>(element.ReleaseAndGetAddressOf())));
    AddStarterElement(composition, element.Get(), TZorFrame{Inches, w / 2, h - name / 2, w * 0.88, name, 0});
}

void WriteDesign(const QString& path, const StarterDesign& design)
{
    WriteStarterDesign(path, design, [&design](IImage* composition) {
        if (design.kind == DesignKindCompositeBlock) {
            AddBlock(composition, design);
            return;
        }
        if (!design.text.isEmpty())
            AddText(composition, design);
        if (design.kind == DesignKindCompositePage)
            AddCompositeArea(composition, design);
        if (design.columns > 0 && design.rows > 0)
            AddHoles(composition, design);
    });
}

// A package as a layout combo of the starter pack layouts beside it, keyed by the package's code.
void WritePackage(const QString& folder, const QString& path, const StarterPackage& package)
{
    DesignLayoutComboFile combo;
    combo.NewLayoutComboFile(path);
    combo.SetDescription(StarterPriceList().GetName(package.code));
    combo.SetKey(package.code);
    for (const auto& part : package.layouts) {
        const auto design = std::find_if(StarterDesigns().begin(), StarterDesigns().end(),
                                         [&](const StarterDesign& d) { return d.name == part.first; });
        if (design == StarterDesigns().end())
            THROW_MYEXCEPTION(E_UNEXPECTED);
        combo.InsertLayout(-1, QFileInfo(StarterDesignPath(folder, *design)).fileName(), part.second);
    }
    combo.WriteLayoutComboFile();
}

} // namespace

void WriteStarterDesign(const QString& path, const StarterDesign& design, const std::function<void(IImage* composition)>& content)
{
    std::shared_ptr<CDesignTemplate> t = NewTemplate(design.kind, false);
    if (!t)
        THROW_MYEXCEPTION(E_UNEXPECTED);
    t->Description = design.description;
    t->Key = design.key;
    t->SetSize(design.size);
    ComPtr<IImage> composition = t->GetDefaultImage(true);
    const TZorFrameSize frame = design.size.ToFrameSize();
    THROW_IF_FAILED(composition->put_Frame(&frame));
    content(composition.Get());
    if (!t->SaveAsSource(DesignSource::File(path)))
        throw CMyException(E_FAIL, QStringLiteral("%1 cannot be written.").arg(path));
}

void AddStarterElement(IImage* composition, IImage* element, const TZorFrame& frame)
{
    VARIANT key;
    VariantInit(&key);
    const TZorPlacement placement{};
    ComPtr<ICompositeImage> composite;
    THROW_IF_FAILED(composition->QueryInterface(IID_ICompositeImage, reinterpret_cast<void**>(composite.ReleaseAndGetAddressOf())));
    THROW_IF_FAILED(composite->Add(key, 0, &frame, &placement, element));
}

const std::vector<StarterDesign>& StarterDesigns()
{
    static const std::vector<StarterDesign> designs = {
        {QStringLiteral("8x10"), DesignKindPackLayout, QStringLiteral("8x10 portrait"), QStringLiteral("810"), InchesSize(8, 10), 1, 1, {}},
        {QStringLiteral("5x7"), DesignKindPackLayout, QStringLiteral("5x7 portrait"), QStringLiteral("57"), InchesSize(5, 7), 1, 1, {}},
        {QStringLiteral("4x6"), DesignKindPackLayout, QStringLiteral("4x6 portrait"), QStringLiteral("46"), InchesSize(4, 6), 1, 1, {}},
        {QStringLiteral("Wallets"), DesignKindPackLayout, QStringLiteral("Wallets, 9 on an 8x10 sheet"), QStringLiteral("WAL"),
         InchesSize(8, 10), 3, 3, {}},
        {QStringLiteral("Class composite"), DesignKindCompositePage, QStringLiteral("Class composite 10x8"), QStringLiteral("CC"),
         InchesSize(10, 8), 0, 0, QStringLiteral("@folder")},
        {QStringLiteral("Class composite block"), DesignKindCompositeBlock, QStringLiteral("Class composite block"), QString(),
         InchesSize(1.2, 1.6), 0, 0, QStringLiteral("@name")},
        {QStringLiteral("Order header"), DesignKindOrderHeader, QStringLiteral("Order header"), QString(), InchesSize(8, 10), 0, 0,
         QStringLiteral("Order @key for @customer:name")},
        {QStringLiteral("Item strip"), DesignKindOrderItemStrip, QStringLiteral("Item strip"), QString(), InchesSize(4, 1), 0, 0,
         QStringLiteral("@packagecode x@copies")},
    };
    return designs;
}

const std::vector<StarterPackage>& StarterPackages()
{
    // The contents the price list's names say, by the starter pack layouts' names.
    static const std::vector<StarterPackage> packages = {
        {QStringLiteral("Package A"), QStringLiteral("A"),
         {{QStringLiteral("8x10"), 1}, {QStringLiteral("5x7"), 2}, {QStringLiteral("Wallets"), 1}}},
        {QStringLiteral("Package B"), QStringLiteral("B"), {{QStringLiteral("5x7"), 2}, {QStringLiteral("4x6"), 4}}},
        {QStringLiteral("Package C"), QStringLiteral("C"), {{QStringLiteral("8x10"), 1}}},
    };
    return packages;
}

CPackages StarterPriceList()
{
    CPackages packages;
    packages.SetDescription(QStringLiteral("Starter price list"));
    // Prices are kept in ten-thousandths of the currency unit.
    const auto price = [](int cents) { return COleCurrency(LONGLONG(cents) * 100); };
    packages.AddPackage(QStringLiteral("A"), QStringLiteral("1 8x10, 2 5x7, 9 wallets"), price(3900));
    packages.AddPackage(QStringLiteral("B"), QStringLiteral("2 5x7, 4 4x6"), price(2900));
    packages.AddPackage(QStringLiteral("C"), QStringLiteral("1 8x10"), price(1900));
    packages.AddLoosePrice(QStringLiteral("810"), price(1500));
    packages.AddLoosePrice(QStringLiteral("57"), price(900));
    packages.AddLoosePrice(QStringLiteral("46"), price(600));
    packages.AddLoosePrice(QStringLiteral("WAL"), price(1200));
    packages.SetCompositeGroupPrice(price(1200));
    return packages;
}

COfferRecord StarterOffer()
{
    COfferRecord offer(QStringLiteral("STARTER"), QStringLiteral("STARTER"), QStringLiteral("Starter offer"), QString());
    // A portrait pack product of each starter pack layout, the layout's key as its code.
    std::map<QString, COfferPackageProduct> products;
    for (const StarterDesign& design : StarterDesigns()) {
        if (design.kind != DesignKindPackLayout)
            continue;
        COfferPackageProduct product;
        product.ProductKey = QStringLiteral("STARTER-") + design.key;
        product.Code = design.key;
        product.Description = design.description;
        product.Type = 1;
        product.TemplateKey = design.key;
        products.emplace(design.name, product);
    }
    const CPackages prices = StarterPriceList();
    const auto add = [&](const QString& code, const QString& name, const std::vector<std::pair<QString, int>>& contents) {
        COfferPackage entry;
        entry.PackageKey = QStringLiteral("STARTER-") + code;
        entry.Code = code;
        entry.Name = name;
        for (const auto& part : contents) {
            COfferPackageProduct product = products.at(part.first);
            product.Copies = std::int16_t(part.second);
            entry.Products.append(product);
        }
        offer.AddPackage(entry);
    };
    // The packages are made of the layouts their combos name, so both kinds of job print the same.
    for (const StarterPackage& package : StarterPackages())
        add(package.code, prices.GetName(package.code), package.layouts);
    // A layout with a loose price is sold alone too, by its own code.
    for (const StarterDesign& design : StarterDesigns())
        if (design.kind == DesignKindPackLayout && prices.HasLooseCode(design.key))
            add(design.key, design.description, {{design.name, 1}});
    return offer;
}

QString StarterPackagePath(const QString& folder, const StarterPackage& package)
{
    return QDir(folder).filePath(package.name + QLatin1Char('.') + QLatin1String(kLayoutComboExtension));
}

QString StarterDesignPath(const QString& folder, const StarterDesign& design)
{
    // Kinds without an extension of their own (composite pages) are named by the file's name alone.
    const QString extension = DesignFileExtension(design.kind);
    return QDir(folder).filePath(extension.isEmpty() ? design.name : design.name + QLatin1Char('.') + extension);
}

bool WriteStarterFiles(const QString& folder, QStringList* written, QString* error,
                       const std::function<void(const StarterFileStep&)>& write)
{
    if (folder.isEmpty() || !QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("The folder %1 cannot be made.").arg(folder);
        return false;
    }
    try {
        write([written](const QString& path, const std::function<void()>& writeFile) {
            if (QFileInfo::exists(path))
                return;
            writeFile();
            if (written)
                *written << path;
        });
    } catch (...) {
        QString message;
        CaughtException().GetMessage(message);
        if (error)
            *error = message;
        return false;
    }
    return true;
}

bool WriteStarterTemplates(const QString& folder, QStringList* written, QString* error)
{
    return WriteStarterFiles(folder, written, error, [&folder](const StarterFileStep& writeMissing) {
        for (const StarterDesign& design : StarterDesigns()) {
            const QString path = StarterDesignPath(folder, design);
            writeMissing(path, [&] { WriteDesign(path, design); });
        }
        for (const StarterPackage& package : StarterPackages()) {
            const QString path = StarterPackagePath(folder, package);
            writeMissing(path, [&] { WritePackage(folder, path, package); });
        }
        const QString list = QDir(folder).filePath(QString::fromLatin1(kStarterPriceListFile));
        writeMissing(list, [&list] {
            ArchiveMemory archive(4000);
            WriteArchivePackages(archive, StarterPriceList());
            QSaveFile file(list);
            if (!file.open(QIODevice::WriteOnly)
                || file.write(reinterpret_cast<const char*>(archive.Buffer()), qint64(archive.Length())) != qint64(archive.Length())
                || !file.commit())
                throw CMyException(E_FAIL, QStringLiteral("%1 cannot be written: %2").arg(list, file.errorString()));
        });
    });
}

bool ReadStarterPriceList(const QString& folder, CPackages* packages)
{
    QFile file(QDir(folder).filePath(QString::fromLatin1(kStarterPriceListFile)));
    if (!packages || !file.open(QIODevice::ReadOnly))
        return false;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return false;
    try {
        CPackages read;
        ArchiveMemory archive(bytes.data(), std::uint32_t(bytes.size()));
        ReadArchivePackages(archive, read);
        *packages = read;
        return true;
    } catch (...) {
        return false;
    }
}
