// The line template walk, the image rendering and saving of the job exports.
#include "exchange/export/exportlines.h"

#include "core/filenameparts.h"
#include "core/colordirectory.h"
#include "core/colorspace.h"
#include "core/myexception.h"
#include "core/rectfit.h"
#include "document/colormanagement.h"
#include "document/documenticmcache.h"
#include "document/fieldtexts.h"
#include "document/imagebitmaps.h"
#include "document/thedocument.h"
#include "exchange/export/cmyktiffwriter.h"
#include "exchange/export/exportoptions.h"
#include "exchange/export/exporttextwriter.h"
#include "model/cropscale.h"
#include "model/imagesrecord.h"
#include "output/printing/print.h"
#include "platform/com/bstr.h"
#include "platform/com/errorinfo.h"
#include "platform/com/variant.h"
#include "platform/system/paths.h"
#include "views/exports/saveprogresssink.h"
#include "zorimage/saveprogress.h"

#include <QDir>
#include <QPainter>

namespace {

// A details value as text by the VARIANT change to a string; empty when it does not change.
QString ExportValueText(const VARIANT& value)
{
    if (value.vt == VT_EMPTY || value.vt == VT_NULL)
        return QString();
    if (value.vt == VT_BSTR)
        return BstrToQString(value.bstrVal);
    Variant text;
    if (FAILED(VariantChangeType(&text, &value, 0, VT_BSTR)))
        return QString();
    return BstrToQString(text.bstrVal);
}

QString FieldText(const CDetailsValues& values, const QString& field)
{
    if (field.isEmpty())
        return QString();
    return ExportValueText(values.GetValue(CObjectID(field)));
}

// What one line reads of the job, fetched once per line.
struct ExportLineData {
    CTheDocument* doc = nullptr;
    CDetailsValues subjectValues;
    CObjectID folder;
    bool hasFolder = false;
    CDetailsValues folderValues;
    QString folderName;
};

// Kind picks the source: 2 reads the subject's own details, 1 those of the home folder, and 0 or
// another value gives an empty text. For Kind 1 the special key {folder} stands for the folder's
// name, which is kept apart from its details.
QString SchoolFieldText(const ExportLineData& d, const CExportSchoolField& field)
{
    if (field.Kind == 0 || field.Field.isEmpty())
        return QString();
    if (field.Kind == 2)
        return FieldText(d.subjectValues, field.Field);
    if (field.Kind == 1) {
        if (!d.hasFolder)
            return QString();
        if (field.Field == QLatin1String("{folder}"))
            return d.folderName;
        return FieldText(d.folderValues, field.Field);
    }
    return QString();
}

// The whole reference is tried as a subject field name first, so a subject field whose own name
// holds a colon is found before the prefix is looked at. After that "folder:Teacher" reads Teacher
// from the home folder and "file:Teacher" reads it from the job's details, with the prefix in
// upper or lower case. A reference that is not found gives an empty text, so the rest of the line
// keeps its place.
QString ReferenceText(const ExportLineData& d, const QString& reference)
{
    const CDetailsFields subjectFields = d.doc->GetItemDetailFields();
    if (subjectFields.ContainsName(reference))
        return FieldText(d.subjectValues, subjectFields.GetByName(reference).id);
    const int colon = reference.indexOf(QLatin1Char(':'));
    if (colon < 0)
        return QString();
    const QString prefix = reference.left(colon);
    const QString name = reference.mid(colon + 1);
    if (prefix.compare(QLatin1String("folder"), Qt::CaseInsensitive) == 0) {
        const CDetailsFields folderFields = d.doc->GetFolderDetailFields();
        if (d.hasFolder && folderFields.ContainsName(name))
            return FieldText(d.folderValues, folderFields.GetByName(name).id);
        return QString();
    }
    if (prefix.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0) {
        const CDetailsFields fileFields = d.doc->GetFileDetailFields();
        if (fileFields.ContainsName(name))
            return FieldText(d.doc->GetJobDetailsValues(), fileFields.GetByName(name).id);
    }
    return QString();
}

// The whole name's first and last parts; false for fewer than two words.
bool SplitWholeName(const QString& whole, QString* first, QString* last)
{
    QString middle;
    return SplitFullName(whole, first, &middle, last);
}

// The image as the view crop places it in its own frame: moved by the crop's offsets, scaled
// about its centre, cut to the crop's aspect when it has one; white where the image is not.
QImage ViewCropped(const QImage& picture, const CropScale& crop)
{
    if (crop.IsNeutral())
        return picture;
    const int w = picture.width(), h = picture.height();
    QRect frame(0, 0, w, h);
    if (crop.trimOn)
        frame = FitAspectRect(frame, crop.trimX, crop.trimY);
    // Scaling about the centre means moving the corner back by half the growth. For 1000 by 800, a
    // scale of 2, an x offset of 0.1 and no y offset, the picture is drawn at -400, -400 with a
    // size of 2000 by 1600, so its centre moves 100 to the right.
    const QRectF placed(w * crop.x - w * (crop.scale - 1) / 2, h * crop.y - h * (crop.scale - 1) / 2, w * crop.scale,
                        h * crop.scale);
    QImage out(frame.size(), QImage::Format_ARGB32);
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.translate(-frame.topLeft());
    painter.drawImage(placed, picture);
    return out;
}

// The picture with the mask's grey levels as its coverage.
QImage Masked(const QImage& picture, const QImage& mask)
{
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    if (mask.isNull())
        return out;
    const QImage grey = mask.convertToFormat(QImage::Format_Grayscale8).scaled(out.size());
    for (int y = 0; y < out.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(y));
        const uchar* level = grey.constScanLine(y);
        // The mask multiplies the alpha that is already there: a level of 255 keeps it, 0 clears
        // it, and an alpha of 128 under a level of 128 becomes 64.
        for (int x = 0; x < out.width(); ++x)
            line[x] = qRgba(qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x]) * level[x] / 255);
    }
    return out;
}

// A COLORREF keeps red in its lowest byte, the reverse of Qt's colour number, so the parts are
// taken one by one.
QColor FromColorRef(COLORREF c)
{
    return QColor(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Whether the template separates its columns by tabs (a "^" outside the field references).
bool IsTabSeparated(const QString& lineTemplate)
{
    for (int i = 0; i < lineTemplate.size(); ++i) {
        const QChar c = lineTemplate.at(i);
        if (c == QLatin1Char('^'))
            return true;
        // A reference is skipped up to its closing tab, the way ExpandExportLine reads it, so a
        // "^" inside a field name does not count. Without a closing tab the rest of the template
        // is the reference and no separator can follow.
        if (c == QLatin1Char('=')) {
            const int end = lineTemplate.indexOf(QLatin1Char('\t'), i + 1);
            if (end < 0)
                return false;
            i = end;
        }
    }
    return false;
}

// Where a value stands: between quotes, in a line of tab-separated fields.
enum FieldPlace { FieldInQuotes = 1, FieldTabSeparated = 2 };

// A value as its field can hold it without ending the field or the record early: between
// quotes a quote is doubled; a tab-separated line takes tabs and line ends as spaces, and so
// does an unquoted field its line ends.
QString FieldSafe(QString value, int place)
{
    // Between quotes, Ann "Annie" Lee becomes Ann ""Annie"" Lee. Line ends stay in a quoted value
    // unless the line is tab-separated, since the quotes hold them together.
    const bool quoted = place & FieldInQuotes, tabSeparated = place & FieldTabSeparated;
    if (quoted)
        value.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    if (tabSeparated || !quoted) {
        for (QChar& c : value)
            if (c == QLatin1Char('\r') || c == QLatin1Char('\n') || (tabSeparated && c == QLatin1Char('\t')))
                c = QLatin1Char(' ');
    }
    return value;
}

LONG EngineFileFormat(int format)
{
    switch (format) {
    case 6: return zorImage::FormatBmp;
    default: return format;
    }
}

} // namespace

// Walks the template one character at a time: a code is replaced by its value and other characters
// are copied. Thus 'n'^k gives the quoted name, a tab and the subject key. Values go through put
// and FieldSafe, while the template's own quotes and tabs are written directly and stay as they
// are. The result is true in each case; WriteExportLines learns of a failed write from
// writer.Failed().
bool ExpandExportLine(ExportTextWriter& writer, const ExportLineRun& line, const CObjectID& subject,
                      const QString& lineTemplate, const QString& imageName, const QString& imageFolder,
                      const QString& imageFolderName, const QString& volumeName, const QString& package)
{
    const CExport& run = *line.run;
    ExportLineData d;
    d.doc = run.Document.get();
    CTheDocument& doc = *d.doc;
    d.subjectValues = doc.GetSubjectDetails(subject);
    // The folder key is fetched only if there is one, and the folder itself is then checked too,
    // so that a key without a folder counts as no folder. The code below reads the folder's values
    // and name only when hasFolder is still true.
    d.hasFolder = doc.HasSubjectHomeFolder(subject);
    if (d.hasFolder) {
        d.folder = doc.GetSubjectHomeFolder(subject);
        d.hasFolder = doc.FolderExists(d.folder);
    }
    if (d.hasFolder) {
        d.folderValues = doc.GetFolderDetails(d.folder);
        d.folderName = doc.GetFolderName(d.folder);
    }
    // With NameMode 0 the first and last names have fields of their own; with 1 both are split
    // from the whole name. A whole name of one word gives neither, so f and l write an empty text
    // while n still writes the word.
    auto firstName = [&]() -> QString {
        if (run.NameMode == 0)
            return FieldText(d.subjectValues, run.FirstNameField);
        QString first, last;
        if (run.NameMode == 1 && SplitWholeName(FieldText(d.subjectValues, run.WholeNameField), &first, &last))
            return first;
        return QString();
    };
    auto lastName = [&]() -> QString {
        if (run.NameMode == 0)
            return FieldText(d.subjectValues, run.LastNameField);
        QString first, last;
        if (run.NameMode == 1 && SplitWholeName(FieldText(d.subjectValues, run.WholeNameField), &first, &last))
            return last;
        return QString();
    };
    const bool tabSeparated = IsTabSeparated(lineTemplate);
    bool quoted = false;
    auto put = [&](const QString& value) {
        writer.WriteText(FieldSafe(value, (quoted ? FieldInQuotes : 0) | (tabSeparated ? FieldTabSeparated : 0)));
    };
    const int length = lineTemplate.size();
    for (int i = 0; i < length; ++i) {
        const QChar c = lineTemplate.at(i);
        switch (c.unicode()) {
        case '#': writer.WriteNumber(line.sequence); break;
        case '%': put(CExportOptions::Larger ? QStringLiteral("Large") : QStringLiteral("Small")); break;
        case '\'':
            writer.WriteChar(QLatin1Char('"'));
            quoted = !quoted;
            break;
        case '^': writer.WriteChar(QLatin1Char('\t')); break;
        case '_': break;
        case '@': put(imageName); break;
        // Nothing is placed between the two, so imageFolder has to end with its own separator.
        case '\\': put(imageFolder + imageName); break;
        case '/': put(imageFolderName); break;
        case ':': put(volumeName); break;
        case 'o': put(package); break;
        case 'k': put(doc.GetSubjectKey(subject)); break;
        case 'b':
        case 'i':
            if (!run.IdField.isEmpty())
                put(FieldText(d.subjectValues, run.IdField));
            break;
        case 'f': put(firstName()); break;
        case 'l': put(lastName()); break;
        case 'n':
            if (run.NameMode == 0)
                put(firstName() + QLatin1Char(' ') + lastName());
            else if (run.NameMode == 1)
                put(FieldText(d.subjectValues, run.WholeNameField));
            break;
        case 'F':
            if (d.hasFolder)
                put(d.folderName);
            break;
        case 'G':
            if (run.GroupByField)
                put(VariantToText(d.subjectValues.GetValue(CObjectID(run.GroupingField))));
            else if (d.hasFolder)
                put(d.folderName);
            break;
        case 'g': {
            const CObjectID family = doc.GetSubjectFamily(subject);
            if (!family.IsEmpty() && doc.FamilyExists(family))
                put(doc.GetFamilyName(family));
            break;
        }
        case 's': put(run.SchoolName); break;
        case 'h': put(SchoolFieldText(d, run.HomeRoom)); break;
        case 'p': put(SchoolFieldText(d, run.Period)); break;
        case 't': put(SchoolFieldText(d, run.Teacher)); break;
        case 'T': put(SchoolFieldText(d, run.Track)); break;
        case 'D': put(SchoolFieldText(d, run.Department)); break;
        case 'm': put(SchoolFieldText(d, run.Title)); break;
        case '?': {
            const CDetailsFields fields = doc.GetItemDetailFields();
            if (fields.ContainsName(QStringLiteral("password")))
                put(FieldText(d.subjectValues, fields.GetByName(QStringLiteral("password")).id));
            break;
        }
        case '=': {
            // A reference runs to the next tab; one without a tab takes the rest of the template.
            int end = lineTemplate.indexOf(QLatin1Char('\t'), i + 1);
            if (end < 0)
                end = length;
            // In "=Grade" followed by a tab and a comma, end is 6 and the name is the 5 characters
            // from index 1. The tab closes the reference and is not written; the walk goes on at
            // the comma.
            put(ReferenceText(d, lineTemplate.mid(i + 1, end - i - 1)));
            i = end;
            break;
        }
        default: writer.WriteChar(c); break;
        }
    }
    writer.WriteText(QStringLiteral("\r\n"));
    return true;
}

bool WriteExportLines(ExportTextWriter& writer, const ExportLineRun& line, const CObjectID& subject,
                      const QString& lineTemplate, const QString& imageName, const QString& imageFolder,
                      const QString& imageFolderName, const QString& volumeName, bool perPackage)
{
    // With perPackage the code is split at "//": A//B writes two lines, one for A and one for B,
    // with the same sequence number. A subject without a code still gets one line, with an empty
    // package.
    const QString code = line.run->Document->GetPreOrderCode(CTypedObjectID(OT_SUBJECT, subject), CObjectID());
    // A failed write of the text file (told by the writer) stops the run.
    if (!perPackage || code.isEmpty())
        return ExpandExportLine(writer, line, subject, lineTemplate, imageName, imageFolder, imageFolderName, volumeName,
                                code) &&
               !writer.Failed();
    for (const QString& package : code.split(QStringLiteral("//"))) {
        if (!ExpandExportLine(writer, line, subject, lineTemplate, imageName, imageFolder, imageFolderName, volumeName,
                              package) ||
            writer.Failed())
            return false;
    }
    return true;
}

QString ExportFileExtension(int format)
{
    switch (format) {
    case 10: return QStringLiteral("jpg");
    case 3:
    case 85: return QStringLiteral("tif");
    case 75: return QStringLiteral("png");
    case 6: return QStringLiteral("bmp");
    case 56: return QStringLiteral("pct");
    default: return QString();
    }
}

// Composes at the source's full size, then crops, and fits to the asked size last. Composing first
// lets one crop move picture and background together. With returnComposed the picture goes back
// before width and height are looked at. The result is null when the image gives no picture or,
// for a sized result, when width or height is not above zero.
ComPtr<zorImage::IBitmap> RenderExportBitmap(CTheDocument& /*document*/, zorImage::IBitmap* image,
                                             zorImage::IBitmap* mask, zorImage::IBitmap* background,
                                             const CropScale& view, bool returnComposed, int width, int height,
                                             bool resize, DWORD keyColour)
{
    const QImage source = BitmapToQImage(image);
    if (source.isNull())
        return nullptr;
    const QImage cover = mask ? BitmapToQImage(mask) : QImage();
    QImage composed;
    if (background) {
        composed = QImage(source.size(), QImage::Format_RGB32);
        // The key colour shows where neither the background nor the picture covers, as the
        // composed image has no alpha.
        composed.fill(FromColorRef(keyColour));
        QPainter painter(&composed);
        painter.drawImage(composed.rect(), BitmapToQImage(background));
        painter.drawImage(0, 0, Masked(source, cover));
    } else if (mask || CExportOptions::TransparencyUse) {
        composed = QImage(source.size(), QImage::Format_RGB32);
        composed.fill(CExportOptions::TransparencyUse ? FromColorRef(CExportOptions::TransparencyColor) : QColor(Qt::white));
        QPainter painter(&composed);
        // Without colour transparency the mask travels with the result, not in its pixels.
        painter.drawImage(0, 0, CExportOptions::TransparencyUse ? Masked(source, cover) : source);
    } else {
        composed = source;
    }
    composed = ViewCropped(composed, view);
    if (returnComposed) {
        ComPtr<zorImage::IBitmap> result = BitmapFromQImage(composed);
        // Attached only if the mask was not already blended into the pixels, as it is with a
        // background or a transparency colour.
        if (result && mask && !background && !CExportOptions::TransparencyUse)
            ThrowIfFailed(result->SetMask(mask));
        return result;
    }
    if (width <= 0 || height <= 0)
        return nullptr;
    // Cut to the asked aspect before scaling, so that ignoring the aspect in the scaling does not
    // distort: a cut of 800 by 1000 goes to 400 by 500 in one ratio. Without resize the cut keeps
    // its own pixel size.
    const QRect cut = FitAspectRect(composed.rect(), width, height);
    QImage out = composed.copy(cut);
    if (resize)
        out = out.scaled(width, height, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    return BitmapFromQImage(out.convertToFormat(QImage::Format_RGB888));
}

// Falls back to sRGB at three points: when the document gives no space, when the space has no
// handle for this intent, and when the handle's profile is not valid. A job without colour data
// can therefore still be converted.
IccProfile ExportSourceProfile(CTheDocument& document, int intent)
{
    std::shared_ptr<ColorSpace> space;
    try {
        if (DocumentIcmCache* cache = DocumentIcmCache::instance(&document))
            space = cache->getDocumentSpace(ImageTypeIndividual);
    } catch (const CMyException&) {
        // A job that cannot say its space has its pictures taken as sRGB, as the screen does.
    }
    if (!space)
        space = ColorSpace::sRGB();
    const ColorSpaceHandle* handle = space->GetHandle(intent);
    return handle && handle->profile.isValid() ? handle->profile : IccProfile::sRGB();
}

// Returns a CMYK profile or throws; unlike ExportSourceProfile it has no default to fall back on.
// A name that cannot be turned into a path in the colour directory is used as a path itself.
IccProfile ExportCmykProfile()
{
    const QString name = GetPrintSettings().IcmProfileBitmap.trimmed();
    if (name.isEmpty())
        throw CMyException(HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE),
                           QStringLiteral("A CMYK TIFF needs a CMYK output profile: choose one for bitmap files in the "
                                          "print set-up."));
    QString path = name;
    if (!MakeColorProfilePath(path))
        path = name;
    const IccProfile profile = IccProfile::fromFile(path);
    if (!profile.isCmyk())
        throw CMyException(HRESULT_FROM_WIN32(ERROR_INVALID_PROFILE),
                           QStringLiteral("The colour profile for bitmap files, %1, is not a CMYK output profile, so "
                                          "no CMYK TIFF can be written.").arg(name));
    return profile;
}

// Reports trouble in two ways: false for a null bitmap, for a CMYK save that was stopped and for
// an engine result other than S_OK, and an exception for a refused resolution, an unusable CMYK
// profile or a failed CMYK write. A caller has to handle both.
bool SaveExportBitmap(CTheDocument& document, const QString& path, zorImage::IBitmap* bitmap, int format, int bits,
                      int resolution, zorImage::IBitmapEvents* events)
{
    if (!bitmap)
        return false;
    if (resolution != -1) {
        ComPtr<zorImage::IBitmap> held(bitmap);
        if (auto dpi = held.As<zorImage::IBitmapResolution>())
            ThrowIfFailed(dpi->put_Resolution(resolution, resolution));
    }
    if (format == kExportFormatCmykTiff) {
        const int intent = GetColorManagementSettings().intent;
        // Both profiles are fetched before Write is given the path, so a missing CMYK profile
        // throws before the writing starts.
        const CmykTiffWriter writer(ExportSourceProfile(document, intent), ExportCmykProfile(), intent);
        QString error;
        zorImage::SaveProgress progress(events ? std::vector<ComPtr<zorImage::IBitmapEvents>>{ComPtr<zorImage::IBitmapEvents>(events)}
                                               : std::vector<ComPtr<zorImage::IBitmapEvents>>{},
                                        kExportSaveSteps, 0);
        if (!writer.Write(ToLocalPath(path), BitmapToQImage(bitmap), &error, progress.Callback())) {
            if (progress.Stopped())
                return false;
            throw CMyException(HRESULT_FROM_WIN32(ERROR_WRITE_FAULT), error);
        }
        return true;
    }
    // A named object, so that the events stay connected until SaveFile has returned; a temporary
    // would be gone before the save began.
    const SaveProgressConnection connection(bitmap, events, kExportSaveSteps, 0);
    const HRESULT hr = bitmap->SaveFile(BStr(ToLocalPath(path)).Get(), EngineFileFormat(format), bits, format == 10 ? 2 : 0);
    return hr == S_OK;
}

QString SafeExportName(const QString& text)
{
    QString name = MakeValidFileName(text);
    // A tab or line end is no file name character where the files go, and a tab-separated line
    // writes it as a space: both name the file with "_".
    for (QChar& c : name)
        if (c.unicode() < 0x20)
            c = QLatin1Char('_');
    // A name of dots and spaces alone, such as "..", would point to a folder instead of naming a
    // file, so it becomes "__". An empty name also counts as only dots here, but there is nothing
    // to fill and it stays empty.
    bool onlyDots = true;
    for (QChar c : name)
        onlyDots = onlyDots && (c == QLatin1Char('.') || c.isSpace());
    if (onlyDots)
        name.fill(QLatin1Char('_'), name.size());
    return name;
}

QString ExportSubjectFieldText(CTheDocument& document, const CObjectID& subject, const QString& field)
{
    if (field.isEmpty())
        return QString();
    return ExportValueText(document.GetSubjectDetail(subject, CObjectID(field)));
}

// Compares cleaned text, so the paths need not exist, and counts the root itself as inside. With
// the root /out, /out/a/../b is inside as /out/b, while /out/../x cleans to /x and is not.
bool IsInsideExportRoot(const QString& root, const QString& path)
{
    const QString base = QDir::cleanPath(ToLocalPath(root));
    const QString target = QDir::cleanPath(ToLocalPath(path));
    // An empty root or "." gives no prefix to compare with, so the target has to be relative and
    // must not climb above its starting point.
    if (base.isEmpty() || base == QLatin1String("."))
        return !target.startsWith(QLatin1String("../")) && target != QLatin1String("..") && !target.startsWith(QLatin1Char('/'));
    // The added slash keeps /output from passing as a part of /out. A root of / already ends with
    // one and gets no second.
    return target == base || target.startsWith(base.endsWith(QLatin1Char('/')) ? base : base + QLatin1Char('/'));
}
