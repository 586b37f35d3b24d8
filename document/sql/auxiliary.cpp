// The auxiliary stores: the statement rewriting of the shared one and the schema of a store file.
#include "document/sql/auxiliary.h"

#include "sql/server.h"
#include "sql/sqlite.h"

#include <QFileInfo>

const QLatin1String AuxiliaryFileExtension(".auxiliary");

CTheDocumentSQL::Auxiliary::~Auxiliary() = default;

QString AuxiliaryDatabaseName(const QString& databaseName)
{
    return databaseName + QStringLiteral("_aux");
}

namespace {

bool IsWordChar(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '$'
        || (static_cast<unsigned char>(c) >= 0x80);
}

const char* const kStoreTables[] = {"ImageSizes", "Images", "ImageAlphas", "Backgrounds", "Masks", "Graphics"};

} // namespace

QByteArray RewriteAuxiliaryStatement(const QByteArray& sql, const QByteArray& quotedDatabase)
{
    QByteArray out;
    out.reserve(sql.size() + 64);
    const int n = sql.size();
    for (int i = 0; i < n;) {
        const char c = sql[i];
        if (c == '\'' || c == '"' || c == '`') {
            // A quoted run as it stands, doubled quotes and backslash escapes included.
            int j = i + 1;
            while (j < n) {
                if (sql[j] == '\\' && c != '`' && j + 1 < n) {
                    j += 2;
                    continue;
                }
                if (sql[j] == c) {
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            out += sql.mid(i, j - i);
            i = j;
        } else if (IsWordChar(c)) {
            int j = i;
            while (j < n && IsWordChar(sql[j]))
                ++j;
            QByteArray word = sql.mid(i, j - i);
            if (word.startsWith("Ext") && word.size() > 3)
                word.remove(0, 3);
            const bool qualified = i > 0 && sql[i - 1] == '.';
            bool table = false;
            for (const char* name : kStoreTables)
                table = table || word == name;
            if (table && !qualified)
                out += quotedDatabase + '.';
            out += word;
            i = j;
        } else {
            out += c;
            ++i;
        }
    }
    return out;
}

MysqlAuxiliary::MysqlAuxiliary(sql::Server& server, const QString& databaseName)
    : m_server(server), m_databaseName(databaseName)
{
}

std::unique_ptr<sql::PreparedStmt> MysqlAuxiliary::Prepare(const QByteArray& sql)
{
    return m_server.Prepare(StatementText(sql), -1);
}

QByteArray MysqlAuxiliary::StatementText(const QByteArray& sql) const
{
    return RewriteAuxiliaryStatement(sql, m_server.QuoteIdentifier(m_databaseName));
}

SqliteAuxiliary::SqliteAuxiliary(std::unique_ptr<sql::Sqlite> file) : m_file(std::move(file)) {}

SqliteAuxiliary::~SqliteAuxiliary() = default;

bool SqliteAuxiliary::HasImageAlphas()
{
    if (m_alphas == Probe::NotYet) {
        auto row = m_file->Query("SELECT name FROM sqlite_master WHERE type='table' AND name='ImageAlphas'");
        m_alphas = row->Next() ? Probe::Present : Probe::Absent;
    }
    return m_alphas == Probe::Present;
}

std::unique_ptr<sql::PreparedStmt> SqliteAuxiliary::Prepare(const QByteArray& sql)
{
    return m_file->Prepare(sql, -1);
}

void CreateAuxiliaryTables(sql::Sqlite& file)
{
    static const char* const statements[] = {
        "CREATE TABLE IF NOT EXISTS ImageSizes (ImageSizeID INTEGER PRIMARY KEY ON CONFLICT FAIL AUTOINCREMENT,Type "
        "INTEGER NOT NULL,Size INTEGER UNSIGNED NOT NULL,Quality INTEGER UNSIGNED NOT NULL)",
        "CREATE UNIQUE INDEX IF NOT EXISTS ImageSizes_TypeSize ON ImageSizes (Type,Size)",
        "CREATE TABLE IF NOT EXISTS Images (ImageID INTEGER PRIMARY KEY ON CONFLICT FAIL AUTOINCREMENT,ExtImageID "
        "INTEGER UNSIGNED NOT NULL,Filename CHAR(255) COLLATE NOCASE NOT NULL,Size INTEGER UNSIGNED NOT NULL,Quality "
        "INTEGER UNSIGNED NOT NULL,Image BLOB NOT NULL)",
        "CREATE UNIQUE INDEX IF NOT EXISTS Images_ExtImageID_Size ON Images (ExtImageID,Size)",
        "CREATE INDEX IF NOT EXISTS Images_Size ON Images (Size)",
        "CREATE TABLE IF NOT EXISTS ImageAlphas (ImageAlphaID INTEGER PRIMARY KEY ON CONFLICT FAIL "
        "AUTOINCREMENT,ExtImageID INTEGER UNSIGNED NOT NULL,Filename CHAR(255) COLLATE NOCASE NOT NULL,Size INTEGER "
        "UNSIGNED NOT NULL,Quality INTEGER UNSIGNED NOT NULL,Image BLOB NOT NULL)",
        "CREATE UNIQUE INDEX IF NOT EXISTS ImageAlphas_ExtImageID_Size ON ImageAlphas (ExtImageID,Size)",
        "CREATE INDEX IF NOT EXISTS ImageAlphas_Size ON ImageAlphas (Size)",
        "CREATE TABLE IF NOT EXISTS Backgrounds (BackgroundID INTEGER PRIMARY KEY ON CONFLICT FAIL "
        "AUTOINCREMENT,ExtBackgroundID INTEGER UNSIGNED NOT NULL,Filename CHAR(255) COLLATE NOCASE NOT NULL,Image "
        "BLOB NOT NULL)",
        "CREATE TABLE IF NOT EXISTS Masks (MaskID INTEGER PRIMARY KEY ON CONFLICT FAIL AUTOINCREMENT,ExtMaskID "
        "INTEGER UNSIGNED NOT NULL,Filename CHAR(255) COLLATE NOCASE NOT NULL,Image BLOB NOT NULL)",
        "CREATE TABLE IF NOT EXISTS Graphics (GraphicID INTEGER PRIMARY KEY ON CONFLICT FAIL AUTOINCREMENT,ExtGraphicID "
        "INTEGER UNSIGNED NOT NULL,Filename CHAR(255) COLLATE NOCASE NOT NULL,Bitmap BLOB DEFAULT NULL,Vector BLOB "
        "DEFAULT NULL,Mask BLOB DEFAULT NULL)",
    };
    for (const char* statement : statements)
        file.Query(statement);
}

std::unique_ptr<SqliteAuxiliary> OpenAuxiliaryFile(const QString& path, bool writable, bool createIfMissing)
{
    std::unique_ptr<sql::Sqlite> file;
    if (!writable)
        file = sql::Sqlite::OpenExisting(path, sql::Sqlite::Access::ReadOnly);
    else if (createIfMissing && !QFileInfo::exists(path))
        file = sql::Sqlite::Open(path);
    else
        file = sql::Sqlite::OpenExisting(path, sql::Sqlite::Access::ReadWrite);
    if (!file)
        return nullptr;
    if (writable)
        CreateAuxiliaryTables(*file);
    return std::make_unique<SqliteAuxiliary>(std::move(file));
}
