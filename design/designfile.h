// Design compound files: opening the root storage from a file, the database, a resource or
// bytes; the "@Header" and "@Attributes" streams; opening, creating and choosing templates.
#pragma once

#include "design/designsource.h"
#include "platform/com/unknown.h"

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

struct IStorage;
class CDesignTemplate;
class QWidget;

// The root storage of a design: writable asks for read-write (a file that denies writing opens
// read-only). Strict raises E_FILE_INVALID for a file that is no compound file, else none.
ComPtr<IStorage> OpenDesignStorage(const DesignSource& source, bool writable, bool strict);
// A new, empty design file (transacted: nothing reaches the disk before its commit).
ComPtr<IStorage> CreateDesignFile(const QString& path);
// The bytes of a stored design: false when no row holds it.
bool LoadDesignBytes(const DesignSource& source, QByteArray& bytes);

DesignHeader ReadDesignHeader(IStorage* storage, bool strict);
void WriteDesignHeader(IStorage* storage, const DesignHeader& header);
// "@Attributes"; reading goes on to the template's contents and cut marks.
void ReadDesignAttributes(CDesignTemplate& design, IStorage* storage);
void WriteDesignAttributes(CDesignTemplate& design, IStorage* storage);

// A template opened from its source; none when the source holds no versioned template (strict:
// raises for a layered one or an invalid file).
std::shared_ptr<CDesignTemplate> OpenTemplate(const DesignSource& source, bool editable, bool strict);
std::shared_ptr<CDesignTemplate> NewTemplate(int kind, bool layered);

// The file extension of a kind's templates; empty for kinds without one.
QString DesignFileExtension(int kind);
// The dialog filters of a kind, "All Files" last.
QStringList DesignFileFilters(int kind);
// The file dialog of a kind (-1 every template kind); on OK the chosen file's source.
bool ChooseDesignFile(QWidget* parent, const QString& title, int kind, bool save, DesignSource& source);
std::shared_ptr<CDesignTemplate> OpenTemplateWithDialog(QWidget* parent, bool editable);
std::shared_ptr<CDesignTemplate> OpenTemplateOfKindWithDialog(int kind, QWidget* parent, bool editable);
