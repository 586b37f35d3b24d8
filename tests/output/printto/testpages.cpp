// The print target tests' page and fixture.
#include "tests/output/printto/testpages.h"

#include "output/pages/engineops.h"
#include "output/pages/render.h"
#include "output/printing/print.h"
#include "output/printing/printprogress.h"
#include "output/printto/pagecache.h"
#include "platform/registry/profile.h"
#include "platform/registry/registry.h"
#include "tests/support/iccprofiles.h"
#include "tests/support/testenv.h"
#include "zorimage/engine.h"

#include <QDir>
#include <QFile>
#include <QProcess>

using namespace zorImage;

TestPage::TestPage(double w, double h, QRgb colour, const QString& text)
    : width(w), height(h), description(text), m_colour(colour)
{
}

DesignSize TestPage::GetPageSize() { return DesignSize{units, width, height, 0.0}; }

ComPtr<IImage> TestPage::GetImage(int)
{
    if (m_image)
        return m_image;
    ComPtr<ICompositeImage> composite = engine::Create<ICompositeImage>(CLSID_CompositeImage);
    ComPtr<IImage> root = engine::Query<IImage>(composite);
    const TZorFrameSize size{Inches, width, height, 0.0};
    engine::Check<IImage>(root->put_Frame(&size));
    ComPtr<IBitmap> picture = engine::Create<IBitmap>(CLSID_Bitmap);
    engine::Check<IBitmap>(picture->Create(8, 8, 24, 0));
    engine::Check<IBitmap>(picture->Fill(RGB(qRed(m_colour), qGreen(m_colour), qBlue(m_colour))));
    ComPtr<IImage> element = CreateBitmapImageElement(picture.Get(), nullptr, nullptr, BitmapPlacement());
    GUID id{};
    id.Data1 = m_colour;
    engine::PutId(element.Get(), id);
    const TZorFrame frame{Inches, width / 2, height / 2, width * 0.8, height * 0.8, 0};
    const TZorPlacement placement;
    engine::Check<ICompositeImage>(composite->Add(Variant(), 0, &frame, &placement, element.Get()));
    m_image = root;
    return m_image;
}

void TestPage::Render(RenderDevice& device, int part, RenderPageContext context)
{
    ++renders;
    CPage::Render(device, part, context);
}

void PrintTargetTest::SetUp()
{
    ASSERT_EQ(RegisterEngineClasses(), S_OK);
    RegDeleteTree(HKEY_CURRENT_USER, ProfileRootKey() + QStringLiteral("\\Print"));
    GetPrintSettings() = CPrint();
    FreePageCache();
    PrintCancelFlag = false;
    folder = testenv::NewFolder(QStringLiteral("out"));
    const QString profile = testenv::NewFolder(QStringLiteral("icc")) + QStringLiteral("/srgb.icc");
    QFile file(profile);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(testicc::StandardRgb());
    file.close();
    CPrint& print = GetPrintSettings();
    print.ToScript = PrintToBitmaps;
    print.IcmProfileBitmap = profile;
    print.FilenamePathBitmap = folder;
    print.BitmapDPI = 50;
}

void PrintTargetTest::TearDown()
{
    FreePageCache();
    PrintCancelFlag = false;
    GetPrintSettings() = CPrint();
}

QStringList PrintTargetTest::OutputFiles() const
{
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

QString RunTool(const QString& program, const QStringList& arguments)
{
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0)
        return QString();
    return QString::fromLocal8Bit(process.readAllStandardOutput());
}
