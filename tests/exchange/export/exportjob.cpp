#include "tests/exchange/export/exportjob.h"

#include "document/imageimport.h"
#include "model/detailsfields.h"
#include "platform/com/variant.h"
#include "platform/ui/userinterface.h"

#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <gtest/gtest.h>

namespace exportjob {

ExportJobIds FillExportJob(CTheDocument& doc, const QString& pictures, const QList<ExportSubject>& subjects)
{
    ExportJobIds ids;
    CDetailsFields fields = doc.GetItemDetailFields();
    // Adds a text field unless the name is taken or, for a nonzero role, another field already
    // fills that role. A job that starts with such a field under a different name therefore keeps
    // it.
    auto add = [&fields](const char* name, int role) {
        if (fields.ContainsName(QString::fromLatin1(name)) || (role && fields.ContainsSpecial(role)))
            return;
        CDetailsField field;
        field.scope = DSC_JOB;
        field.name = QString::fromLatin1(name);
        field.type = DFT_TEXT;
        field.special = role;
        fields.Add(field);
    };
    add("Last", DSR_LAST_NAME);
    add("First", DSR_FIRST_NAME);
    add("Student ID", DSR_UNIQUE);
    add("Grade", DSR_NONE);
    doc.SetItemDetailFields(fields);
    const CDetailsFields stored = doc.GetItemDetailFields();
    // Looked up by role rather than name, since the field that fills the role may have been there
    // before under another name. Grade has no role and can only be found by name.
    ids.lastField = stored.GetBySpecial(DSR_LAST_NAME).id.Text();
    ids.firstField = stored.GetBySpecial(DSR_FIRST_NAME).id.Text();
    ids.idField = stored.GetBySpecial(DSR_UNIQUE).id.Text();
    ids.gradeField = stored.GetByName(QStringLiteral("Grade")).id.Text();
    ids.fourth = doc.CreateFolder(CObjectID(), QStringLiteral("4th Grade"), CDetailsValues(), QStringLiteral("F4"));
    ids.fifth = doc.CreateFolder(CObjectID(), QStringLiteral("5th Grade"), CDetailsValues(), QStringLiteral("F5"));
    // Counts subjects from 1 and serves as default key, picture colour, file name and image number
    // at once. The last use relies on the nth import being image n, so the job should hold no
    // images beforehand.
    int n = 0;
    for (const ExportSubject& s : subjects) {
        CDetailsValues values;
        values.SetValue(CObjectID(ids.lastField), Variant(QString::fromUtf8(s.last)));
        values.SetValue(CObjectID(ids.firstField), Variant(QString::fromUtf8(s.first)));
        values.SetValue(CObjectID(ids.idField), Variant(QString::fromUtf8(s.id)));
        values.SetValue(CObjectID(ids.gradeField), Variant(QString::fromUtf8(s.grade)));
        // Values other than 1 and 2 give a null id, which leaves the subject without a class
        // folder.
        const CObjectID folder = s.folder == 1 ? ids.fourth : s.folder == 2 ? ids.fifth : CObjectID();
        ++n;
        // The number is the subject's position, not a count of missing keys: if the first subject
        // brings its own key, the second still gets K2.
        const QString key = s.key ? QString::fromUtf8(s.key) : QStringLiteral("K%1").arg(n);
        const CObjectID subject = doc.CreateSubject(folder, QString(), values, key);
        ids.subjects << subject;
        QImage picture(60, 90, QImage::Format_RGB32);
        // The hue moves on by 40 degrees, so nine pictures in a row differ in colour; the tenth
        // has hue 400 % 360 = 40 again, like the first.
        picture.fill(QColor::fromHsv(n * 40 % 360, 200, 200));
        const QString path = pictures + QStringLiteral("/p%1.jpg").arg(n, 4, 10, QLatin1Char('0'));
        EXPECT_TRUE(picture.save(path, "JPG"));
        ImportImageFile(doc, path, true);
        doc.MatchImageToSubject(n, subject);
    }
    return ids;
}

QByteArray ReadAll(const QString& path)
{
    QFile file(path);
    // A file that cannot be opened gives the same empty result as an empty file.
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QStringList CrLfLines(const QByteArray& bytes)
{
    // Latin-1 turns each byte into one character, so no byte is lost or merged. A lone CR or LF
    // does not split and stays visible inside its line.
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    // Drops one empty piece only: "a CRLF CRLF" still gives "a" and an empty line, while empty
    // input gives an empty list.
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QList<QStringList> CsvRows(const QString& path, const char* encoding, QChar delimiter, bool quoted, QString* error)
{
    QProcess python;
    // The values travel as separate arguments, so paths need no shell quoting. Opening with
    // newline='' leaves line ends to the csv module, strict=True turns malformed quoting into a
    // failed run, and JSON carries cells with delimiters or line breaks back intact.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import csv, json, sys\n"
                                 "path, encoding, delimiter, quoted = sys.argv[1:5]\n"
                                 "with open(path, encoding=encoding, newline='') as f:\n"
                                 "    rows = list(csv.reader(f, delimiter=delimiter, strict=True,\n"
                                 "        quoting=csv.QUOTE_MINIMAL if quoted == '1' else csv.QUOTE_NONE))\n"
                                 "print(json.dumps(rows))"),
                  path, QString::fromLatin1(encoding), QString(delimiter), quoted ? QStringLiteral("1") : QStringLiteral("0")});
    python.waitForFinished(60000);
    QList<QStringList> rows;
    const QJsonDocument json = QJsonDocument::fromJson(python.readAllStandardOutput());
    // Output that is not a JSON array also counts as failure, which covers a process that printed
    // nothing.
    if (python.exitCode() != 0 || !json.isArray()) {
        *error = QString::fromUtf8(python.readAllStandardError());
        return rows;
    }
    for (const QJsonValue& row : json.array()) {
        QStringList cells;
        for (const QJsonValue& cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

QString PillowFacts(const QString& path)
{
    QProcess python;
    // Prints width, height, rounded x dpi, format and mode. A file without a resolution gives 0
    // for the dpi, and one that Pillow cannot open gives an empty string.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                                 "d = im.info.get('dpi', (0, 0))\nprint(im.size[0], im.size[1], round(float(d[0])), im.format, im.mode)"),
                  path});
    python.waitForFinished(60000);
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

QStringList PillowFacts(const QStringList& paths)
{
    if (paths.isEmpty())
        return QStringList();
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"),
                 QStringList{QStringLiteral("-c"),
                             QStringLiteral("import sys\nfrom PIL import Image\nfor p in sys.argv[1:]:\n"
                                            "    im = Image.open(p)\n    d = im.info.get('dpi', (0, 0))\n"
                                            "    print(im.size[0], im.size[1], round(float(d[0])), im.format, im.mode)")} +
                     paths);
    python.waitForFinished(180000);
    QStringList lines = QString::fromUtf8(python.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // The script stops at the first file it cannot read, so the result is padded to keep one entry
    // per path: if the third of five fails, two lines are followed by three empty ones.
    while (lines.size() < paths.size())
        lines << QString();
    return lines;
}

namespace {

// A big-endian read cursor. Reads past the end return 0 and set a flag that is never cleared, so a
// caller can read several values and test Failed() once afterwards.
class PictBytes {
public:
    explicit PictBytes(QByteArray bytes) : m_bytes(std::move(bytes)) {}
    bool Has(int n) const { return m_at + n <= m_bytes.size(); }
    int At() const { return m_at; }
    int Byte() { return Has(1) ? quint8(m_bytes[m_at++]) : (m_failed = true, 0); }
    int Word()
    {
        // Read in its own statement because C++ does not fix the order in which the operands of |
        // are evaluated; joined in one expression, the two bytes could be swapped. Long() does the
        // same with its words.
        const int high = Byte();
        return (high << 8) | Byte();
    }
    quint32 Long()
    {
        const quint32 high = quint32(Word());
        return (high << 16) | quint32(Word());
    }
    // top, left, bottom, right
    QRect Rect()
    {
        const int top = qint16(Word()), left = qint16(Word()), bottom = qint16(Word()), right = qint16(Word());
        // The file's right and bottom lie just outside the rectangle, while QRect's corner is
        // inside it. Coordinates 0, 0, 90, 60 give a width of 60 and a height of 90.
        return QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
    }
    void Skip(int n)
    {
        if (!Has(n))
            m_failed = true;
        // The position moves even when too few bytes are left; later reads then find nothing and
        // keep returning 0.
        m_at += n;
    }
    bool Failed() const { return m_failed || m_at > m_bytes.size(); }
    int Size() const { return m_bytes.size(); }

private:
    QByteArray m_bytes;
    int m_at = 0;
    bool m_failed = false;
};

// Expands one PackBits row. The packed bytes must end exactly at the stated count and give exactly
// the wanted size, otherwise error is set; the caller indexes the result on the strength of that.
QByteArray UnpackBits(PictBytes& in, int packedBytes, int wanted, QString* error)
{
    QByteArray out;
    const int end = in.At() + packedBytes;
    while (in.At() < end && !in.Failed()) {
        // A flag from 0 to 127 is followed by flag + 1 literal bytes, and one from -1 to -127 by a
        // single byte to repeat 1 - flag times. So FE 41 gives 41 three times, and 02 is followed
        // by three literals. -128 produces nothing.
        const int flag = qint8(in.Byte());
        if (flag >= 0) {
            for (int i = 0; i <= flag; ++i)
                out.append(char(in.Byte()));
        } else if (flag != -128) {
            const char value = char(in.Byte());
            out.append(QByteArray(1 - flag, value));
        }
    }
    if (in.At() != end || out.size() != wanted)
        *error = QStringLiteral("a packed row gives %1 bytes, not %2").arg(out.size()).arg(wanted);
    return out;
}

} // namespace

QImage ReadPict(const QString& path, QString* error)
{
    PictBytes in(ReadAll(path));
    for (int i = 0; i < 512; ++i)
        if (in.Byte() != 0)
            return *error = QStringLiteral("the file header is not blank"), QImage();
    const int size = in.Word();
    // The size field holds only the low 16 bits of the length after the 512-byte header: 70000
    // bytes of picture are stored as 4464.
    if (size != ((in.Size() - 512) & 0xFFFF))
        return *error = QStringLiteral("the picture size %1 is not the file's").arg(size), QImage();
    const QRect frame = in.Rect();
    if (in.Word() != 0x0011 || in.Word() != 0x02FF)
        return *error = QStringLiteral("no version 2 opcode"), QImage();
    QImage picture;
    bool header = false, clip = false;
    double xDpi = 0, yDpi = 0;
    while (!in.Failed()) {
        // Version 2 opcodes start on even offsets, so an odd one means the data before it was not
        // padded or its length was misread.
        if (in.At() % 2)
            return *error = QStringLiteral("an opcode at an odd offset %1").arg(in.At()), QImage();
        const int opcode = in.Word();
        if (opcode == 0x00FF)
            break;
        if (opcode == 0x0C00) {
            header = in.Word() == 0xFFFE;
            in.Word();
            // Resolutions are 16.16 fixed point: 0x012C0000 / 65536 is 300 dpi.
            xDpi = in.Long() / 65536.0;
            yDpi = in.Long() / 65536.0;
            in.Skip(12);
        } else if (opcode == 0x001E) {
        } else if (opcode == 0x0001) {
            const int bytes = in.Word();
            // The length counts its own two bytes and the eight of the rectangle, so 10 is the
            // least possible, and anything beyond that is skipped.
            if (bytes < 10)
                return *error = QStringLiteral("a clip region of %1 bytes").arg(bytes), QImage();
            clip = in.Rect() == frame;
            in.Skip(bytes - 10);
        } else if (opcode == 0x009A) {
            if (in.Long() != 0xFF)
                return *error = QStringLiteral("direct bits without their base address"), QImage();
            // The top two bits are flags and not part of the row length.
            const int rowBytes = in.Word() & 0x3FFF;
            const QRect bounds = in.Rect();
            in.Word();
            const int packType = in.Word();
            in.Skip(4 + 8);
            const int pixelType = in.Word(), pixelSize = in.Word(), components = in.Word(), componentSize = in.Word();
            in.Skip(12);
            const QRect source = in.Rect(), destination = in.Rect();
            in.Word();
            if (pixelType != 16 || pixelSize != 32 || components != 3 || componentSize != 8 || bounds != frame ||
                source != frame || destination != frame || rowBytes != 4 * bounds.width())
                return *error = QStringLiteral("not a 32-bit RGB pixel map of the frame"), QImage();
            const int width = bounds.width();
            picture = QImage(bounds.size(), QImage::Format_RGB32);
            const int start = in.At();
            for (int y = 0; y < bounds.height() && !in.Failed(); ++y) {
                QRgb* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
                // Rows under 8 bytes, here a picture one pixel wide, are stored unpacked whatever
                // the pack type says. Each pixel is then an unused byte followed by red, green and
                // blue.
                if (rowBytes < 8 || packType == 1) {
                    for (int x = 0; x < width; ++x) {
                        in.Byte();
                        const int r = in.Byte(), g = in.Byte();
                        row[x] = qRgb(r, g, in.Byte());
                    }
                    continue;
                }
                if (packType != 4)
                    return *error = QStringLiteral("pack type %1").arg(packType), QImage();
                // The packed length takes two bytes once a row exceeds 250 bytes: a width of 62
                // gives 248 and a one-byte length, 63 gives 252 and a two-byte one.
                const int count = rowBytes > 250 ? in.Word() : in.Byte();
                const QByteArray planes = UnpackBits(in, count, 3 * width, error);
                if (!error->isEmpty())
                    return QImage();
                // An unpacked row holds all its reds, then all greens, then all blues. At width
                // 60, pixel 5 takes bytes 5, 65 and 125.
                for (int x = 0; x < width; ++x)
                    row[x] = qRgb(quint8(planes[x]), quint8(planes[width + x]), quint8(planes[2 * width + x]));
            }
            // Packed rows can add up to an odd number of bytes; one pad byte brings the next
            // opcode back to an even offset.
            if ((in.At() - start) % 2)
                in.Byte();
        } else {
            return *error = QStringLiteral("an unexpected opcode %1").arg(opcode, 4, 16, QLatin1Char('0')), QImage();
        }
    }
    if (in.Failed())
        return *error = QStringLiteral("the file ends before its end opcode"), QImage();
    if (in.At() != in.Size())
        return *error = QStringLiteral("bytes after the end opcode"), QImage();
    if (!header || !clip || picture.isNull())
        return *error = QStringLiteral("no extended header, clip region of the frame or pixels"), QImage();
    // Qt stores dots per metre, so 300 dpi becomes 11811.
    picture.setDotsPerMeterX(qRound(xDpi / 0.0254));
    picture.setDotsPerMeterY(qRound(yDpi / 0.0254));
    return picture;
}

QString TiffInfo(const QString& path)
{
    QProcess tiffinfo;
    tiffinfo.start(QStringLiteral("tiffinfo"), {path});
    tiffinfo.waitForFinished(60000);
    // Standard error follows standard output, so warnings from the tool show up in the checked
    // text as well.
    return QString::fromUtf8(tiffinfo.readAllStandardOutput() + tiffinfo.readAllStandardError());
}

QString PillowCmykPixel(const QString& path, int x, int y)
{
    QProcess python;
    // The image mode is printed before the samples, as in "CMYK 0 255 255 0", so a file in another
    // mode shows in the result.
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                                 "print(im.mode, *im.getpixel((int(sys.argv[2]), int(sys.argv[3]))))"),
                  path, QString::number(x), QString::number(y)});
    python.waitForFinished(60000);
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed() + QString::fromUtf8(python.readAllStandardError());
}

class ExportBoxes::Ui : public UserInterface {
public:
    explicit Ui(ExportBoxes* owner) : m_owner(owner) {}
    int MessageBox(const QString&, const QString& text, UINT flags) override
    {
        m_owner->texts << text;
        // An answer of 0 stands for none set and picks the default button from the flags.
        return m_owner->answer ? m_owner->answer : DefaultMessageBoxAnswer(flags);
    }

private:
    ExportBoxes* m_owner;
};

// Members are built in declaration order, so the Ui exists before the scope receives its pointer.
// The Ui points back to this object, which the unique_ptr members keep from being copied.
ExportBoxes::ExportBoxes() : m_ui(std::make_unique<Ui>(this)), m_scope(std::make_unique<ScopedUserInterface>(m_ui.get())) {}

ExportBoxes::~ExportBoxes()
{
    // Ends the scope first, while the Ui it was given still exists.
    m_scope.reset();
}

} // namespace exportjob
