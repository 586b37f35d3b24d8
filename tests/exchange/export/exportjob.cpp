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
    ids.lastField = stored.GetBySpecial(DSR_LAST_NAME).id.Text();
    ids.firstField = stored.GetBySpecial(DSR_FIRST_NAME).id.Text();
    ids.idField = stored.GetBySpecial(DSR_UNIQUE).id.Text();
    ids.gradeField = stored.GetByName(QStringLiteral("Grade")).id.Text();
    ids.fourth = doc.CreateFolder(CObjectID(), QStringLiteral("4th Grade"), CDetailsValues(), QStringLiteral("F4"));
    ids.fifth = doc.CreateFolder(CObjectID(), QStringLiteral("5th Grade"), CDetailsValues(), QStringLiteral("F5"));
    int n = 0;
    for (const ExportSubject& s : subjects) {
        CDetailsValues values;
        values.SetValue(CObjectID(ids.lastField), Variant(QString::fromUtf8(s.last)));
        values.SetValue(CObjectID(ids.firstField), Variant(QString::fromUtf8(s.first)));
        values.SetValue(CObjectID(ids.idField), Variant(QString::fromUtf8(s.id)));
        values.SetValue(CObjectID(ids.gradeField), Variant(QString::fromUtf8(s.grade)));
        const CObjectID folder = s.folder == 1 ? ids.fourth : s.folder == 2 ? ids.fifth : CObjectID();
        ++n;
        const QString key = s.key ? QString::fromUtf8(s.key) : QStringLiteral("K%1").arg(n);
        const CObjectID subject = doc.CreateSubject(folder, QString(), values, key);
        ids.subjects << subject;
        QImage picture(60, 90, QImage::Format_RGB32);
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
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

QStringList CrLfLines(const QByteArray& bytes)
{
    QStringList lines = QString::fromLatin1(bytes).split(QStringLiteral("\r\n"));
    if (!lines.isEmpty() && lines.back().isEmpty())
        lines.removeLast();
    return lines;
}

QList<QStringList> CsvRows(const QString& path, const char* encoding, QChar delimiter, bool quoted, QString* error)
{
    QProcess python;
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
    python.start(QStringLiteral("/usr/bin/python3"),
                 {QStringLiteral("-c"),
                  QStringLiteral("import sys\nfrom PIL import Image\nim = Image.open(sys.argv[1])\n"
                                 "d = im.info.get('dpi', (0, 0))\nprint(im.size[0], im.size[1], round(float(d[0])), im.format, im.mode)"),
                  path});
    python.waitForFinished(60000);
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

class ExportBoxes::Ui : public UserInterface {
public:
    explicit Ui(ExportBoxes* owner) : m_owner(owner) {}
    int MessageBox(const QString&, const QString& text, UINT flags) override
    {
        m_owner->texts << text;
        return m_owner->answer ? m_owner->answer : DefaultMessageBoxAnswer(flags);
    }

private:
    ExportBoxes* m_owner;
};

ExportBoxes::ExportBoxes() : m_ui(std::make_unique<Ui>(this)), m_scope(std::make_unique<ScopedUserInterface>(m_ui.get())) {}

ExportBoxes::~ExportBoxes()
{
    m_scope.reset();
}

} // namespace exportjob
