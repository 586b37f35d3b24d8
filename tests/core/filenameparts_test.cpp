// File-name parts of stored Windows paths and local paths.
#include "core/filenameparts.h"

#include <gtest/gtest.h>

namespace {

// The title is the name without its extension, the extension comes without its dot, and the folder
// without its last separator.
struct PartsCase {
    const char* path;
    const char* name;
    const char* title;
    const char* extension;
    const char* folder;
};

TEST(FileNameParts, Table)
{
    // Both slashes and the colon end a folder, so C:name.txt has the folder C. With a separator at
    // the end, the name is the last folder with that separator, while title and extension are
    // empty. A name whose only dot comes first, such as .profile, keeps its whole title and still
    // has an extension. The dot in my.folder belongs to the folder and gives README no extension.
    const PartsCase cases[] = {
        // path                          name            title          ext     folder
        {"C:\\Jobs\\Smith.qwf", "Smith.qwf", "Smith", "qwf", "C:\\Jobs"},
        {"\\\\server\\share\\x", "x", "x", "", "\\\\server\\share"},
        {"/home/lab/a.b.jpg", "a.b.jpg", "a.b", "jpg", "/home/lab"},
        {"C:\\Jobs\\", "Jobs\\", "", "", "C:\\Jobs"},
        {"C:/Jobs/Folder/", "Folder/", "", "", "C:/Jobs/Folder"},
        {"Smith.qwf", "Smith.qwf", "Smith", "qwf", ""},
        {"C:\\my.folder\\README", "README", "README", "", "C:\\my.folder"},
        {"C:\\Jobs\\.profile", ".profile", ".profile", "profile", "C:\\Jobs"},
        {"C:name.txt", "name.txt", "name", "txt", "C"},
        {"C:", "C:", "", "", "C"},
        {"/file", "file", "file", "", ""},
        {"", "", "", "", ""},
        {"mixed\\sep/x.y", "x.y", "x", "y", "mixed\\sep"},
    };
    for (const PartsCase& c : cases) {
        SCOPED_TRACE(c.path);
        const QString path = QString::fromUtf8(c.path);
        EXPECT_EQ(GetFileNamePart(path), QString::fromUtf8(c.name));
        EXPECT_EQ(GetFileTitlePart(path), QString::fromUtf8(c.title));
        EXPECT_EQ(GetFileExtension(path), QString::fromUtf8(c.extension));
        EXPECT_EQ(GetFolderPart(path), QString::fromUtf8(c.folder));
    }
}

TEST(FileNameParts, SplitFileName)
{
    // Unlike GetFolderPart, the split leaves the separator or colon on the folder.
    const struct {
        const char* in;
        const char* path;
        const char* name;
    } cases[] = {
        {"C:\\Jobs\\Smith.qwf", "C:\\Jobs\\", "Smith.qwf"},
        {"C:x", "C:", "x"},
        {"x.jpg", "", "x.jpg"},
        {"a/b/", "a/b/", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        // The path is both input and output: it goes in whole and comes back as the folder.
        QString path = QString::fromUtf8(c.in), name;
        SplitFileName(&path, &name);
        EXPECT_EQ(path, QString::fromUtf8(c.path));
        EXPECT_EQ(name, QString::fromUtf8(c.name));
        // Nothing is lost in the split, so plain joining gives the input back.
        EXPECT_EQ(path + name, QString::fromUtf8(c.in));
    }
}

TEST(FileNameParts, SeparatorsAndCombining)
{
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("C:\\Jobs")), QStringLiteral("C:\\Jobs\\"));
    // A slash counts as a trailing separator too, so no backslash is added behind it.
    EXPECT_EQ(AddTrailingBackslash(QStringLiteral("/srv/")), QStringLiteral("/srv/"));
    // An empty path stays empty; a lone backslash would turn it into a root.
    EXPECT_EQ(AddTrailingBackslash(QString()), QString());
    // Only one separator is taken off, even where two follow each other.
    EXPECT_EQ(RemoveTrailingSeparator(QStringLiteral("C:\\Jobs\\\\")), QStringLiteral("C:\\Jobs\\"));
    EXPECT_EQ(RemoveTrailingSeparator(QStringLiteral("/srv/")), QStringLiteral("/srv"));
    EXPECT_EQ(RemoveTrailingSeparator(QStringLiteral("x")), QStringLiteral("x"));

    // The join has one separator: of two, one is dropped, and a slash that the name brings is
    // kept. None is added after a drive colon, where C:\x would mean another place than C:x, nor
    // when either part is empty.
    const struct {
        const char* folder;
        const char* name;
        const char* joined;
    } cases[] = {
        {"C:\\Jobs\\", "\\Smith.qwf", "C:\\Jobs\\Smith.qwf"},
        {"C:\\Jobs", "Smith.qwf", "C:\\Jobs\\Smith.qwf"},
        {"C:\\Jobs\\", "Smith.qwf", "C:\\Jobs\\Smith.qwf"},
        {"C:\\Jobs", "/Smith.qwf", "C:\\Jobs/Smith.qwf"},
        {"C:", "x", "C:x"},
        {"", "x", "x"},
        {"dir", "", "dir"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.folder) + " + " + c.name);
        EXPECT_EQ(CombinePath(QString::fromUtf8(c.folder), QString::fromUtf8(c.name)), QString::fromUtf8(c.joined));
    }
}

TEST(FileNameParts, AbsolutePaths)
{
    // A drive needs a separator after its colon, as C:Jobs depends on the current folder of that
    // drive. A single leading backslash does not count, but a single leading slash does, for local
    // paths.
    const struct {
        const char* path;
        bool absolute;
    } cases[] = {
        {"//server/share", true}, {"\\\\server\\share", true}, {"C:\\Jobs", true}, {"c:/x", true},
        {"C:Jobs", false}, {"C:", false}, {"ab", false}, {"\\Jobs", false}, {"Jobs\\x", false},
        {"/home/lab", true}, {"/", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(IsAbsolutePath(QString::fromUtf8(c.path)), c.absolute);
    }
}

TEST(FileNameParts, MakeValidFileName)
{
    // Each of the nine characters that Windows forbids here becomes one underscore, so the length
    // stays the same.
    EXPECT_EQ(MakeValidFileName(QStringLiteral("a\"b\\c/d:e|f>g<h?i*j")), QStringLiteral("a_b_c_d_e_f_g_h_i_j"));
    // Spaces, dots, the ampersand and accented letters are allowed and stay as they are.
    EXPECT_EQ(MakeValidFileName(QString::fromUtf8("Smith & Co. \xC3\xA9t\xC3\xA9 2024")), QString::fromUtf8("Smith & Co. \xC3\xA9t\xC3\xA9 2024"));
}

TEST(FileNameParts, ExtensionSpellings)
{
    struct Case {
        const char* name;
        const char* reference;
        const char* extension;
        QStringList spellings;
    } cases[] = {
        {"a folder and an extension", "C:\\Shots\\a.tif", "JPG", {QStringLiteral("C:\\Shots\\a.JPG"), QStringLiteral("C:\\Shots\\a.jpg")}},
        {"a bare name without extension", "b", "PNG", {QStringLiteral("b.PNG"), QStringLiteral("b.png")}},
        {"a lower-case extension comes once", "/srv/c.JPG", "png", {QStringLiteral("/srv\\c.png")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The order counts: first the extension as given, then in lower case, and once only if
        // both are equal. The old extension is replaced, and the folder is joined again with a
        // backslash, which is why /srv/c.JPG becomes /srv\c.png.
        EXPECT_EQ(ExtensionSpellings(QString::fromUtf8(c.reference), QString::fromUtf8(c.extension)), c.spellings);
    }
}

} // namespace
