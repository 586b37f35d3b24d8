// The SCR cutter: batch numbers, header pages, barcode strips and the batch text files.
#include "output/printto/scrcutter.h"

#include "core/md5.h"
#include "core/caughtexception.h"
#include "core/myexception.h"
#include "core/shellhelpers.h"
#include "document/iteminfosource.h"
#include "output/pages/engineops.h"
#include "output/printto/printto.h"
#include "platform/com/bstr.h"
#include "platform/com/variant.h"
#include "platform/gdi/gdi.h"
#include "platform/registry/profile.h"
#include "platform/system/paths.h"
#include "platform/ui/messagebox.h"
#include "zorimage/engine.h"

#include <QLocale>
#include <cmath>
#include <cstring>

using namespace zorImage;

namespace {

// Numbers a cutter batch, writes a text line for each page after the first to a file or to memory,
// and draws strips of black cells that carry a number. StartBatch takes the next number from
// settings shared by all cutters and opens the output, BeginItem expands the item's values,
// WritePage counts the page and writes its line, and EndBatch keeps or removes the file. DrawMarks
// reads the counter WritePage left, so a page must be written before its marks are drawn.
const QString kSection = QStringLiteral("Print\\Cutter\\SCR");
constexpr int kLineCount = 4;
constexpr int kStripCells = 32;

bool& SettingsRead()
{
    static bool read = false;
    return read;
}

// LoadSettings sets the flag too, so settings loaded before the first cutter is built are not read
// a second time.
void EnsureSettings()
{
    if (!SettingsRead()) {
        SettingsRead() = true;
        CSCRCutter::LoadSettings();
    }
}

std::unique_ptr<CPrint::CCutter> MakeScrCutter() { return std::make_unique<CSCRCutter>(); }

// The template of a line: line ends dropped (a value must not split the batch file's line), cut
// to 80 characters, commas and tabs made underscores.
QString LineValue(CInfoSource* item, const QString& line)
{
    CPrintTo::CBlankInfoSource blank;
    QString text = ExpandInfoSourceText(item ? item : &blank, line);
    // Line ends go before the cut, so they use up none of the 80 characters.
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    text = text.left(80);
    for (QChar& c : text)
        if (c == QLatin1Char(',') || c == QLatin1Char('\t'))
            c = QLatin1Char('_');
    return text;
}

} // namespace

CSCRCutter::Settings& CSCRCutter::SharedSettings()
{
    static Settings settings;
    return settings;
}

// Cuts at tabs outside double quotes. The quote marks stay in the text, so lines that SaveSettings
// joined with tabs come apart at the same places. The answer has exactly four entries: a, tab, "b,
// tab, c" gives two lines and two empty ones, and a fifth line would be dropped.
QStringList CSCRCutter::SplitLines(const QString& text)
{
    QStringList lines;
    QString current;
    bool quoted = false;
    for (const QChar c : text) {
        if (c == QLatin1Char('"'))
            quoted = !quoted;
        if (c == QLatin1Char('\t') && !quoted) {
            lines << current;
            current.clear();
        } else {
            current += c;
        }
    }
    lines << current;
    while (lines.size() < kLineCount)
        lines << QString();
    return lines.mid(0, kLineCount);
}

void CSCRCutter::LoadSettings()
{
    Settings& s = SharedSettings();
    s.path = GetProfileString(kSection, QStringLiteral("Path"));
    s.batchFrom = int(GetProfileInt(kSection, QStringLiteral("Batch From"), 32767));
    s.batchTo = int(GetProfileInt(kSection, QStringLiteral("Batch To"), 65530));
    s.batchNext = int(GetProfileInt(kSection, QStringLiteral("Batch Next"), 32767));
    s.otherSide = GetProfileInt(kSection, QStringLiteral("Other Side"), 0) != 0;
    s.lines = SplitLines(GetProfileString(kSection, QStringLiteral("Lines")));
    bool ok = false;
    const double width = GetProfileString(kSection, QStringLiteral("Header Width"), QStringLiteral("5.0")).toDouble(&ok);
    // A text that is no number, such as 5,0 with a comma, gives a width of 0.
    s.headerWidth = ok ? width : 0.0;
    SettingsRead() = true;
}

void CSCRCutter::SaveSettings()
{
    const Settings& s = SharedSettings();
    WriteProfileString(kSection, QStringLiteral("Path"), s.path);
    WriteProfileInt(kSection, QStringLiteral("Batch From"), s.batchFrom);
    WriteProfileInt(kSection, QStringLiteral("Batch To"), s.batchTo);
    WriteProfileInt(kSection, QStringLiteral("Batch Next"), s.batchNext);
    WriteProfileInt(kSection, QStringLiteral("Other Side"), s.otherSide ? 1 : 0);
    WriteProfileString(kSection, QStringLiteral("Lines"), s.lines.join(QLatin1Char('\t')));
}

// Wraps at the end of the range: with 32767 to 65530, 65529 is followed by 65530 and 65530 by
// 32767.
int CSCRCutter::Advance(int batch)
{
    const Settings& s = SharedSettings();
    return batch + 1 > s.batchTo ? s.batchFrom : batch + 1;
}

CSCRCutter::CSCRCutter() { EnsureSettings(); }

// A batch still open here is closed but its file stays on disk; removing a file is left to
// EndBatch.
CSCRCutter::~CSCRCutter()
{
    SaveSettings();
    CloseBatch();
}

QString CSCRCutter::GetName() { return QStringLiteral("SCR"); }

namespace {

CSCRCutter::SetupDialog& InstalledSetupDialog()
{
    static CSCRCutter::SetupDialog dialog;
    return dialog;
}

} // namespace

void CSCRCutter::SetSetupDialog(SetupDialog dialog) { InstalledSetupDialog() = std::move(dialog); }

bool CSCRCutter::DoSetupDialog(QWidget* parent)
{
    // The window comes in through SetSetupDialog; an empty function means none was installed.
    if (!InstalledSetupDialog())
        throw CMyException(E_UNEXPECTED, QStringLiteral("The SCR cutter has no set-up window in this program."));
    return InstalledSetupDialog()(parent);
}

// The same 0.05 sets the cell size in DrawMarks, whose strip lies one cell deep outside the page
// rectangle.
float CSCRCutter::GetMargin() { return 0.05f; }

bool CSCRCutter::IsOtherSide() { return SharedSettings().otherSide; }

// The cutter keeps ownership: the pointer is good until the next call here, EndBatch or the
// cutter's end. The page copies m_batch, so the number must be set before.
CPage* CSCRCutter::CreateHeaderPage(float width)
{
    m_header = std::make_unique<CHeaderPage>(m_batch, width);
    return m_header.get();
}

bool CSCRCutter::UsePageDescription() { return false; }

QString CSCRCutter::BatchFilePath() const
{
    QString folder = SharedSettings().path;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('\\')) && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('\\');
    // The number goes into the file name alone, so a percent sign in the folder is left as it is.
    // Folder C:\cut and batch 32767 give C:\cut\32767.TXT.
    return folder + QStringLiteral("%1.TXT").arg(m_batch);
}

void CSCRCutter::CloseBatch()
{
    if (m_file) {
        m_file->close();
        m_file.reset();
    }
    m_buffer.clear();
    m_inMemory = false;
}

bool CSCRCutter::StartBatch(const QString&, bool inMemory)
{
    try {
        Settings& s = SharedSettings();
        const int batch = s.batchNext;
        // The number is used up even when the start fails below: a missing path after taking 32767
        // still leaves 32768 as the next one.
        s.batchNext = Advance(batch);
        // Saved at once, so a run that dies never hands the same number out again.
        WriteProfileInt(kSection, QStringLiteral("Batch Next"), s.batchNext);
        // Closes what an earlier batch left open and empties its buffer, so the lines of two
        // batches never mix.
        CloseBatch();
        m_batch = batch;
        if (inMemory) {
            m_inMemory = true;
        } else {
            // Without a folder the file would land wherever the program happens to run.
            if (s.path.isEmpty())
                throw CMyException(E_INVALIDARG, QStringLiteral("The cutter's TXT file path is not set."));
            if (!CreateFolderPath(s.path))
                return false;
            auto file = std::make_unique<QFile>(ToLocalPath(BatchFilePath()));
            if (!file->open(QIODevice::WriteOnly | QIODevice::Truncate))
                throw CMyException(E_FAIL, QStringLiteral("%1: %2").arg(BatchFilePath(), file->errorString()));
            // Handed over only once it is open, so after a failed start WritePage finds no file.
            m_file = std::move(file);
        }
        m_item = 0;
        // From -1 the first WritePage counts to 0, which marks the header page.
        m_page = -1;
        m_itemLines = 0;
        return true;
    } catch (...) {
        QString message;
        CaughtException().GetMessage(message);
        AfxMessageBox(message, MB_OK | MB_ICONERROR);
        return false;
    }
}

// A file stays only if the caller reports success and the last flush worked; otherwise it is
// deleted, so no partial batch remains in the folder. In memory the caller's answer comes straight
// back, and the buffer keeps its lines until CloseBatch.
bool CSCRCutter::EndBatch(bool success)
{
    bool result = success;
    if (m_file) {
        if (!m_file->flush() || m_file->error() != QFileDevice::NoError)
            result = false;
        // The name is taken now because the removal needs it after the file is closed.
        const QString name = m_file->fileName();
        m_file->close();
        if (!result)
            QFile::remove(name);
        m_file.reset();
    }
    m_header.reset();
    m_inMemory = false;
    m_item = 0;
    m_page = -1;
    m_itemLines = 0;
    return result;
}

// Must run before the item's pages are written: it sets the item number and the values their lines
// use, and restarts the line count so that the next line carries the values.
bool CSCRCutter::BeginItem(CInfoSource* item)
{
    ++m_item;
    m_itemLines = 0;
    const QStringList& lines = SharedSettings().lines;
    for (int i = 0; i < kLineCount; ++i)
        m_values[i] = LineValue(item, i < lines.size() ? lines[i] : QString());
    return true;
}

bool CSCRCutter::WritePage(const QString&, double length, int copies)
{
    ++m_page;
    // The batch's first page is its header page, which has no line.
    if (m_page == 0)
        return true;
    // The length is written in hundredths, rounded to the nearest. Page 1 of item 1 with length
    // 5.5, two copies and the single value A becomes 1,1,550,0,1,0,0,0,0,0,0,2,A,,, with the empty
    // values keeping their commas.
    QString line = QStringLiteral("%1,%2,%3,0,1,0,0,0,0,0,0,%4")
                       .arg(m_page)
                       .arg(m_item)
                       .arg(qint64(std::floor(length * 100 + 0.5)))
                       .arg(copies);
    for (int i = 0; i < kLineCount; ++i) {
        line += QLatin1Char(',');
        // Only the item's first line carries the values; later ones keep the four fields empty, so
        // the number of columns does not change.
        if (m_itemLines == 0)
            line += m_values[i];
    }
    ++m_itemLines;
    if (m_inMemory) {
        m_buffer += line + QLatin1Char('\n');
        return true;
    }
    if (!m_file)
        return true;
    // The cutter's host reads a Windows text file: CR LF ends each line.
    const QByteArray bytes = (line + QStringLiteral("\r\n")).toLocal8Bit();
    // Flushed line by line, so a write error stops the run at the page it belongs to.
    if (m_file->write(bytes) != bytes.size() || !m_file->flush())
        throw CMyException(E_FAIL, QStringLiteral("%1: %2").arg(m_file->fileName(), m_file->errorString()));
    return true;
}

void CSCRCutter::DrawMarks(HDC dc, const RECT& page, double width, double height, int position)
{
    if (width <= 0 || height <= 0)
        return;
    // Pixels per unit of width are cut to a whole number first, then the cell is 0.05 of that:
    // 6000 pixels over a width of 10 give 600 and a cell of 30, so a strip of 32 cells is 960
    // long.
    const int cx = int(int((page.right - page.left) / width) * 0.05);
    const int cy = int(int((page.bottom - page.top) / height) * 0.05);
    const int value = m_page == 0 ? m_batch : m_page;
    // Start pattern, the 16 bits (0 black), end pattern.
    bool black[kStripCells];
    // Cells 0 to 7 alternate starting with black, cells 24 to 31 alternate starting with white, so
    // both ends of the strip are black.
    for (int i = 0; i < 4; ++i) {
        black[2 * i] = true;
        black[2 * i + 1] = false;
        black[24 + 2 * i] = false;
        black[24 + 2 * i + 1] = true;
    }
    // The highest bit goes into cell 8 and the lowest into cell 23. Page 1 blackens cells 8 to 22
    // and leaves 23 white; batch 32767 blackens only cell 8 of the sixteen.
    for (int bit = 0; bit < 16; ++bit)
        black[8 + bit] = ((value >> (15 - bit)) & 1) == 0;
    const bool vertical = position == CutterLeft || position == CutterRight;
    const int along = vertical ? cy : cx;
    const int centre = vertical ? (page.top + page.bottom) / 2 : (page.left + page.right) / 2;
    const int start = centre - along * kStripCells / 2;
    for (int i = 0; i < kStripCells; ++i) {
        if (!black[i])
            continue;
        int x = 0, y = 0;
        // Left runs down, bottom to the right, right upwards and top to the left, so the strip
        // reads in the same direction round the page on every side.
        switch (position) {
        case CutterLeft: x = page.left - cx; y = start + i * cy; break;
        case CutterRight: x = page.right; y = start + (kStripCells - 1 - i) * cy; break;
        case CutterTop: x = start + (kStripCells - 1 - i) * cx; y = page.top - cy; break;
        default: x = start + i * cx; y = page.bottom; break;
        }
        PatBlt(dc, x, y, cx, cy, BLACKNESS);
    }
}

bool CSCRCutter::HasTextBuffer() { return m_inMemory; }

// Sets m_batch to the coming number without advancing it, so a StartBatch that follows takes the
// same one if no other batch started between.
QString CSCRCutter::GetHeaderText()
{
    const Settings& s = SharedSettings();
    m_batch = s.batchNext;
    QString path = s.path;
    // Equals signs and bars separate the fields of this text, so those in the path are replaced by
    // names.
    path.replace(QLatin1Char('='), QStringLiteral("&equals;")).replace(QLatin1Char('|'), QStringLiteral("&upright;"));
    return QStringLiteral("other-side=%1|header-width=%2|path=%3|batch=%4")
        .arg(s.otherSide ? 1 : 0)
        .arg(QString::number(s.headerWidth, 'g', QLocale::FloatingPointShortest))
        .arg(path)
        .arg(m_batch);
}

// The values cannot hold a tab, since LineValue turned tabs into underscores, so the text always
// splits into the item number and four values.
QString CSCRCutter::GetItemText()
{
    QString text = QString::number(m_item);
    for (const QString& value : m_values)
        text += QLatin1Char('\t') + value;
    return text;
}

// The first rule broken answers with its message and the name of the field concerned; an empty
// result means all passed. The upper limit of 65530 keeps a batch number within the 16 bits of the
// strip.
CSCRCutter::SetupCheck CSCRCutter::CheckSetup(unsigned from, unsigned to, unsigned next)
{
    if (from < 32767u)
        return {QStringLiteral("Batch number 'from' must be >= %1").arg(32767), QStringLiteral("from")};
    if (to > 65530u)
        return {QStringLiteral("Batch number 'to' must be <= %1").arg(65530), QStringLiteral("to")};
    if (from > to)
        return {QStringLiteral("Batch number 'from' must be < 'to'"), QStringLiteral("from")};
    if (next < from || next > to)
        return {QStringLiteral("'next' batch number be between 'from' - 'to' range"), QStringLiteral("next")};
    return {};
}

CSCRCutter::CHeaderPage::CHeaderPage(int batch, double width) : m_batch(batch), m_width(width) {}

CPage::CacheKey CSCRCutter::CHeaderPage::GetCacheKey()
{
    CMD5 md5;
    // The length of 14 takes in the closing zero after the 13 characters. Changing either changes
    // the key of every header page.
    md5.Update("cutterheader/", 14);
    // The bytes are laid out lowest first by hand, so the key does not depend on the machine's
    // byte order: 32768 gives 0, 128, 0, 0.
    const std::uint8_t bytes[4] = {std::uint8_t(m_batch), std::uint8_t(m_batch >> 8), std::uint8_t(m_batch >> 16),
                                   std::uint8_t(m_batch >> 24)};
    md5.Update(bytes, 4);
    CacheKey key{};
    md5.Final(key.data());
    return key;
}

QString CSCRCutter::CHeaderPage::GetDescription() { return QStringLiteral("Cutter batch %1").arg(m_batch); }

DesignSize CSCRCutter::CHeaderPage::GetPageSize()
{
    // A width of 0 means none was given, and the one from the settings is used.
    const double width = m_width != 0 ? m_width : SharedSettings().headerWidth;
    return DesignSize{Inches, width, 3.5, 0.0};
}

ComPtr<IImage> CSCRCutter::CHeaderPage::GetImage(int)
{
    // The image is built once; later calls get the same one whatever number they pass.
    if (m_image)
        return m_image;
    const DesignSize size = GetPageSize();
    ComPtr<ICompositeImage> composite = engine::Create<ICompositeImage>(CLSID_CompositeImage);
    ComPtr<IImage> root = engine::Query<IImage>(composite);
    const TZorFrameSize frameSize = size.ToFrameSize();
    engine::Check<IImage>(root->put_Frame(&frameSize));
    ComPtr<ITextImage> text = engine::Create<ITextImage>(CLSID_TextImage);
    // The font record: its size, then the face with a height of 290 twips and the default set.
    struct FontRecord {
        std::uint32_t size;
        LOGFONTW font;
    } record{};
    record.size = sizeof record;
    record.font.lfHeight = 290;
    record.font.lfCharSet = 1;
    const QString face = QStringLiteral("Courier New");
    // The end of the name is not copied: the record was zeroed, which supplies it, and the 11
    // characters fit the 32 of the field.
    std::memcpy(record.font.lfFaceName, face.utf16(), std::size_t(face.size()) * 2);
    engine::Check<ITextImage>(text->put_Font(&record));
    const BStr caption(QStringLiteral("Batch %1").arg(m_batch));
    engine::Check<ITextImage>(text->put_Text(caption.Get()));
    const TZorFrame frame{Parent, 0.5, 0.5, 0.2, 0.75, 0};
    const TZorPlacement placement;
    engine::Check<ICompositeImage>(composite->Add(Variant(), 0, &frame, &placement, engine::Query<IImage>(text).Get()));
    // Stored last, so a build broken off by an exception leaves no half-made image for the next
    // call.
    m_image = root;
    return m_image;
}

CCutMarks CSCRCutter::CHeaderPage::GetCutMarks() { return CCutMarks(); }

void InstallScrCutter() { CPrint::SetCutterMaker(&MakeScrCutter); }
