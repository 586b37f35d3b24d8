// Generic: the generic bitmap driver. It writes no file of its own: it names every page file from
// a base folder, up to three folder levels, a name template the host fills in and a file name,
// and deletes every file it named when a job fails.
#pragma once

#include "drivers/contract/driverclasses.h"
#include "drivers/generic/genericsettings.h"
#include "drivers/skeleton/driverbase.h"
#include "drivers/skeleton/driverhelpers.h"

#include <QStringList>
#include <map>

// The module of the generic driver.
const DriverModule& GenericModule();

class Generic : public DriverObject<GenericSettings, IRastrelSetInfoSource, ISupportErrorInfo> {
public:
    HRESULT get_FileFormat(_FILE_FORMAT* format) override;
    HRESULT StartJob(BSTR application, BSTR document) override;
    HRESULT StartOrder(BSTR description, int pages) override;
    HRESULT NewPage(BSTR description, BSTR baseName, BSTR backprint, float width, float height, int copies,
                    BSTR* fileName) override;
    HRESULT EndJob(VARIANT_BOOL success) override;
    HRESULT Set(IRastrelInfoSource* source) override;

    // The path of the next page; false with the error info set when it would leave the base folder.
    HRESULT BuildPageFileName(const QString& description, float width, float height, int copies, QString* path);
    const QStringList& NamedFiles() const { return m_named; }
    void SeedRandom(unsigned seed) { m_random.Seed(seed); }
    QString RandomDigits(int n);

    static QString EscapeSlashes(const QString& text);
    static QString UnescapeSlashes(const QString& text);
    static QString FormatPageSize(float width, float height);
    // Six significant digits, no trailing zeros, "." as the decimal point.
    static QString FormatDecimal(float x);

protected:
    CLSID Clsid() const override { return CLSID_RastrelGeneric; }
    const DriverModule& Module() const override { return GenericModule(); }
    DialogAnswer RunSettingsDialog(GenericSettings& copy, unsigned long parent) override;

private:
    QString LevelText(int kind, float width, float height, int level) const;
    QString TemplatePart();
    QString TemplateByParts();
    // Removes the folders of the named files that hold nothing, up to the base folder.
    void RemoveEmptyFolders();
    void NoteNewFolders(const QString& file);
    // The template split at its own slashes ("\\" or "/"), empty parts kept.
    static QStringList TemplateParts(const QString& format);

    QString m_folderRandom[3];
    QString m_jobName;
    QString m_orderName;
    int m_pageCounter = 0;
    std::map<QString, int> m_nameUses;
    QStringList m_named;
    // Folders a named page needs that did not exist when it was named: the only ones the job may
    // take away again when they end up empty.
    QStringList m_newFolders;
    ComPtr<IRastrelInfoSource2> m_source;
    DriverRandom m_random;
};
