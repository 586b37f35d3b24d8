// The colour folders and profile names: classification, name-to-path and back, enumeration.
#pragma once

#include "platform/com/types.h"
#include "platform/ui/userinterface.h"

#include <QString>
#include <QStringList>
#include <QVector>

class QWidget;

// Where the colour folder setting lives (under the program's profile key); empty means the
// default folder.
extern const char kColorSettingsSection[];
extern const char kColorFolderEntry[];
extern const char kDefaultColorFolder[];

enum ProfilePathFlag : unsigned { ProfilePathNormalise = 1, ProfilePathStripTrailing = 2 };

// 1 relative, -1 absolute, 0 invalid (last error ERROR_INVALID_NAME). Both separators count;
// normalising turns them into "\" and collapses runs (keeping the leading pair of a network
// path), the stored form of names; a path of this system ("/" and no second separator) keeps "/".
int ClassifyProfilePath(QString& path, unsigned flags = 0);

// The colour folder of the setting (default /usr/share/color/icc), without trailing separators.
bool GetColorDirectory(QString& directory);
// The user's own colour folder ($XDG_DATA_HOME/icc, else ~/.local/share/icc).
QString UserColorDirectory();

// A relative name becomes the path of the file in the user's colour folder when it is there, else
// in the colour folder; absolute paths stay. False (ERROR_INVALID_NAME) for an invalid name.
bool MakeColorProfilePath(QString& name);
// A path inside one of the colour folders (compared ignoring case) becomes the name relative to
// it; other absolute paths come back normalised; relative names stay.
bool MakeColorProfileName(QString& path);

// Which profiles EnumColorProfileNames lists: header class and data colour space signatures
// ("mntr", "prtr", "RGB ", ...); an empty list accepts any.
struct ColorProfileFilter {
    QVector<quint32> classes;
    QVector<quint32> colorSpaces;
};
// The names of the readable profiles (*.icc, *.icm) in both colour folders and their sub-folders,
// each name once, sorted.
bool EnumColorProfileNames(const ColorProfileFilter& filter, QStringList& names);

// The choice BrowseForColorProfile offers, set up for the current value.
FileChoice ColorProfileChoice(const QString& current);
bool BrowseForColorProfile(QString& path, QWidget* parent);
