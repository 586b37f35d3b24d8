// Tamsel: the driver of the Noritsu minilabs that take orders from their order host over RPC.
// It writes no order file: the pages go to temporary files, and at the end of the job every file
// and then the order are sent to the host; one job is one order, named by a 64-bit request number.
#pragma once

#include "drivers/contract/driverclasses.h"
#include "drivers/skeleton/driverbase.h"
#include "drivers/tamsel/rpcbinder.h"
#include "drivers/tamsel/tamselsettings.h"

#include <QVariantList>
#include <memory>
#include <stdexcept>
#include <vector>

const DriverModule& TamselModule();

// A host status other than 0, with the procedure that answered it.
struct tamsel_error : std::runtime_error {
    tamsel_error(const char* name, std::int32_t code) : std::runtime_error(name), procedure(name), status(code) {}
    const char* procedure;
    std::int32_t status;
};
struct win32_error : std::runtime_error {
    explicit win32_error(DWORD error) : std::runtime_error("win32"), code(error) {}
    DWORD code;
};
// A failure reported with one of the driver's messages.
struct tamsel_message : std::runtime_error {
    tamsel_message(UINT message, const QVariantList& inserts) : std::runtime_error("message"), id(message), args(inserts) {}
    UINT id;
    QVariantList args;
};

struct TamselPageEntry {
    QString fileName;
    QString backprint;
    float width;
    float height;
    int copies;
    // The magazine chosen last when the page finished.
    std::int16_t surface = 0;
    std::uint16_t paperWidth = 0; // 0.1 mm
};

// The host's text for a status; null when the table has none.
QString TamselErrorText(std::int32_t status);
QString WinsockErrorName(int code);
// The four magazine tests, in units of 0.1 mm.
bool WithinTolerance(int w, int x);
bool FitsAcross(int w, int x);
int BestFitMagazine(const std::vector<TamselMagazine>& list, int x);
int FindMagazine(const std::vector<TamselMagazine>& list, int w, int s);
// A typed request number: fewer than 20 characters, digits only, not zero.
bool ParseRequestNumber(const QString& text, std::int64_t* number);
// The request number dialog; false on Cancel or without a widget application.
bool AskTamselRequestNumber(std::int64_t* number);

class Tamsel : public DriverObject<TamselSettings, IRastrelPaperPage, ISupportErrorInfo> {
public:
    Tamsel();
    ~Tamsel() override;

    HRESULT get_FileFormat(_FILE_FORMAT* format) override;
    HRESULT StartJob(BSTR application, BSTR document) override;
    HRESULT StartOrder(BSTR, int) override { return S_FALSE; }
    HRESULT NewPage(BSTR description, BSTR baseName, BSTR backprint, float width, float height, int copies,
                    BSTR* fileName) override;
    HRESULT FinishedPage(BSTR fileName, VARIANT_BOOL success) override;
    HRESULT EndOrder(VARIANT_BOOL) override { return S_FALSE; }
    HRESULT EndJob(VARIANT_BOOL success) override;
    HRESULT get_PageOrientation(float dim1, float dim2, _PAPER_ORIENTATION* orientation) override;
    HRESULT DoSettingsDialog(unsigned long parent) override;
    HRESULT InterfaceSupportsErrorInfo(REFIID iid) override { return DriverObject::InterfaceSupportsErrorInfo(iid); }

    bool JobStarted() const { return m_started; }
    std::int64_t RequestNumber() const { return m_request; }
    const QByteArray& ClientId() const { return m_clientId; }
    const std::vector<TamselMagazine>& Magazines() const { return m_magazines; }
    const std::vector<TamselPageEntry>& Pages() const { return m_pages; }
    // The milliseconds between two tries of a file (500); tests shorten it.
    void SetRetryWait(int ms) { m_retryWait = ms; }
    // Asks for the request number of a job when it is not generated; false on Cancel.
    using RequestPrompt = std::function<bool(std::int64_t* number)>;
    void SetRequestPrompt(RequestPrompt prompt) { m_prompt = std::move(prompt); }
    void Disconnect();

protected:
    CLSID Clsid() const override { return CLSID_RastrelTamsel; }
    const DriverModule& Module() const override { return TamselModule(); }
    void Loaded(TamselSettings& s) const override;
    void Saving(TamselSettings& s) const override;
    DialogAnswer RunSettingsDialog(TamselSettings& copy, unsigned long parent) override;
    std::vector<IID> ErrorInfoInterfaces() const override
    {
        return {IID_IRastrel, IID_IRastrelPaperPage, IID_IRastrelSettings};
    }

private:
    HRESULT ReportException();
    // Connects; S_FALSE when connected already.
    HRESULT Connect();
    void BuildClientId();
    void ReadMagazines();
    void ChooseMagazine(float dim1, float dim2, float* size);
    void SendFile(const TamselPageEntry& page, int index, int count);
    void Cleanup();

    std::unique_ptr<RpcBinder> m_binder;
    std::vector<TamselMagazine> m_magazines;
    std::uint32_t m_accepted = 0;
    std::uint32_t m_formatCode = 0;
    QString m_extension;
    std::int16_t m_chosenSurface = 0;
    std::uint16_t m_chosenWidth = 0;
    bool m_started = false;
    QByteArray m_clientId;
    std::int64_t m_request = 0;
    bool m_pending = false;
    TamselPageEntry m_pendingPage{};
    std::vector<TamselPageEntry> m_pages;
    int m_retryWait = 500;
    RequestPrompt m_prompt;
};
