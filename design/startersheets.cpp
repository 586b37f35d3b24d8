// The starter item sheet designs, written with the design writer.
#include "design/startersheets.h"

#include "core/caughtexception.h"
#include "design/designengine.h"
#include "design/designfile.h"
#include "design/designtemplate.h"
#include "imagelib/imagelibinterfaces.h"
#include "zorimage/holderimage.h"
#include "zorimage/records.h"

#include <QDir>
#include <QFileInfo>

using namespace zorImage;

namespace {

constexpr double kItemWidth = 2.5;
constexpr double kItemHeight = 3.5;

// The item: the subject's picture above, its name below.
void AddItemContent(IImage* composition, const StarterDesign& design)
{
    const double margin = 0.125;
    const double textHeight = 0.5;
    const double width = design.size.width - 2 * margin;
    const double pictureHeight = design.size.height - 3 * margin - textHeight;
    ComPtr<IImage> hole = designengine::Create<IImage>(CLSID_HolderImage, "startersheets", __LINE__);
    AddStarterElement(composition, hole.Get(), TZorFrame{Inches, design.size.width / 2, margin + pictureHeight / 2, width, pictureHeight, 0});
    ComPtr<IStyledText> styled = designengine::Create<IStyledText>(CLSID_TextImage, "startersheets", __LINE__);
    THROW_IF_FAILED(styled->InsertText(reinterpret_cast<const OLECHAR*>(design.text.utf16()), LONG(design.text.size())));
    ComPtr<IImage> text;
    THROW_IF_FAILED(styled->QueryInterface(IID_IImage, reinterpret_cast<void**>(text.ReleaseAndGetAddressOf())));
    AddStarterElement(composition, text.Get(),
                    TZorFrame{Inches, design.size.width / 2, design.size.height - margin - textHeight / 2, width, textHeight, 0});
}

// The layout: one grid of item-sized cells in the middle of the page.
void AddLayoutGrid(IImage* composition, const StarterDesign& design)
{
    ComPtr<IImage> grid = designengine::Create<IImage>(imagelib::CLSID_GridImage, "startersheets", __LINE__);
    ComPtr<imagelib::IGridImage> cells;
    THROW_IF_FAILED(grid->QueryInterface(imagelib::IID_IGridImage, reinterpret_cast<void**>(cells.ReleaseAndGetAddressOf())));
    THROW_IF_FAILED(cells->put_Columns(SHORT(design.columns)));
    THROW_IF_FAILED(cells->put_Rows(SHORT(design.rows)));
    AddStarterElement(composition, grid.Get(),
                    TZorFrame{Inches, design.size.width / 2, design.size.height / 2, design.columns * kItemWidth,
                              design.rows * kItemHeight, 0});
}

void WriteSheetDesign(const QString& path, const StarterDesign& design)
{
    WriteStarterDesign(path, design, [&design](IImage* composition) {
        if (design.kind == DesignKindSheetLayout)
            AddLayoutGrid(composition, design);
        else
            AddItemContent(composition, design);
    });
}

} // namespace

const std::vector<StarterDesign>& StarterSheetDesigns()
{
    static const std::vector<StarterDesign> designs = {
        {QStringLiteral("Name card"), DesignKindPackPlateSized, QStringLiteral("Name card 2.5x3.5"), QString(),
         DesignSize{Inches, kItemWidth, kItemHeight, 0}, 1, 1, QStringLiteral("@name")},
        {QStringLiteral("Name cards"), DesignKindSheetLayout, QStringLiteral("Name cards, 6 on an 8x10 sheet"), QString(),
         DesignSize{Inches, 8, 10, 0}, 3, 2, {}},
    };
    return designs;
}

bool WriteStarterSheetDesigns(const QString& folder, QStringList* written, QString* error)
{
    return WriteStarterFiles(folder, written, error, [&folder](const StarterFileStep& writeMissing) {
        for (const StarterDesign& design : StarterSheetDesigns()) {
            const QString path = StarterDesignPath(folder, design);
            writeMissing(path, [&] { WriteSheetDesign(path, design); });
        }
    });
}
