// CSCRCutter: the SCR sheet cutter. Each batch gets a header page naming its number, each page a
// barcode strip of its page number beside it, and the batch a text file "<batch>.TXT" in the
// cutter folder with one line per page. Its settings are shared by all its instances and kept
// under the profile section "Print\Cutter\SCR".
#pragma once

#include "output/pages/page.h"
#include "output/printing/cutter.h"

#include <QFile>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class CSCRCutter : public CPrint::CCutter {
public:
    struct Settings {
        QString path;
        int batchFrom = 32767;
        int batchTo = 65530;
        int batchNext = 32767;
        bool otherSide = false;
        QStringList lines = QStringList{QString(), QString(), QString(), QString()};
        double headerWidth = 5.0;
    };
    // The shared settings; the first cutter reads them from the profile.
    static Settings& SharedSettings();
    static void LoadSettings();
    // All but "Header Width".
    static void SaveSettings();
    // "Lines" split at tabs into four lines, quoted parts kept together.
    static QStringList SplitLines(const QString& text);
    // The batch number after next: one more, or "Batch From" past "Batch To".
    static int Advance(int batch);

    // The header page of one batch.
    class CHeaderPage : public CPage {
    public:
        CHeaderPage(int batch, double width);
        CacheKey GetCacheKey() override;
        QString GetDescription() override;
        DesignSize GetPageSize() override;
        ComPtr<zorImage::IImage> GetImage(int part) override;
        CCutMarks GetCutMarks() override;

    private:
        int m_batch;
        double m_width;
        ComPtr<zorImage::IImage> m_image;
    };

    CSCRCutter();
    ~CSCRCutter() override;

    QString GetName() override;
    bool DoSetupDialog(QWidget* parent) override;
    float GetMargin() override;
    bool IsOtherSide() override;
    CPage* CreateHeaderPage(float width) override;
    bool UsePageDescription() override;
    bool StartBatch(const QString& job, bool inMemory) override;
    bool EndBatch(bool success) override;
    bool BeginItem(CInfoSource* item) override;
    bool WritePage(const QString& pageText, double length, int copies) override;
    void DrawMarks(HDC dc, const RECT& page, double width, double height, int position) override;
    bool HasTextBuffer() override;
    QString GetHeaderText() override;
    QString GetItemText() override;

    int Batch() const { return m_batch; }
    // The lines written to the text buffer of an in-memory batch.
    const QString& TextBuffer() const { return m_buffer; }
    // The file of the current batch.
    QString BatchFilePath() const;

    // The set-up dialog's check: the message and the box ("from", "to" or "next") to focus, or
    // an empty message when the numbers are good.
    struct SetupCheck {
        QString message;
        QString focus;
    };
    static SetupCheck CheckSetup(unsigned from, unsigned to, unsigned next);
    // The set-up dialog DoSetupDialog runs (true on OK); the program installs its window.
    using SetupDialog = std::function<bool(QWidget* parent)>;
    static void SetSetupDialog(SetupDialog dialog);

private:
    void CloseBatch();

    int m_batch = 0;
    int m_item = 0;
    int m_page = -1;
    int m_itemLines = 0;
    QStringList m_values = QStringList{QString(), QString(), QString(), QString()};
    std::unique_ptr<QFile> m_file;
    bool m_inMemory = false;
    QString m_buffer;
    std::unique_ptr<CHeaderPage> m_header;
};

// Makes the SCR cutter the print settings' cutter.
void InstallScrCutter();
